// The help file: counted pages of plain text, read one page at a time as they are shown.
//
//   first line          P, the number of pages
//   for each page       L, the number of its lines, then those L lines
//
// A count is the first word after blanks and line ends; the rest of its line is ignored. When
// the first of a page's lines begins with "!", it is the page's title: its second character
// gives the colour (the character's code - 64, taken modulo 16, so "@" is 0, "A" 1 .. "O" 15),
// the rest of the line is the text. All other lines make one paragraph, each followed by one
// blank unless the text is empty or already ends with one. Lines end with CR LF, CR or a LF
// alone; a byte 26 ends the file; a line's characters past the 255th are skipped.
//
// The file is the user's to edit, so nothing in it may stop the program: a count that is not a
// number, a missing count, a page count below 1 or a line count below 0 answer
// kHelpFileDamaged, and an over-long paragraph is cut. So does a file too large to be a help
// file, before anything of it is read.
#pragma once

#include "platform/dos.h"

#include <string>

namespace kivrel {

// A page's paragraph, with its blanks and the end marker after it, holds at most this many
// characters; the rest of the page is cut.
constexpr int kHelpParagraphLimit = 1000;

// What a reading answers for a file that does not follow the format (DOS's "invalid numeric
// format", which a count that is not a number gives).
constexpr DosCode kHelpFileDamaged = kInvalidNumericFormat;

struct HelpPage {
    std::string title; // empty when the page has none
    int titleColour = 0;
    // The joined lines, without the end marker: at most kHelpParagraphLimit - 1 characters.
    std::string paragraph;
};

// The largest help file read: the program's own is a few kilobytes. A larger file is no help
// file, and reading it line by line for a page could take minutes.
constexpr long kHelpFileLimit = 1L << 20;

// Opens the file with Linux line ends accepted too; answers the DOS result code, and
// kHelpFileDamaged (the file closed again) for one larger than kHelpFileLimit.
DosResult OpenHelpText(TextFile& file, const std::string& path);
// Reads P, the count on the file's first line.
DosResult ReadHelpPageCount(TextFile& file, int& pages);
// Reads the next page: its count and its lines.
DosResult ReadHelpPage(TextFile& file, HelpPage& page);
// Reads past the next page.
DosResult SkipHelpPage(TextFile& file);

} // namespace kivrel
