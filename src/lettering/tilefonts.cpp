#include "lettering/tilefonts.h"

#include <array>
#include <string_view>

namespace kivrel {
namespace {

    // Glyph widths in pixels for codes 33..95, one digit per character in groups of ten (the
    // groups begin at '!', '+', '5', '?', 'I', 'S' and ']'). Rows: normal, condensed, narrow.
    constexpr std::string_view kWidthDigits[2][3] = {
        {
            "1355551225 5241553555 5555512353 5555555555 3555555555 5555555525 235",
            "1355551225 3231342444 4444412343 4454444444 1344554444 4345555523 234",
            "1354351225 3221331333 3334311333 3433333343 1243543343 3333533423 233",
        },
        {
            "1355551225 5241553555 5555512454 5555555555 3555555555 5555555525 255",
            "1355551225 3241542444 4444412343 4444444444 1344554444 4545555423 234",
            "1355551225 3231332333 3333312333 3433333343 1343553343 3335533323 233",
        },
    };

    // The glyphs, drawn as they appear: '#' a set pixel, '.' a clear one. Each block is a label
    // line, with every character written above the first column of its glyph, and then the
    // glyph rows, top first; glyphs stand side by side with one blank column between them.
    // The blocks follow code order from '!' to '_'. The tables are parsed at compile time, and
    // a glyph whose drawn width differs from its width digit, or a label out of place, stops
    // the build.

    // clang-format off
    // The small font, normal.
    constexpr std::string_view kSmallNormalArt = R"art(
! "   #     $     %     &     ' (  )  *
# #.# .#.#. .#### ##..# .#... # .# #. ..#..
# #.# ##### #.#.. ##.#. #.#.. # #. .# #.#.#
# ... .#.#. .###. ..#.. .##.# . #. .# .###.
. ... ##### ..#.# .#.## #..#. . #. .# #.#.#
# ... .#.#. ####. #..## .##.# . .# #. ..#..

+     ,  -    . /     0     1   2     3     4
..#.. .. .... . ....# .###. .#. .###. ####. ...#.
..#.. .. .... . ...#. #..## ##. #...# ....# ..##.
##### .. #### . ..#.. #.#.# .#. ..##. .###. .#.#.
..#.. .# .... . .#... ##..# .#. .#... ....# #####
..#.. #. .... # #.... .###. ### ##### ####. ...#.

5     6     7     8     9     : ;  <   =     >
##### .###. ##### .###. .###. . .. ..# ..... #..
#.... #.... ....# #...# #...# # .# .#. ##### .#.
####. ####. ...#. .###. .#### . .. #.. ..... ..#
....# #...# ..#.. #...# ....# # .# .#. ##### .#.
####. .###. ..#.. .###. .###. . #. ..# ..... #..

?     @     A     B     C     D     E     F     G     H
.###. .###. ..#.. ####. .#### ####. ##### ##### .#### #...#
#...# #...# .#.#. #...# #.... #...# #.... #.... #.... #...#
..##. #.### .#.#. ####. #.... #...# ####. ####. #..## #####
..... #.##. ##### #...# #.... #...# #.... #.... #...# #...#
..#.. .###. #...# ####. .#### ####. ##### #.... .#### #...#

I   J     K     L     M     N     O     P     Q     R
### ..### #...# #.... #...# #...# .###. ####. .###. ####.
.#. ...#. #..#. #.... ##.## ##..# #...# #...# #...# #...#
.#. ...#. ###.. #.... #.#.# #.#.# #...# ####. #.#.# ####.
.#. #..#. #..#. #.... #.#.# #..## #...# #.... #..#. #..#.
### .##.. #...# ##### #...# #...# .###. #.... .##.# #...#

S     T     U     V     W     X     Y     Z     [  \
.#### ##### #...# #...# #...# #...# #...# ##### ## #....
#.... ..#.. #...# #...# #.#.# .#.#. .#.#. ...#. #. .#...
.###. ..#.. #...# .#.#. #.#.# ..#.. ..#.. ..#.. #. ..#..
....# ..#.. #...# .#.#. ##.## .#.#. ..#.. .#... #. ...#.
####. ..#.. .###. ..#.. #...# #...# ..#.. ##### ## ....#

]  ^   _
## .#. .....
.# #.# .....
.# ... .....
.# ... .....
## ... #####
)art";

