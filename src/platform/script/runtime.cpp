// Runtime options and the script runner's way of running the program.
#include "platform/script/runtime.h"

#include "platform/dos.h"

#include "platform/devices.h"
#include "platform/graphics.h"
#include "platform/hostfs.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#ifndef KIVREL_VERSION
#define KIVREL_VERSION "unknown"
#endif

namespace kivrel {

namespace {

    // Puts the silent host back however the run ends.
    class HostScope {
    public:
        explicit HostScope(Host* host) { SetHost(host); }
        ~HostScope() { SetHost(nullptr); }
        HostScope(const HostScope&) = delete;
        HostScope& operator=(const HostScope&) = delete;
    };

    int RunScript(const Script& script, const std::string& programName,
        const std::vector<std::string>& arguments, void (*body)(), bool noMouse,
        const std::string& shotDirectory, bool keepShots, ScriptRunReport& report)
    {
        ResetDeviceState();
        ResetGraphicsState();
        ResetDosState();
        SetProgramName(programName);
        SetCommandLine(arguments);
        SetMouseDriverDisabled(noMouse);
        ScriptHost host(script, shotDirectory, keepShots, !noMouse);
        int exitCode = 0;
        {
            HostScope scope(&host);
            exitCode = RunProgramBody(body);
        }
        report.shots = host.Shots();
        report.shotErrors = host.ShotErrors();
        report.speaker = host.Speaker();
        report.clock_ms = host.Now_ms();
        report.stepsDelivered = host.StepsDelivered();
        report.clipboard = host.OfferedPicture();
        return exitCode;
    }

    std::string CurrentDirectory()
    {
        std::string dir;
        return WorkingDirectory(dir) == 0 ? dir : ".";
    }

    std::string ApplyScript(const std::string& value, RuntimeOptions& options)
    {
        if (value.empty())
            return "option '--script' needs a file name";
        options.scriptFile = value;
        return "";
    }

    std::string ApplyState(const std::string& value, RuntimeOptions& options)
    {
        if (value.empty())
            return "option '--state' needs a directory";
        options.stateDirectory = value;
        return "";
    }

    std::string ApplyScale(const std::string& value, RuntimeOptions& options)
    {
        int scale = 0;
        const char* end = value.data() + value.size();
        auto [ptr, ec] = std::from_chars(value.data(), end, scale);
        if (ec != std::errc() || ptr != end || value.empty() || scale < 1 || scale > kMaxScale)
            return "option '--scale' needs a number from 1 to " + std::to_string(kMaxScale);
        options.scale = scale;
        return "";
    }

    // One row per option: one that takes a value applies it (answering the error text or ""),
    // one that takes none sets its flag.
    struct OptionRow {
        const char* name;
        std::string (*apply)(const std::string& value, RuntimeOptions& options);
        bool RuntimeOptions::*flag;
    };

    constexpr OptionRow kOptionRows[] = {
        { "--script", ApplyScript, nullptr },
        { "--state", ApplyState, nullptr },
        { "--scale", ApplyScale, nullptr },
        { "--no-mouse", nullptr, &RuntimeOptions::noMouse },
        { "--square-pixels", nullptr, &RuntimeOptions::squarePixels },
        { "--help", nullptr, &RuntimeOptions::help },
        { "--version", nullptr, &RuntimeOptions::version },
        { "--keys", nullptr, &RuntimeOptions::keys },
    };

    const OptionRow* FindOption(const std::string& name)
    {
        for (const OptionRow& row : kOptionRows)
            if (name == row.name)
                return &row;
        return nullptr;
    }

