// The runtime's own options and running the program under the script runner.
//
// Options beginning with "--" belong to the runtime; everything else is the program's command
// line. "--" alone ends the options.
#pragma once

#include "platform/script/script.h"

#include <string>
#include <vector>

namespace kivrel {

struct RuntimeOptions {
    std::string programName = "kivrel"; // argv[0]
    std::string scriptFile; // --script FILE: no window, input from FILE
    std::string stateDirectory; // --state DIR: the state directory of a script run
    bool noMouse = false; // --no-mouse: no mouse driver
    int scale = 0; // --scale N: window pixels per screen pixel; 0 lets the window choose
    bool squarePixels = false; // --square-pixels: no stretching to the 4:3 shape
    bool help = false;
    bool version = false;
    bool keys = false; // --keys: list the program's key bindings
    std::vector<std::string> arguments; // the program's own arguments
};

constexpr int kMaxScale = 8;

// Answers 0, or 2 with a one-line reason in `error` (unknown option, missing or invalid value).
int ParseRuntimeOptions(int argc, char** argv, RuntimeOptions& options, std::string& error);
std::string UsageText(const std::string& programName);
std::string VersionText(const std::string& programName);

// Scripts are small text files; anything bigger is refused before it is read.
constexpr long kMaxScriptBytes = 4L * 1024 * 1024;
// Reads a script file: a regular file of at most kMaxScriptBytes. Answers false with a short
// reason in `error` (directories, devices, FIFOs and larger files are refused).
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error);

// Runs `body` under the script runner with the script file of the options. A script that cannot
// be read or is malformed is reported on standard error and answers 2 before the body runs.
// Relative shot files are written under the directory current at the call. Answers the
// program's exit code; 2 also when a shot could not be written after a normal end.
int RunUnderScript(const RuntimeOptions& options, void (*body)());

// What an in-process run left behind, for tests.
struct ScriptRunReport {
    std::string error; // the script's parse error, if any
    std::vector<ScriptShot> shots;
    std::vector<std::string> shotErrors;
    std::vector<SpeakerEvent> speaker;
    uint64_t clock_ms = 0; // the virtual clock at the end
    size_t stepsDelivered = 0;
    ClipboardPicture clipboard; // the program's latest offer to the clipboard; width 0 if none
};

// Runs `body` with a script given as text, for tests. Shots are kept in memory, and written too
// when `shotDirectory` names a directory. Device and graphics state are reset
// first, so runs are independent; the pages keep their content afterwards.
int RunScriptText(const std::string& scriptText, const std::vector<std::string>& arguments,
    void (*body)(), bool noMouse, ScriptRunReport& report, const std::string& shotDirectory = "");
int RunScriptText(const std::string& scriptText, const std::vector<std::string>& arguments,
    void (*body)(), bool noMouse, std::vector<ScriptShot>* shots = nullptr);

} // namespace kivrel