    // The small font, condensed.
    constexpr std::string_view kSmallCondensedArt = R"art(
! "   #     $     %     &     ' (  )  *
# #.# .#.#. .#### ##..# .#... # .# #. ..#..
# #.# ##### #.#.. ##.#. #.#.. # #. .# #.#.#
# ... .#.#. .###. ..#.. .##.# . #. .# .###.
. ... ##### ..#.# .#.## #..#. . #. .# #.#.#
# ... .#.#. ####. #..## .##.# . .# #. ..#..

+   ,  -   . /   0    1  2    3    4
... .. ... . ..# .##. .# ###. ###. ..#.
.#. .. ... . ..# #.## ## ...# ...# .##.
### .. ### . .#. #..# .# .##. .##. #.#.
.#. .# ... . #.. ##.# .# #... ...# ####
... #. ... # #.. .##. .# #### ###. ..#.

5    6    7    8    9    : ;  <   =    >
#### .##. #### .##. .##. . .. ..# .... #..
#... #... ...# #..# #..# # .# .#. #### .#.
###. ###. ..#. .##. .### . .. #.. .... ..#
...# #..# .#.. #..# ...# # .# .#. #### .#.
###. .##. .#.. .##. .##. . #. ..# .... #..

?    @    A     B    C    D    E    F    G    H
###. .##. ..#.. ###. .### ###. #### #### .### #..#
...# #..# .#.#. #..# #... #..# #... #... #... #..#
.##. #.## .#.#. ###. #... #..# ###. ###. #.## ####
.... #... ##### #..# #... #..# #... #... #..# #..#
.#.. .### #...# ###. .### ###. #### #... .### #..#

I J   K    L    M     N     O    P    Q    R
# ..# #..# #... #...# #...# .##. ###. .##. ###.
# ..# #.#. #... ##.## ##..# #..# #..# #..# #..#
# ..# ##.. #... #.#.# #.#.# #..# ###. #..# ###.
# #.# #.#. #... #.#.# #..## #..# #... #.#. #.#.
# .#. #..# #### #...# #...# .##. #... .#.# #..#

S    T   U    V     W     X     Y     Z     [  \
.### ### #..# #...# #...# #...# #...# ##### ## #..
#... .#. #..# #...# #.#.# .#.#. .#.#. ...#. #. #..
.##. .#. #..# .#.#. #.#.# ..#.. ..#.. ..#.. #. .#.
...# .#. #..# .#.#. ##.## .#.#. ..#.. .#... #. ..#
###. .#. .##. ..#.. #...# #...# ..#.. ##### ## ..#

]  ^   _
## .#. ....
.# #.# ....
.# ... ....
.# ... ....
## ... ####
)art";

    // The small font, narrow.
    constexpr std::string_view kSmallNarrowArt = R"art(
! "   #     $    %   &     ' (  )  *
# #.# .#.#. .### #.# .#... # .# #. ..#..
# #.# ##### #.#. ..# #.#.. # #. .# #.#.#
# ... .#.#. .##. .#. .##.# . #. .# .###.
. ... ##### ..## #.. #..#. . #. .# #.#.#
# ... .#.#. ###. #.# .##.# . .# #. ..#..

+   ,  -  . /   0   1 2   3   4
... .. .. . ..# ### # ##. ##. #.#
.#. .. .. . ..# #.# # ..# ..# #.#
### .. ## . .#. #.# # .#. .#. ###
.#. .# .. . #.. #.# # #.. ..# ..#
... #. .. # #.. ### # ### ##. ..#

5   6   7   8    9   : ; <   =   >
### .## ### .##. ### . . ..# ... #..
#.. #.. ..# #..# #.# # # .#. ### .#.
##. ### ..# .##. ### . . #.. ... ..#
..# #.# .#. #..# ..# # # .#. ### .#.
##. ### .#. .##. ##. . # ..# ... #..

?   @    A   B   C   D   E   F   G    H
##. .##. .#. ##. .## ##. ### ### .### #.#
..# #..# #.# #.# #.. #.# #.. #.. #... #.#
.#. #.## #.# ##. #.. #.# ##. ##. #.## ###
... #... ### #.# #.. #.# #.. #.. #..# #.#
.#. .### #.# ##. .## ##. ### #.. .### #.#

I J  K    L   M     N    O   P   Q    R
# .# #..# #.. #...# #..# .#. ##. .##. ##.
# .# #.#. #.. ##.## ##.# #.# #.# #..# #.#
# .# ##.. #.. #.#.# #.## #.# ##. #..# ##.
# .# #.#. #.. #.#.# #..# #.# #.. #.#. #.#
# #. #..# ### #...# #..# .#. #.. .#.# #.#