    // One argument that starts with "--" (but is not "--" alone): "--name value" or
    // "--name=value" for the options that take a value, which may take argv[i + 1] along.
    std::string ParseOption(int argc, char** argv, int& i, RuntimeOptions& options)
    {
        const std::string argument = argv[i];
        std::string name = argument;
        std::string value;
        bool hasValue = false;
        if (const size_t equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            hasValue = true;
        }
        const OptionRow* row = FindOption(name);
        const bool takesValue = row != nullptr && row->apply != nullptr;
        if (takesValue && !hasValue) {
            if (i + 1 >= argc)
                return "option '" + name + "' needs a value";
            value = argv[++i];
            hasValue = true;
        }
        if (!takesValue && hasValue)
            return "option '" + name + "' takes no value";
        if (row == nullptr)
            return "unknown option '" + name + "'";
        if (!takesValue) {
            options.*row->flag = true;
            return "";
        }
        return row->apply(value, options);
    }

} // namespace

int ParseRuntimeOptions(int argc, char** argv, RuntimeOptions& options, std::string& error)
{
    options = RuntimeOptions {};
    if (argc > 0 && argv[0] != nullptr)
        options.programName = argv[0];
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (!optionsEnded && (argument == "-h" || argument == "-V")) {
            (argument == "-h" ? options.help : options.version) = true;
            continue;
        }
        if (optionsEnded || argument.rfind("--", 0) != 0) {
            options.arguments.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        error = ParseOption(argc, argv, i, options);
        if (!error.empty())
            return 2;
    }
    if (options.arguments.size() > 1 && !options.help && !options.version) {
        error = "only one tile set may be named, not '" + options.arguments[0] + "' and '"
            + options.arguments[1] + "'";
        return 2;
    }
    error.clear();
    return 0;
}

std::string UsageText(const std::string& programName)
{
    return "Usage: " + programName + " [options] [SETFILE]\n"
        + "Tile editor; SETFILE is a tile set to open (\".TIL\" is added to a name without a "
          "dot).\n"
          "\n"
          "Options:\n"
          "  --script FILE    run without a window, taking the input from FILE\n"
          "  --state DIR      keep the state of a --script run (kept versions of sets) in DIR;\n"
          "                   a script run without it keeps none\n"
          "  --no-mouse       run as if no mouse driver were installed\n"
          "  --scale N        show each screen pixel as N window pixels (1 to "
        + std::to_string(kMaxScale)
        + "; reduced to what\n"
          "                   fits the desktop)\n"
          "  --square-pixels  keep the window's pixels square instead of the 4:3 screen shape\n"
          "  --keys           list every key and mouse binding of the main screen and exit\n"
          "  -h, --help       show this text and exit\n"
          "  -V, --version    show the version and exit\n"
          "\n"
          "Keys of the window (the editor never sees them):\n"
          "  Alt+Enter, F11   full screen on or off\n"
          "  F12              write the screen as kivrel-YYYYMMDD-HHMMSS.png in the current\n"
          "                   directory\n";
}

std::string VersionText(const std::string& programName)
{
    return programName + " " + KIVREL_VERSION + "\n";
}

bool ReadScriptFile(const std::string& path, std::string& text, std::string& error)
{
    // A FIFO with no writer is refused rather than waited for.
    const int failed = ReadHostFile(path, size_t(kMaxScriptBytes), LongerFile::Refused, text);
    if (failed == kNotRegularFile)
        error = "the script is not a regular file";
    else if (failed == EFBIG)
        error = "the script is larger than " + std::to_string(kMaxScriptBytes / (1024 * 1024))
            + " MiB";
    else if (failed != 0)
        error = "cannot read the script: " + HostErrorText(failed);
    return failed == 0;
}

int RunUnderScript(const RuntimeOptions& options, void (*body)())
{
    std::string text;
    std::string error;
    if (!ReadScriptFile(options.scriptFile, text, error)) {
        std::fprintf(stderr, "kivrel: %s: %s\n", options.scriptFile.c_str(), error.c_str());
        return 2;
    }
    Script script;
    if (!ParseScript(text, script, error)) {
        std::fprintf(stderr, "kivrel: %s: %s\n", options.scriptFile.c_str(), error.c_str());
        return 2;
    }

    ScriptRunReport report;
    // Shots go to their files only: a long script may take thousands.
    int exitCode = RunScript(script, options.programName, options.arguments, body, options.noMouse,
        CurrentDirectory(), false, report);
    for (const std::string& shotError : report.shotErrors)
        std::fprintf(stderr, "kivrel: %s: %s\n", options.scriptFile.c_str(), shotError.c_str());
    if (exitCode == 0 && !report.shotErrors.empty())
        exitCode = 2;
    return exitCode;
}

int RunScriptText(const std::string& scriptText, const std::vector<std::string>& arguments,
    void (*body)(), bool noMouse, ScriptRunReport& report, const std::string& shotDirectory)
{
    report = ScriptRunReport {};
    Script script;
    if (!ParseScript(scriptText, script, report.error)) {
        std::fprintf(stderr, "kivrel: script: %s\n", report.error.c_str());
        return 2;
    }
    return RunScript(script, "kivrel", arguments, body, noMouse, shotDirectory, true, report);
}

int RunScriptText(const std::string& scriptText, const std::vector<std::string>& arguments,
    void (*body)(), bool noMouse, std::vector<ScriptShot>* shots)
{
    ScriptRunReport report;
    const int exitCode = RunScriptText(scriptText, arguments, body, noMouse, report);
    if (shots != nullptr)
        *shots = std::move(report.shots);
    return exitCode;
}

} // namespace kivrel
