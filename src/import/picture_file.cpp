#include "import/picture_file.h"

#include "import/pcx.h"
#include "platform/dos.h"
#include "platform/graphics.h"

#include <algorithm>

namespace kivrel {

PictureFile ReadPictureFile(const std::string& fileName)
{
    PictureFile picture;
    ByteFile file;
    if (const int error = file.Reset(PcxFileName(fileName)); error != 0) {
        picture.dosError = error;
        return picture;
    }
    // The PCX reader's share first; only a PNG goes on to its end.
    picture.bytes.resize(kPcxMaxFileBytes);
    int actual = 0;
    int readError = file.BlockRead(picture.bytes.data(), kPcxMaxFileBytes, actual);
    picture.bytes.resize(size_t(actual));
    picture.png = HasPngSignature(picture.bytes.data(), picture.bytes.size());
    if (readError == 0 && picture.png && actual == kPcxMaxFileBytes) {
        // One chunk past the limit is enough to know the file is too long.
        constexpr int kChunk = 1 << 20;
        // Room for the whole file and the chunk that finds its end, at once: growing by
        // doubling would copy a big picture's bytes over and over and, at its last step, hold
        // nearly twice them. The size is only a hint; the reads say where the file ends.
        long size = 0;
        if (file.FileSize(size) == 0 && size > 0)
            picture.bytes.reserve(std::min(size_t(size), size_t(kPictureMaxPngBytes)) + kChunk);
        do {
            const size_t had = picture.bytes.size();
            picture.bytes.resize(had + kChunk);
            readError = file.BlockRead(picture.bytes.data() + had, kChunk, actual);
            picture.bytes.resize(had + size_t(actual));
        } while (readError == 0 && actual == kChunk
            && picture.bytes.size() <= size_t(kPictureMaxPngBytes));
        picture.tooLong = picture.bytes.size() > size_t(kPictureMaxPngBytes);
    }
    const int closeError = file.Close();
    if (readError != 0 || closeError != 0) {
        picture = PictureFile {};
        picture.dosError = readError != 0 ? readError : closeError;
    }
    return picture;
}

} // namespace kivrel