S   T   U   V   W     X   Y   Z    [  \
.## ### #.# #.# #...# #.# #.# #### ## #..
#.. .#. #.# #.# #.#.# #.# #.# ..#. #. #..
.#. .#. #.# #.# #.#.# .#. .#. .#.. #. .#.
..# .#. #.# #.# ##.## #.# .#. #... #. ..#
##. .#. ### .#. #...# #.# .#. #### ## ..#

]  ^   _
## .#. ...
.# #.# ...
.# ... ...
.# ... ...
## ... ###
)art";

    // The large font, normal.
    constexpr std::string_view kLargeNormalArt = R"art(
! "   #     $     %     &     ' (  )  *
# #.# ..... ..#.. ##... .##.. # .# #. .....
# #.# .#.#. .#### ##..# #..#. # #. .# ..#..
# ... ##### #.#.. ...#. #.#.. . #. .# #.#.#
# ... .#.#. .###. ..#.. .#... . #. .# .###.
# ... ##### ..#.# .#... #.#.# . #. .# #.#.#
. ... .#.#. ####. #..## #..#. . #. .# ..#..
# ... ..... ..#.. ...## .##.# . .# #. .....

+     ,  -    . /     0     1   2     3     4
..... .. .... . ....# .###. .#. .###. .###. ...#.
..#.. .. .... . ....# #...# ##. #...# #...# ..##.
..#.. .. .... . ...#. #..## .#. ....# ....# .#.#.
##### .. #### . ..#.. #.#.# .#. ...#. ..##. #..#.
..#.. .. .... . .#... ##..# .#. ..#.. ....# #####
..#.. .# .... . #.... #...# .#. .#... #...# ...#.
..... #. .... # #.... .###. ### ##### .###. ...#.

5     6     7     8     9     : ;  <    =     >
##### ..##. ##### .###. .###. . .. ...# ..... #...
#.... .#... ....# #...# #...# . .. ..#. ..... .#..
####. #.... ...#. #...# #...# # .# .#.. ##### ..#.
....# ####. ..#.. .###. .#### . .. #... ..... ...#
....# #...# .#... #...# ....# . .. .#.. ##### ..#.
#...# #...# .#... #...# ...#. . .# ..#. ..... .#..
.###. .###. .#... .###. .##.. # #. ...# ..... #...

?     @     A     B     C     D     E     F     G     H
.###. .###. .###. ####. .###. ####. ##### ##### .###. #...#
#...# #...# #...# #...# #...# #...# #.... #.... #...# #...#
....# #.### #...# #...# #.... #...# #.... #.... #.... #...#
...#. #.#.# #...# ####. #.... #...# ####. ####. #.### #####
..#.. #.### ##### #...# #.... #...# #.... #.... #...# #...#
..... #.... #...# #...# #...# #...# #.... #.... #...# #...#
..#.. .#### #...# ####. .###. ####. ##### #.... .#### #...#

I   J     K     L     M     N     O     P     Q     R
### ..### #...# #.... #...# #...# .###. ####. .###. ####.
.#. ...#. #..#. #.... ##.## #...# #...# #...# #...# #...#
.#. ...#. #.#.. #.... #.#.# ##..# #...# #...# #...# #...#
.#. ...#. ##... #.... #.#.# #.#.# #...# ####. #...# ####.
.#. ...#. #.#.. #.... #...# #..## #...# #.... #.#.# #.#..
.#. #..#. #..#. #.... #...# #...# #...# #.... #..#. #..#.
### .##.. #...# ##### #...# #...# .###. #.... .##.# #...#

S     T     U     V     W     X     Y     Z     [  \
.###. ##### #...# #...# #...# #...# #...# ##### ## #....
#...# ..#.. #...# #...# #...# #...# #...# ....# #. #....
#.... ..#.. #...# #...# #...# .#.#. .#.#. ...#. #. .#...
.###. ..#.. #...# #...# #.#.# ..#.. ..#.. ..#.. #. ..#..
....# ..#.. #...# #...# #.#.# .#.#. ..#.. .#... #. ...#.
#...# ..#.. #...# .#.#. #.#.# #...# ..#.. #.... #. ....#
.###. ..#.. .###. ..#.. .#.#. #...# ..#.. ##### ## ....#

]  ^     _
## ..#.. .....
.# .#.#. .....
.# #...# .....
.# ..... .....
.# ..... .....
.# ..... .....
## ..... #####
)art";

    // The large font, condensed.
    constexpr std::string_view kLargeCondensedArt = R"art(
