// Input a desktop adds to the machine: the mouse wheel and files dropped on the window.
#include "platform/devices.h"

#include <deque>
#include <limits>
#include <utility>

namespace kivrel {

namespace {

    int wheelNotches = 0;
    std::deque<std::string> droppedFiles;
    // Each dropped file is taken in turn, and each may ask a question; a drop of a whole
    // folder's files beyond this many waiting is not kept.
    constexpr size_t kMaxDroppedFiles = 64;

} // namespace

void ResetDesktopInput()
{
    wheelNotches = 0;
    droppedFiles.clear();
}

int MouseWheelCounter() { return std::exchange(wheelNotches, 0); }

void MouseDriverWheel(int notches)
{
    // The counter saturates instead of wrapping, however long the wheel spins unread.
    constexpr long long kLimit = std::numeric_limits<int>::max() / 2;
    const long long sum = static_cast<long long>(wheelNotches) + notches;
    wheelNotches = static_cast<int>(sum > kLimit ? kLimit : sum < -kLimit ? -kLimit : sum);
}

void FileDropArrives(const std::string& hostPath)
{
    if (!hostPath.empty() && droppedFiles.size() < kMaxDroppedFiles)
        droppedFiles.push_back(hostPath);
}

bool TakeDroppedFile(std::string& hostPath)
{
    if (droppedFiles.empty())
        return false;
    hostPath = std::move(droppedFiles.front());
    droppedFiles.pop_front();
    return true;
}

int DroppedFilesWaiting() { return static_cast<int>(droppedFiles.size()); }

} // namespace kivrel
