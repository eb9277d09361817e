// When a journal that could not be written is tried again: rarely enough that a long session
// with a failing journal costs next to nothing, soon enough that little is left unwritten, and
// at once when the folder has room again.
#include "history/journal_retry.h"

#include <gtest/gtest.h>

#include <vector>

namespace kivrel {
namespace {

    // The changes, counted from 1, at which a journal failing at every try is tried again.
    std::vector<unsigned> TriesOver(unsigned changes, bool roomLacking)
    {
        JournalRetry retry;
        retry.Failed(roomLacking);
        std::vector<unsigned> tries;
        for (unsigned change = 1; change <= changes; ++change) {
            if (retry.Due(false)) {
                tries.push_back(change);
                retry.Failed(roomLacking);
            }
        }
        return tries;
    }

    TEST(JournalRetry, TheWaitDoublesUpToItsLongest)
    {
        const std::vector<unsigned> tries = TriesOver(4000, false);
        ASSERT_FALSE(tries.empty());
        EXPECT_EQ(tries.front(), JournalRetry::kFirstWait);
        // 8, 16, ... 1024 changes apart: nine tries in 4,000 changes, not 4,000.
        EXPECT_EQ(tries.size(), 9u);
        for (size_t i = 1; i < tries.size(); ++i)
            EXPECT_EQ(tries[i] - tries[i - 1],
                std::min(JournalRetry::kFirstWait << i, JournalRetry::kLongestWait))
                << i;
        EXPECT_EQ(TriesOver(4000, true), tries) << "a folder that stays full waits the same";
    }

    TEST(JournalRetry, RoomComingBackEndsTheWaitAndSuccessStartsItOver)
    {
        JournalRetry retry;
        EXPECT_FALSE(retry.Failing());
        retry.Failed(false);
        EXPECT_FALSE(retry.WaitsForRoom());
        EXPECT_FALSE(retry.Due(true)) << "room was never what lacked";

        retry.Failed(true);
        EXPECT_TRUE(retry.WaitsForRoom());
        EXPECT_FALSE(retry.Due(false));
        EXPECT_TRUE(retry.Due(true));

        retry.Succeeded();
        EXPECT_FALSE(retry.Failing());
        retry.Failed(false);
        for (unsigned i = 1; i < JournalRetry::kFirstWait; ++i)
            EXPECT_FALSE(retry.Due(false)) << i;
        EXPECT_TRUE(retry.Due(false)) << "back to the shortest wait";
    }

} // namespace
} // namespace kivrel
