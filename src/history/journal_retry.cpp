#include "history/journal_retry.h"

#include <algorithm>

namespace kivrel {

void JournalRetry::Failed(bool roomLacking)
{
    wait_ = failing_ ? std::min(2 * wait_, kLongestWait) : kFirstWait;
    failing_ = true;
    roomLacking_ = roomLacking;
    changes_ = 0;
}

void JournalRetry::Succeeded() { *this = JournalRetry(); }

bool JournalRetry::Due(bool roomNow)
{
    ++changes_;
    return changes_ >= wait_ || (roomLacking_ && roomNow);
}

} // namespace kivrel
