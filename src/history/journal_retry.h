// When to try again to write a journal that could not be written (a full or read-only state
// folder). The next write after a failure starts the journal anew with the whole history, which
// costs far too much to try at every change of a long history: the tries come after a number of
// changes that doubles with each failure, and at once when what stood in the way has gone (the
// folder lacked room or could not be written, and now it has room and can be).
#pragma once

namespace kivrel {

class JournalRetry {
public:
    // Changes before the first try after a failure, and the most there ever are between tries.
    static constexpr unsigned kFirstWait = 8;
    static constexpr unsigned kLongestWait = 1024;

    // A write failed; `noRoom`: the folder had no room for the journal or could not be
    // written then.
    void Failed(bool noRoom);
    // A write went through: the next failure starts again from the shortest wait.
    void Succeeded();
    bool Failing() const { return failing; }
    // The failure came from a folder without room, so a look at the folder may end the wait.
    bool WaitsForRoom() const { return failing && roomLacking; }
    // One more change is waiting while the journal is failing; true when it is time to try.
    // `roomNow` matters only while WaitsForRoom: the folder has room and can be written now.
    bool Due(bool roomNow);

private:
    bool failing = false;
    bool roomLacking = false;
    unsigned wait = 0;
    unsigned changes = 0; // since the last try
};

} // namespace kivrel
