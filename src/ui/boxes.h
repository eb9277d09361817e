// The modal pieces that wait for the user: two one-line text editors, the Yes/No question, the
// message box, and the small waiting loops the dialogs are built from. Every loop reads input
// only through the keyboard and mouse services and moves the software pointer as it waits.
#pragma once

#include <cstdint>
#include <string>

namespace kivrel {

// The text a cancelled entry yields: one character, Esc (27).
extern const std::string escapeText;

// The error beep: 440 Hz for 250 ms.
void Beep();
// The short speaker tick that acknowledges a mouse press.
void Click();

// A control character typed where text is entered (codes 1 to 31 and 127, Ctrl-Backspace), other
// than the entries' own Backspace, Enter and Esc: Ctrl-Z or Tab would otherwise be stored as a
// character that no font draws and no tile set's name may hold. Every entry ignores it with a
// beep.
bool IsStrayControlKey(uint8_t code);

// Reads one whole key: an extended key leaves no scan code behind for the caller.
void ReadWholeKey();

// A line editor at the graphics cursor, typing in the drawing colour with OutText. Enter ends
// it; Esc ends it with escapeText. At most maxLen characters; more beep, as control characters
// do.
void TextEntry(std::string& text, int maxLen);
// The same, starting with `initial` shown and offered: Enter takes it, Backspace edits it, any
// other key clears it first.
void TextEntryDefault(std::string& text, const std::string& initial, int maxLen);

// A box of one to four lines (split at carriage returns) with Yes and No, worked by mouse,
// Y/N, the arrows and Enter/Space; true for Yes. The pointer is off while it is open.
bool ConfirmBox(int x, int y, const std::string& text);
// A box showing one line of text and OK until any key or any mouse press.
void MessageBox(int x, int y, int colour, const std::string& text);

// Waits for a key or a new mouse press. Answers the key in upper case, an extended key as its
// scan code + 128 (mod 256), or 0 for a press (after the release). The pointer must be drawn.
int PromptKey();
// PromptKey that also ends when the mouse wheel turns: answers 0 then, with the notches turned
// in `notches` (positive towards the user); after a key or a press `notches` is 0. Turns made
// before the call are dropped.
int PromptKeyOrWheel(int& notches);
// Waits likewise; answers 1 for a key, which stays waiting, or 0 for a press.
int PromptAny();
// Drops waiting keys, then waits for a fresh key or press and swallows it. Shape 0: the pointer
// is not drawn and only its position is followed.
void WaitInput(int shape);
// Waits until no mouse button is held; at once without a mouse.
void WaitRelease();
// After a press that closed a dialog or box: waits until it is let go, and keeps the rest of
// its double click (a further press at the same place within the double-click time) from
// reaching whatever is below, which the person never aimed at.
void WaitClosingPress();

} // namespace kivrel
