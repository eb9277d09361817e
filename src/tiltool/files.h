// kivrel-til's inputs and outputs: sets and pictures read only from regular files (a FIFO or
// a device is refused at once, never waited on), outputs that may never be one of the inputs,
// and every output written whole through a temporary file.
#pragma once

#include "platform/hostfs.h"
#include "platform/present/png.h"
#include "tileset/tilerecord.h"
#include "tiltool/tiltool.h"

#include <string>
#include <vector>

namespace kivrel {

TilOutcome Failed(const std::string& message);

// "path: reason" for a host file's error (platform/hostfs.h), the path shown escaped.
std::string SystemReason(const std::string& path, int error);

// A message from the platform names the path as given; it is shown escaped like any other.
std::string Reworded(const std::string& error, const std::string& path);

// Why a set update answered a DOS code, in words.
std::string SetUpdateReason(DosResult code);

// What the editor would read of a set: its first 33600 bytes (nothing beyond them is ever
// used, however long the file), its length, and which file it is.
struct SetFile {
    TileSetContents contents;
    FileIdentity identity;
};
bool ReadSet(const std::string& path, SetFile& set, std::string& error);

// A PNG input, whole, with which file it is.
bool ReadPicture(
    const std::string& path, PngRgba& picture, FileIdentity& identity, std::string& error);

// "" when `output` is none of the inputs (by device and inode, so a link or a second name of
// an input counts as that input); otherwise the line that refuses it.
std::string OutputIsInput(const std::string& output, const std::vector<FileIdentity>& inputs);

// Whether two names lead to one file, whether it exists yet or not.
bool SamePlace(const std::string& a, const std::string& b);

// The first `limit` bytes of a regular file (a FIFO is refused, never waited on); false when
// it cannot be read.
bool ReadTextFile(const std::string& path, size_t limit, std::string& text);

// Writes bytes whole through a temporary file; "" or one line.
std::string WriteWholeFile(const std::string& path, const std::string& bytes);

// Writes colour indices 0..15 as an indexed PNG in the editor's colours; index 16 is a 17th
// palette entry, fully transparent, for what lies between and around tiles.
TilOutcome WriteTilePicture(
    const std::string& path, int width, int height, const std::vector<uint8_t>& pixels);

// The same with PNG chunks of our own written after the picture's data.
TilOutcome WriteTilePicture(const std::string& path, int width, int height,
    const std::vector<uint8_t>& pixels, const std::vector<PngChunk>& chunks);
// The colours such a picture shows, R, G, B, A a pixel: the 17th entry fully transparent.
std::vector<uint8_t> TilePictureRgba(const std::vector<uint8_t>& pixels);

// A whole input file of at most `maxBytes` bytes (a regular file, as every input).
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, FileIdentity& identity,
    size_t maxBytes, std::string& error);

// The colour of the transparent 17th entry, used by no tile.
constexpr uint8_t kFillIndex = 16;
constexpr Rgb kFillColour { 0x80, 0x00, 0x80 };

// One tile's 1600 colour indices.
using TilePixels = std::array<uint8_t, kTileSide * kTileSide>;

// True when the set's first 21 bytes are a name as the editor writes it: printable text, then
// zero bytes.
bool HoldsAuthorName(const TileSetContents& set);

// Tile `position` (1..tileCount) as stored, or, with `asShown`, as the editor shows it: the
// name field of a named set black.
TilePixels TileOf(const TileSetContents& set, int position, bool asShown);

// "1 tile" or "3 tiles".
std::string TileCountText(int count);

} // namespace kivrel
