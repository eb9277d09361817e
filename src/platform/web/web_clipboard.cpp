// The browser's clipboard for pictures, through its asynchronous clipboard API (image/png).
//
// A browser tells no page when another program takes the clipboard. A picture is taken as
// newer than the program's own whenever the clipboard holds one: after a copy that reached the
// clipboard it is the program's own picture, decoded to the very same colours. Only when the
// program's copy could not be written (no permission) is the picture that stood there then
// remembered, and not taken for newer while it stays.
#include "platform/graphics.h"
#include "platform/web/browser.h"

#include <emscripten.h>

#include <cstdlib>

namespace kivrel {

namespace {

    // Draws the indices in the palette's colours (RGB triples) and writes the PNG the browser
    // makes of them to the clipboard. Answers 1 when it was written.
    // clang-format off
    EM_ASYNC_JS(int, WriteClipboardPicture,
        (const uint8_t* indices, int width, int height, const uint8_t* rgb), {
        const canvas = document.createElement("canvas");
        canvas.width = width;
        canvas.height = height;
        const context = canvas.getContext("2d");
        const image = context.createImageData(width, height);
        for (let i = 0; i < width * height; ++i) {
            const colour = HEAPU8[indices + i] & 15;
            image.data[4 * i] = HEAPU8[rgb + 3 * colour];
            image.data[4 * i + 1] = HEAPU8[rgb + 3 * colour + 1];
            image.data[4 * i + 2] = HEAPU8[rgb + 3 * colour + 2];
            image.data[4 * i + 3] = 255;
        }
        context.putImageData(image, 0, 0);
        const readPicture = async () => {
            for (const item of await navigator.clipboard.read())
                if (item.types.includes("image/png"))
                    return new Uint8Array(await (await item.getType("image/png")).arrayBuffer());
            return null;
        };
        try {
            const blob = await new Promise(resolve => canvas.toBlob(resolve, "image/png"));
            await navigator.clipboard.write([new ClipboardItem({ "image/png": blob })]);
            Module.kivrelStaleClipboard = undefined;
            return 1;
        } catch (error) {
            // What stands there now is older than the program's piece.
            try {
                Module.kivrelStaleClipboard = await readPicture();
            } catch (ignored) {
                Module.kivrelStaleClipboard = null;
            }
            return 0;
        }
    });
    // clang-format on

    // The PNG on the clipboard, unless it is the one that stood there when a copy failed: its
    // bytes in memory the program frees, their count in *size; 0 when there is none.
    // clang-format off
    EM_ASYNC_JS(uint8_t*, ReadClipboardPicture, (int* size), {
        let bytes = null;
        try {
            for (const item of await navigator.clipboard.read())
                if (item.types.includes("image/png")) {
                    bytes = new Uint8Array(await (await item.getType("image/png")).arrayBuffer());
                    break;
                }
        } catch (error) {
            return 0;
        }
        const stale = Module.kivrelStaleClipboard;
        if (!bytes || bytes.length == 0
            || (stale && stale.length == bytes.length && stale.every((b, i) => b == bytes[i])))
            return 0;
        const copy = _malloc(bytes.length);
        HEAPU8.set(bytes, copy);
        HEAP32[size >> 2] = bytes.length;
        return copy;
    });
    // clang-format on

} // namespace

void OfferBrowserClipboard(const ClipboardPicture& picture)
{
    uint8_t rgb[16 * 3];
    for (int i = 0; i < 16; ++i) {
        const Rgb colour = EgaValueToRgb(GetPaletteValue(i));
        rgb[3 * i] = colour.r;
        rgb[3 * i + 1] = colour.g;
        rgb[3 * i + 2] = colour.b;
    }
    WriteClipboardPicture(picture.indices.data(), picture.width, picture.height, rgb);
}

bool NewerBrowserClipboardPicture(std::vector<uint8_t>& png)
{
    int size = 0;
    uint8_t* bytes = ReadClipboardPicture(&size);
    if (bytes == nullptr)
        return false;
    png.assign(bytes, bytes + size);
    std::free(bytes);
    return true;
}

} // namespace kivrel
