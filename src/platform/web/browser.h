// Running the program in a web page (Emscripten): the browser as the machine's host.
#pragma once

#include "platform/devices/keymap.h"
#include "platform/devices/speaker.h"
#include "platform/host.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kivrel {

struct RuntimeOptions;

// Runs `body` with the page's canvas as the screen, the page's keyboard and mouse events as
// input and Web Audio as the speaker. The program's waits yield to the browser (Asyncify) until
// an event or a deadline comes. Answers the program's exit code.
int RunInBrowser(const RuntimeOptions& options, void (*body)());

// The browser's clipboard (web_clipboard.cpp): the program's picture written as image/png, and
// a picture found there that is not known to be older than the program's own.
void OfferBrowserClipboard(const ClipboardPicture& picture);
bool NewerBrowserClipboardPicture(std::vector<uint8_t>& png);

// Runs `task` between two of the program's polls, on the program's own course, where it may
// wait for the browser as the program does (a flush of a file): how a request of the page that
// changes files (a kept version put back) is carried out.
void RunBetweenPolls(std::function<void()> task);

// The PC speaker through Web Audio (web_speaker.cpp).
std::unique_ptr<Speaker> MakeWebSpeaker();

// A key event's physical key, by the DOM's `code` ("KeyA", "Numpad7", ...); None for keys that
// only modify others.
PhysicalKey PhysicalKeyFromDomCode(const std::string& code);

} // namespace kivrel
