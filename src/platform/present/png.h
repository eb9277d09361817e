// PNG files: indexed screenshots out, any PNG in.
//
// Every operation answers false with a one-line reason in `error` when it fails. A write goes
// through a temporary file beside the target (see replace_file.h): a failed one leaves whatever
// file was there as it was, and a target that is not a regular file is refused.
#pragma once

#include "platform/graphics.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kivrel {

// Writes an 8-bit palette PNG whose pixel values are the given colour indices (0..15, one byte a
// pixel, rows top first) with a 16-entry palette.
bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
    const Rgb palette[16], std::string& error);

// Reads any PNG (palette, grey, RGB, with or without alpha, any bit depth, interlaced or not)
// as 8-bit RGBA, four bytes a pixel, rows top first. Sample values are taken as stored: no gamma
// or colour-space conversion, 16-bit samples keep their high byte, and a pixel without alpha
// gets 255.
bool ReadPngRgba(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
    std::string& error);

// Reads a palette PNG as its indices (one byte a pixel, low bit depths unpacked) and its palette.
// Fails for any other colour type.
bool ReadIndexedPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& indices,
    std::vector<Rgb>& palette, std::string& error);

} // namespace kivrel
