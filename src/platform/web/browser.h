// Running the program in a web page (Emscripten): the browser as the machine's host.
#pragma once

#include "platform/devices/keymap.h"

#include <functional>
#include <string>

namespace kivrel {

struct RuntimeOptions;

// Runs `body` with the page's canvas as the screen, the page's keyboard and mouse events as
// input and Web Audio as the speaker. The program's waits yield to the browser (Asyncify) until
// an event or a deadline comes. Answers the program's exit code.
int RunInBrowser(const RuntimeOptions& options, void (*body)());

// Runs `task` between two of the program's polls, on the program's own course, where it may
// wait for the browser as the program does (a flush of a file): how a request of the page that
// changes files (a kept version put back) is carried out.
void RunBetweenPolls(std::function<void()> task);

// A key event's physical key, by the DOM's `code` ("KeyA", "Numpad7", ...); None for keys that
// only modify others.
PhysicalKey PhysicalKeyFromDomCode(const std::string& code);

} // namespace kivrel