! "   #     $     %     &     ' (  )  *
# #.# ..... ..#.. ##... .##.. # .# #. .....
# #.# .#.#. .#### ##..# #..#. # #. .# ..#..
# ... ##### #.#.. ...#. #.#.. . #. .# #.#.#
# ... .#.#. .###. ..#.. .#... . #. .# .###.
# ... ##### ..#.# .#... #.#.# . #. .# #.#.#
. ... .#.#. ####. #..## #..#. . #. .# ..#..
# ... ..... ..#.. ...## .##.# . .# #. .....

+   ,  -    . /     0    1  2    3    4
... .. .... . ....# .##. .# .##. ###. ..#.
... .. .... . ....# #..# ## #..# ...# .##.
.#. .. .... . ...#. #..# .# ...# ...# #.#.
### .. #### . ..#.. #.## .# ..#. .##. #.#.
.#. .. .... . .#... ##.# .# .#.. ...# ####
... .# .... . #.... #..# .# #... ...# ..#.
... #. .... # #.... .##. .# #### ###. ..#.

5    6    7    8    9    : ;  <   =    >
#### .##. #### .##. .##. . .. ... .... ...
#... #... ...# #..# #..# . .. ..# .... #..
#... #... ...# #..# #..# # .# .#. #### .#.
###. ###. ..#. .##. .### . .. #.. .... ..#
...# #..# .#.. #..# ...# . .. .#. #### .#.
...# #..# .#.. #..# ...# . .# ..# .... #..
###. .##. .#.. .##. .##. # #. ... .... ...

?    @    A    B    C    D    E    F    G    H
.##. .##. .##. ###. .##. ###. #### #### .##. #..#
#..# #..# #..# #..# #..# #..# #... #... #..# #..#
...# #.## #..# #..# #... #..# #... #... #... #..#
..#. #.## #..# ###. #... #..# ###. ###. #.## ####
.#.. #.## #### #..# #... #..# #... #... #..# #..#
.... #... #..# #..# #..# #..# #... #... #..# #..#
.#.. .### #..# ###. .##. ###. #### #... .### #..#

I J   K    L    M     N     O    P    Q    R
# ..# #..# #... #...# #...# .##. ###. .##. ###.
# ..# #..# #... ##.## #...# #..# #..# #..# #..#
# ..# #.#. #... #.#.# ##..# #..# #..# #..# #..#
# ..# ##.. #... #.#.# #.#.# #..# ###. #..# ###.
# ..# #.#. #... #...# #..## #..# #... #..# #.#.
# #.# #..# #... #...# #...# #..# #... #.#. #..#
# .#. #..# #### #...# #...# .##. #... .#.# #..#

S    T     U    V     W     X     Y     Z    [  \
.##. ##### #..# #...# #...# #...# #...# #### ## #..
#..# ..#.. #..# #...# #...# #...# #...# ...# #. #..
#... ..#.. #..# #...# #...# .#.#. .#.#. ...# #. .#.
.##. ..#.. #..# #...# #.#.# ..#.. ..#.. ..#. #. .#.
...# ..#.. #..# #...# #.#.# .#.#. ..#.. .#.. #. .#.
#..# ..#.. #..# .#.#. #.#.# #...# ..#.. #... #. ..#
.##. ..#.. .##. ..#.. .#.#. #...# ..#.. #### ## ..#

]  ^   _
## .#. ....
.# #.# ....
.# ... ....
.# ... ....
.# ... ....
.# ... ....
## ... ####
)art";

    // The large font, narrow.
    constexpr std::string_view kLargeNarrowArt = R"art(
! "   #     $     %     &     ' (  )  *
# #.# ..... ..#.. ##... .##.. # .# #. .....
# #.# .#.#. .#### ##..# #..#. # #. .# ..#..
# ... ##### #.#.. ...#. #.#.. . #. .# #.#.#
# ... .#.#. .###. ..#.. .#... . #. .# .###.
# ... ##### ..#.# .#... #.#.# . #. .# #.#.#
. ... .#.#. ####. #..## #..#. . #. .# ..#..
# ... ..... ..#.. ...## .##.# . .# #. .....

+   ,  -   . /   0   1  2   3   4
... .. ... . ..# ### .# ##. ##. #.#
... .. ... . ..# #.# ## ..# ..# #.#
.#. .. ... . .#. #.# .# ..# ..# #.#
### .. ### . .#. #.# .# .#. .#. ###
.#. .. ... . .#. #.# .# #.. ..# ..#
... .# ... . #.. #.# .# #.. ..# ..#
... #. ... # #.. ### .# ### ##. ..#

