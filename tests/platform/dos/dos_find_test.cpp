// Find-first and find-next over a host directory.
#include "platform/dos.h"
#include "platform/dos/dos_test_support.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <utility>
#include <vector>

namespace kivrel {
namespace {

    using Listing = std::vector<std::pair<std::string, int>>; // name, attribute

    // Every entry a search returns, in order; the result of the first call that failed.
    Listing Find(const std::string& mask, uint8_t attr, DosResult* endCode = nullptr)
    {
        Listing found;
        SearchRec rec;
        DosResult result = FindFirst(mask, attr, rec);
        while (result.Ok()) {
            found.emplace_back(rec.name, rec.attr);
            result = FindNext(rec);
        }
        if (endCode)
            *endCode = result;
        return found;
    }

    class DosFindTest : public DosTempDirTest {
    protected:
        void SetUp() override
        {
            DosTempDirTest::SetUp();
            MakeFile("tiles.til", "abc");
            MakeFile("SET1.TIL", "");
            MakeFile("set1.tile", "");
            MakeFile("readme", "");
            MakeFile(".hidden.til", "");
            MakeFile("locked.til", "0123456789");
            MakeReadOnly("locked.til");
            MakeDir("Sub");
            MakeDir(".git");
        }
    };

    TEST_F(DosFindTest, MasksSelectPlainFilesInNameOrder)
    {
        DosResult end;
        EXPECT_EQ(Find("*.TIL", 0, &end),
            (Listing { { "SET1.TIL", 0x20 }, { "locked.til", 0x21 }, { "tiles.til", 0x20 } }));
        EXPECT_EQ(end, kNoMoreFiles);
        EXPECT_EQ(Find("*.*", 0),
            (Listing { { "SET1.TIL", 0x20 }, { "locked.til", 0x21 }, { "readme", 0x20 },
                { "set1.tile", 0x20 }, { "tiles.til", 0x20 } }));
        EXPECT_EQ(Find("?ET1.TIL", 0), (Listing { { "SET1.TIL", 0x20 } }));
        EXPECT_EQ(Find("sub\\..\\TILES.TIL", 0), (Listing { { "tiles.til", 0x20 } }));
    }

    TEST_F(DosFindTest, DirectoryAttributeAddsDirectoriesAndDotEntries)
    {
        EXPECT_EQ(Find("*.*", kAttrDirectory),
            (Listing { { ".", 0x10 }, { "..", 0x10 }, { "SET1.TIL", 0x20 }, { "Sub", 0x10 },
                { "locked.til", 0x21 }, { "readme", 0x20 }, { "set1.tile", 0x20 },
                { "tiles.til", 0x20 } }));
        // Hidden names only when asked for.
        Listing withHidden = Find("*.*", kAttrDirectory | kAttrHidden);
        EXPECT_EQ(withHidden.size(), 10u);
        EXPECT_EQ(withHidden[2], (std::pair<std::string, int> { ".git", 0x12 }));
        EXPECT_EQ(withHidden[3], (std::pair<std::string, int> { ".hidden.til", 0x22 }));
        EXPECT_EQ(Find(".hidden.til", 0), Listing {});
    }

    TEST_F(DosFindTest, SizesAndSubdirectoryMasks)
    {
        MakeFile("Sub/inner.til", std::string(1234, 'x'));
        SearchRec rec;
        ASSERT_EQ(FindFirst("SUB\\*.til", 0, rec), kDosOk);
        EXPECT_EQ(rec.name, "inner.til");
        EXPECT_EQ(rec.size, 1234u);
        EXPECT_EQ(FindNext(rec), kNoMoreFiles);
        EXPECT_EQ(FindNext(rec), kNoMoreFiles);
        ASSERT_EQ(FindFirst(DosRoot() + "\\tiles.til", 0, rec), kDosOk);
        EXPECT_EQ(rec.size, 3u);
    }

    TEST_F(DosFindTest, FailuresGiveDosCodes)
    {
        DosResult end;
        EXPECT_EQ(Find("*.PCX", 0, &end), Listing {});
        EXPECT_EQ(end, kNoMoreFiles); // wildcards and no match
        Find("NOPE.TIL", 0, &end);
        EXPECT_EQ(end, kFileNotFound); // a plain name and no match
        Find("NOSUCH\\*.*", 0, &end);
        EXPECT_EQ(end, kPathNotFound);
        Find("tiles.til\\*.*", 0, &end);
        EXPECT_EQ(end, kPathNotFound);
        Find("Sub", 0, &end); // a directory is no plain file
        EXPECT_EQ(end, kFileNotFound);
    }

    TEST_F(DosFindTest, SocketsAreSystemEntries)
    {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::string path = (root_ / "pipe.til").string();
        ASSERT_LT(path.size(), sizeof(address.sun_path));
        path.copy(address.sun_path, path.size());
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(Find("pipe.til", kAttrDirectory), Listing {});
        EXPECT_EQ(Find("pipe.til", kAttrSystem), (Listing { { "pipe.til", 0x04 } }));
        RecordFile file;
        EXPECT_EQ(file.Reset("pipe.til", 1), kAccessDenied);
        close(fd);
    }

    TEST(DosFindRootTest, RootListsNoDotEntries)
    {
        ResetDosState();
        Listing root = Find("\\*.*", kAttrDirectory);
        ASSERT_FALSE(root.empty());
        for (const auto& [name, attr] : root) {
            EXPECT_NE(name, ".");
            EXPECT_NE(name, "..");
        }
    }

} // namespace
} // namespace kivrel
