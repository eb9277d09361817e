#include "history/journal_retry.h"

#include <algorithm>

namespace kivrel {

void JournalRetry::Failed(bool noRoom)
{
    wait = failing ? std::min(2 * wait, kLongestWait) : kFirstWait;
    failing = true;
    roomLacking = noRoom;
    changes = 0;
}

void JournalRetry::Succeeded() { *this = JournalRetry(); }

bool JournalRetry::Due(bool roomNow)
{
    ++changes;
    return changes >= wait || (roomLacking && roomNow);
}

} // namespace kivrel
