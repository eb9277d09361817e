// A picture's one way into the editor: a file named by P or dropped on the window, or a PNG
// another program put on the clipboard, read whatever its format and handed back as one picture
// of the editor's colour indices, so that the shell and the editing commands draw it and take
// pieces of it without knowing the format.
//
// A PNG's colours are matched to the nearest of the 16 (tileset/colour_match.h, as kivrel-til's
// sheets are); a PCX comes as the page the DOS program showed it on: 640 x 350 indices, the
// picture at its top-left corner, black around it.
#pragma once

#include "platform/dos_codes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kivrel {

enum class PictureProblem {
    None,
    DiskError, // the file could not be opened or read: `dosError` says why
    UnreadablePng, // begins as a PNG, but is damaged, too large, or of no size the reader takes
    NotPlanar16Pcx, // a PCX whose header describes no 16-colour planar picture
    NoPicture, // a PCX of no more than its header
};

struct ImportedPicture {
    PictureProblem problem = PictureProblem::None;
    DosResult dosError;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices; // width x height colour indices 0..15, rows top first
    long moved = 0; // pixels that were not exactly one of the 16 colours
};

// The picture in the file, opened as the PCX reader opens it (".pcx" appended to a name without
// a '.'): a PNG when it begins with the PNG signature, whatever its name, else a PCX.
ImportedPicture ReadImportPicture(const std::string& fileName);

// A PNG held in memory (the clipboard's): None or UnreadablePng.
ImportedPicture DecodeImportPng(const uint8_t* data, size_t size);

} // namespace kivrel