5   6   7   8   9   : ;  <   =   >
### .## ### .#. .#. . .. ... ... ...
#.. #.. ..# #.# #.# . .. ..# ... #..
#.. #.. ..# #.# #.# # .# .#. ### .#.
##. ##. .#. .#. .## . .. #.. ... ..#
..# #.# .#. #.# ..# . .. .#. ### .#.
..# #.# .#. #.# ..# . .# ..# ... #..
##. .#. .#. .#. ##. # #. ... ... ...

?   @    A   B   C   D   E   F   G    H
##. .##. .#. ##. .## ##. ### ### .##. #.#
..# #..# #.# #.# #.. #.# #.. #.. #..# #.#
..# #.## #.# #.# #.. #.# #.. #.. #... #.#
.#. #.## #.# ##. #.. #.# ##. ##. #.## ###
.#. #.## ### #.# #.. #.# #.. #.. #..# #.#
... #... #.# #.# #.. #.# #.. #.. #..# #.#
.#. .### #.# ##. .## ##. ### #.. .### #.#

I J   K    L   M     N     O   P   Q    R
# ..# #..# #.. #...# #...# .#. ##. .##. ##.
# ..# #..# #.. ##.## #...# #.# #.# #..# #.#
# ..# #.#. #.. #.#.# ##..# #.# #.# #..# #.#
# ..# ##.. #.. #.#.# #.#.# #.# ##. #..# ##.
# ..# #.#. #.. #...# #..## #.# #.. #..# #.#
# #.# #..# #.. #...# #...# #.# #.. #.#. #.#
# .#. #..# ### #...# #...# .#. #.. .#.# #.#

S   T   U   V     W     X   Y   Z   [  \
.## ### #.# #...# #...# #.# #.# ### ## #..
#.. .#. #.# #...# #...# #.# #.# ..# #. #..
#.. .#. #.# #...# #...# #.# #.# ..# #. .#.
.#. .#. #.# #...# #.#.# .#. .#. .#. #. .#.
..# .#. #.# #...# #.#.# #.# .#. #.. #. .#.
..# .#. #.# .#.#. #.#.# #.# .#. #.. #. ..#
##. .#. ### ..#.. .#.#. #.# .#. ### ## ..#

]  ^   _
## .#. ...
.# #.# ...
.# ... ...
.# ... ...
.# ... ...
.# ... ...
## ... ###
)art";
    // clang-format on

    template <int Rows> struct GlyphSet {
        std::array<std::array<uint8_t, Rows>, GlyphCount> rows {};
        std::array<uint8_t, GlyphCount> widths {};
    };

    constexpr std::array<uint8_t, GlyphCount> ParseWidths(std::string_view digits)
    {
        std::array<uint8_t, GlyphCount> widths {};
        int count = 0;
        for (char c : digits) {
            if (c == ' ')
                continue;
            if (c < '1' || c > '5' || count == GlyphCount)
                throw "width table: digits 1..5, one per character";
            widths[count++] = static_cast<uint8_t>(c - '0');
        }
        if (count != GlyphCount)
            throw "width table: one digit per character";
        return widths;
    }

    constexpr bool IsPixel(char c) { return c == '#' || c == '.'; }

    // Turns a drawn glyph table into row bytes, checking it against its width digits.
    template <int Rows>
    constexpr GlyphSet<Rows> ParseArt(std::string_view art, std::string_view widthDigits)
    {
        GlyphSet<Rows> set;
        set.widths = ParseWidths(widthDigits);
        std::array<std::string_view, Rows + 1> lines {};
        int glyph = 0;
        size_t pos = 0;
        while (pos < art.size()) {
            // Skip blank lines between blocks.
            if (art[pos] == '\n') {
                ++pos;
                continue;
            }
            for (auto& line : lines) {
                size_t end = art.find('\n', pos);
                if (end == std::string_view::npos)
                    end = art.size();
                line = art.substr(pos, end - pos);
                pos = end + 1;
            }
            const std::string_view label = lines[0];
            const std::string_view first = lines[1];
            for (int r = 2; r <= Rows; ++r) {
                if (lines[r].size() != first.size())
                    throw "glyph art: rows of a block differ in length";
            }
            size_t column = 0;
            while (column < first.size()) {
                size_t width = 0;
                while (column + width < first.size() && IsPixel(first[column + width]))
                    ++width;
                if (width == 0 || glyph == GlyphCount)
                    throw "glyph art: expected a glyph";
                if (width != set.widths[glyph])
                    throw "glyph art: drawn width differs from the width table";
                if (column >= label.size() || label[column] != FirstGlyphCode + glyph)
                    throw "glyph art: label out of place";
                for (size_t j = 1; j <= width && column + j < label.size(); ++j) {
                    if (label[column + j] != ' ')
                        throw "glyph art: label out of place";
                }
                for (int r = 1; r <= Rows; ++r) {
                    uint8_t bits = 0;
                    for (size_t j = 0; j < width; ++j) {
                        const char c = lines[r][column + j];
                        if (!IsPixel(c))
                            throw "glyph art: rows of a glyph differ in width";
                        if (c == '#')
                            bits |= static_cast<uint8_t>(16 >> j);
                    }
                    if (column + width < first.size() && lines[r][column + width] != ' ')
                        throw "glyph art: rows of a glyph differ in width";
                    set.rows[glyph][r - 1] = bits;
                }
                ++glyph;
                column += width + 1;
            }
        }
        if (glyph != GlyphCount)
            throw "glyph art: not every character has a glyph";
        return set;
    }

    // 945 bytes of small glyphs and 1323 of large ones, by variant, then character, then row,
    // each set with its 63 widths.
    constexpr std::array<GlyphSet<5>, 3> kSmallGlyphs = {
        ParseArt<5>(kSmallNormalArt, kWidthDigits[0][0]),
        ParseArt<5>(kSmallCondensedArt, kWidthDigits[0][1]),
        ParseArt<5>(kSmallNarrowArt, kWidthDigits[0][2]),
    };
    constexpr std::array<GlyphSet<7>, 3> kLargeGlyphs = {
        ParseArt<7>(kLargeNormalArt, kWidthDigits[1][0]),
        ParseArt<7>(kLargeCondensedArt, kWidthDigits[1][1]),
        ParseArt<7>(kLargeNarrowArt, kWidthDigits[1][2]),
    };

    // Index 0..62 of the upper-cased character's glyph, or -1 when it has none.
    int GlyphIndex(char ch)
    {
        int code = static_cast<unsigned char>(ch);
        if (code >= 'a' && code <= 'z')
            code -= 'a' - 'A';
        if (code < FirstGlyphCode || code > LastGlyphCode)
            return -1;
        return code - FirstGlyphCode;
    }

    bool ValidVariant(GlyphVariant variant)
    {
        return variant >= GlyphVariant::Normal && variant <= GlyphVariant::Narrow;
    }

    // Where a variant's glyphs stand in the glyph tables.
    size_t VariantIndex(GlyphVariant variant) { return static_cast<size_t>(variant) - 1; }

} // namespace

