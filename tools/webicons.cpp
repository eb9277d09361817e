// Build-time generator of the web page's icons, built by the browser build and run by node: the
// PNGs its manifest names and the scalable SVG, all from the program's own icon drawing, as the
// desktop's installed icons are.
//
//   node kivrel_webicons.js OUTDIR    writes OUTDIR/kivrel.svg and OUTDIR/icon-<N>.png
#include "platform/present/icon.h"

#include <emscripten.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr int kSizes[] = { 192, 256 };

// Writes RGBA pixels as a PNG file, compressed by node's own zlib. Answers 0, or -1.
// clang-format off
EM_JS(int, WriteRgbaPng, (const char* path, int size, const uint8_t* rgba), {
    const zlib = require("zlib");
    const fs = require("fs");
    const table = [];
    for (let n = 0; n < 256; n++) {
        let c = n;
        for (let k = 0; k < 8; k++)
            c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
        table.push(c >>> 0);
    }
    const crc = bytes => {
        let c = 0xFFFFFFFF;
        for (const b of bytes)
            c = table[(c ^ b) & 0xFF] ^ (c >>> 8);
        return (c ^ 0xFFFFFFFF) >>> 0;
    };
    const chunk = (type, data) => {
        const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
        const out = Buffer.alloc(body.length + 8);
        out.writeUInt32BE(data.length, 0);
        body.copy(out, 4);
        out.writeUInt32BE(crc(body), body.length + 4);
        return out;
    };
    const header = Buffer.alloc(13);
    header.writeUInt32BE(size, 0);
    header.writeUInt32BE(size, 4);
    header.set([8, 6, 0, 0, 0], 8); // 8 bits, RGBA
    const raw = Buffer.alloc(size * (size * 4 + 1));
    for (let y = 0; y < size; y++)
        Buffer.from(HEAPU8.subarray(rgba + y * size * 4, rgba + (y + 1) * size * 4))
            .copy(raw, y * (size * 4 + 1) + 1);
    const png = Buffer.concat([Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]),
        chunk("IHDR", header), chunk("IDAT", zlib.deflateSync(raw, { level: 9 })),
        chunk("IEND", Buffer.alloc(0))]);
    try {
        fs.writeFileSync(UTF8ToString(path), png);
        return 0;
    } catch (e) {
        return -1;
    }
});
// clang-format on

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kivrel_webicons OUTDIR\n");
        return 2;
    }
    const std::string out = argv[1];
    for (const int size : kSizes) {
        const std::string path = out + "/icon-" + std::to_string(size) + ".png";
        const std::vector<uint8_t> rgba = kivrel::DrawIconRgba(size);
        if (WriteRgbaPng(path.c_str(), size, rgba.data()) != 0) {
            std::fprintf(stderr, "kivrel_webicons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::ofstream svg(out + "/kivrel.svg", std::ios::binary);
    svg << kivrel::IconSvg();
    if (!svg.flush()) {
        std::fprintf(stderr, "kivrel_webicons: cannot write %s/kivrel.svg\n", out.c_str());
        return 1;
    }
    return 0;
}
