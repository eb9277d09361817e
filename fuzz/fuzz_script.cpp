// Feeds arbitrary text to the script parser. What it accepts must be steps the runner can
// play (keys, buttons, times and names within their ranges), and writing those steps back as
// script lines must parse to the same steps again.
#include "platform/script/script.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace kivrel;

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::string ButtonName(int buttons)
{
    return buttons == 1 ? "left" : buttons == 2 ? "right" : "both";
}

// One step as a script line that means exactly it.
std::string LineOf(const ScriptStep& step)
{
    switch (step.kind) {
    case StepKind::Key:
        return (step.key.extended ? "ext " : "code ") + std::to_string(step.key.code);
    case StepKind::Move:
        return "move " + std::to_string(step.x) + " " + std::to_string(step.y);
    case StepKind::Press:
        return "press " + ButtonName(step.buttons);
    case StepKind::Release:
        return "release";
    case StepKind::Wait:
        return "wait " + std::to_string(step.ms);
    case StepKind::Shot:
        return "shot " + step.file;
    case StepKind::Close:
        return "close";
    case StepKind::Wheel:
        return "wheel " + std::to_string(step.notches);
    case StepKind::Drop:
        return "drop " + step.file;
    case StepKind::Clip:
        return "clip " + step.file;
    }
    return "";
}

// The same step as far as the runner is concerned: the fields its kind uses.
bool SameSteps(const ScriptStep& a, const ScriptStep& b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case StepKind::Key:
        return a.key == b.key;
    case StepKind::Move:
        return a.x == b.x && a.y == b.y;
    case StepKind::Press:
        return a.buttons == b.buttons;
    case StepKind::Wait:
        return a.ms == b.ms;
    case StepKind::Shot:
    case StepKind::Drop:
    case StepKind::Clip:
        return a.file == b.file;
    case StepKind::Wheel:
        return a.notches == b.notches;
    default:
        return true;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Script script;
    std::string error;
    if (!ParseScript(text, script, error)) {
        Check(error.rfind("line ", 0) == 0);
        return 0;
    }
    Check(error.empty());

    std::string again;
    int lastLine = 0;
    for (const ScriptStep& step : script.steps) {
        Check(step.line >= lastLine && step.line >= 1);
        lastLine = step.line;
        switch (step.kind) {
        case StepKind::Key:
            // A plain 0 would start an extended key in the program's keyboard buffer.
            Check(step.key.extended || step.key.code != 0);
            break;
        case StepKind::Move:
            Check(step.x >= -32768 && step.x <= 32767 && step.y >= -32768 && step.y <= 32767);
            break;
        case StepKind::Press:
            Check(step.buttons >= 1 && step.buttons <= 3);
            break;
        case StepKind::Wait:
            Check(step.ms >= 0 && step.ms <= 24 * 3600 * 1000);
            break;
        case StepKind::Wheel:
            Check(step.notches != 0 && step.notches >= -100 && step.notches <= 100);
            break;
        case StepKind::Shot:
        case StepKind::Drop:
        case StepKind::Clip:
            Check(!step.file.empty());
            Check(step.file.find('\n') == std::string::npos);
            Check(step.file.front() != ' ' && step.file.front() != '\t');
            Check(step.file.back() != ' ' && step.file.back() != '\t');
            break;
        default:
            break;
        }
        again += LineOf(step) + "\n";
    }

    Script reparsed;
    Check(ParseScript(again, reparsed, error));
    Check(reparsed.steps.size() == script.steps.size());
    for (size_t i = 0; i < script.steps.size(); ++i)
        Check(SameSteps(script.steps[i], reparsed.steps[i]));
    return 0;
}