int FontRows(TileFont font)
{
    switch (font) {
    case SmallFont:
        return 5;
    case LargeFont:
        return 7;
    }
    return 0;
}

bool HasGlyph(char ch) { return GlyphIndex(ch) >= 0; }

int GlyphWidth(TileFont font, GlyphVariant variant, char ch)
{
    const int index = GlyphIndex(ch);
    if (index < 0 || !ValidVariant(variant))
        return 0;
    switch (font) {
    case SmallFont:
        return kSmallGlyphs[VariantIndex(variant)].widths[index];
    case LargeFont:
        return kLargeGlyphs[VariantIndex(variant)].widths[index];
    }
    return 0;
}

uint8_t GlyphRow(TileFont font, GlyphVariant variant, char ch, int r)
{
    const int index = GlyphIndex(ch);
    if (index < 0 || !ValidVariant(variant) || r < 1 || r > FontRows(font))
        return 0;
    switch (font) {
    case SmallFont:
        return kSmallGlyphs[VariantIndex(variant)].rows[index][r - 1];
    case LargeFont:
        return kLargeGlyphs[VariantIndex(variant)].rows[index][r - 1];
    }
    return 0;
}

int SpaceAdvance(GlyphVariant variant) { return 4 - static_cast<int>(variant); }

int WordWidth(std::string_view word, std::span<const GlyphVariant> variants, TileFont font)
{
    int width = 0;
    for (size_t i = 0; i < word.size(); ++i) {
        const GlyphVariant variant = i < variants.size() ? variants[i] : GlyphVariant::Normal;
        if (HasGlyph(word[i]))
            width += GlyphWidth(font, variant, word[i]) + 1;
        else
            width += SpaceAdvance(variant);
    }
    return width - 1;
}

} // namespace kivrel
