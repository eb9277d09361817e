#include "platform/dos_codes.h"
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

namespace kivrel {
namespace {

    // Every key that has a name, and the name it has.
    std::map<std::string, KeyCode> AllNamedKeys()
    {
        std::map<std::string, KeyCode> named;
        for (bool extended : { false, true })
            for (int code = 0; code < 256; ++code) {
                const KeyCode key { extended, static_cast<uint8_t>(code) };
                const std::string name = KeyNameOf(key);
                if (name.empty())
                    continue;
                const auto [at, added] = named.emplace(name, key);
                EXPECT_TRUE(added) << name << " names two keys";
            }
        return named;
    }

    TEST(KeyNamesTest, EveryNameReadsBackAsItsKeyInAnyCase)
    {
        const auto named = AllNamedKeys();
        for (const auto& [name, key] : named) {
            EXPECT_EQ(KeyByName(name), key) << name;
            std::string lower, upper;
            for (char c : name) {
                lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            if (name.size() > 1) {
                EXPECT_EQ(KeyByName(lower), key) << lower;
                EXPECT_EQ(KeyByName(upper), key) << upper;
            }
        }
        // Each row of the table is a key of its own, and its name is the one the key has.
        std::set<std::string> rowNames;
        for (const KeyName& row : kKeyNames) {
            EXPECT_TRUE(rowNames.insert(row.name).second) << row.name << " twice";
            EXPECT_EQ(KeyNameOf(row.key), row.name);
        }
        // The printable characters but the space, the Ctrl-letters other than Backspace, Tab and
        // Enter, and the rows: nothing else has a name.
        EXPECT_EQ(named.size(), 94u + 23u + std::size(kKeyNames));
    }

    TEST(KeyNamesTest, KnownCodesAndTextsThatNameNothing)
    {
        struct Case {
            const char* name;
            KeyCode key;
        };
        const Case cases[] = {
            { "Enter", PlainKey(13) },
            { "esc", PlainKey(27) },
            { "Space", PlainKey(32) },
            { "Ctrl-a", PlainKey(1) },
            { "CTRL-Z", PlainKey(26) },
            { "Ctrl-H", PlainKey(8) }, // reads even though Backspace is the key's name
            { "F1", ExtendedKey(59) },
            { "f10", ExtendedKey(68) },
            { "Alt-q", ExtendedKey(16) },
            { "Alt-M", ExtendedKey(50) },
            { "Ctrl-PgUp", ExtendedKey(132) },
            { "Center", ExtendedKey(76) },
            { "~", PlainKey('~') },
        };
        for (const Case& c : cases)
            EXPECT_EQ(KeyByName(c.name), c.key) << c.name;
        for (const char* nothing : { "", " ", "\x7f", "\xe9", "F0", "F11", "Alt-1", "Ctrl-1",
                 "Ctrl-", "Alt-", "Shift-A", "Enterr", "Ctrl-AB" })
            EXPECT_EQ(KeyByName(nothing), std::nullopt) << nothing;
        EXPECT_EQ(KeyNameOf(PlainKey(8)), "Backspace");
        EXPECT_EQ(KeyNameOf(PlainKey(0)), "");
        EXPECT_EQ(KeyNameOf(PlainKey(200)), "");
        EXPECT_EQ(KeyNameOf(ExtendedKey(141)), ""); // Ctrl-Up has no name
    }

    TEST(DosCodesTest, EachCodeHasOneText)
    {
        std::set<int> codes;
        for (const auto& row : kDosErrorTexts) {
            EXPECT_TRUE(codes.insert(row.code).second) << row.code << " twice";
            EXPECT_EQ(DosErrorText(row.code), row.text);
        }
        EXPECT_EQ(DosErrorText(kDosOk), "Unknown");
        EXPECT_EQ(DosErrorText(kInvalidNumericFormat), "Unknown");
    }

    // A result is success only as kDosOk, tells its code's text, and shows as code and text in a
    // failure message; a caller's own codes lie above every code DOS or the run-time use.
    TEST(DosCodesTest, AResultCarriesItsCodeAndOwnCodesMeetNone)
    {
        EXPECT_TRUE(DosResult().Ok());
        EXPECT_EQ(DosResult(), kDosOk);
        const DosResult full = kDiskWriteError;
        EXPECT_TRUE(full.Failed());
        EXPECT_NE(full, kDiskReadError);
        EXPECT_EQ(full.Text(), "Disk write error");
        std::ostringstream shown;
        shown << full;
        EXPECT_EQ(shown.str(), "101 Disk write error");
        for (const auto& row : kDosErrorTexts)
            EXPECT_LT(row.code, OwnCode(0)) << row.text;
        EXPECT_TRUE(DosResult(OwnCode(1)).Failed());
    }

} // namespace
} // namespace kivrel
