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
    if (const DosResult error = file.Reset(PcxFileName(fileName)); error.Failed()) {
        picture.dosError = error;
        return picture;
    }
    // The PCX reader's share first; only a PNG goes on to its end.
    picture.bytes.resize(kPcxMaxFileBytes);
    int actual = 0;
    DosResult readError = file.BlockRead(picture.bytes.data(), kPcxMaxFileBytes, actual);
    picture.bytes.resize(size_t(actual));
    picture.png = HasPngSignature(picture.bytes.data(), picture.bytes.size());
    if (readError.Ok() && picture.png && actual == kPcxMaxFileBytes) {
        // One chunk past the limit is enough to know the file is too long.
        constexpr int kChunk = 1 << 20;
        // Room for the whole file and the chunk that finds its end, at once: growing by
        // doubling would copy a big picture's bytes over and over and, at its last step, hold
        // nearly twice them. The size is only a hint; the reads say where the file ends.
        long size = 0;
        if (file.FileSize(size).Ok() && size > 0)
            picture.bytes.reserve(std::min(size_t(size), size_t(kPictureMaxPngBytes)) + kChunk);
        do {
            const size_t had = picture.bytes.size();
            picture.bytes.resize(had + kChunk);
            readError = file.BlockRead(picture.bytes.data() + had, kChunk, actual);
            picture.bytes.resize(had + size_t(actual));
        } while (readError.Ok() && actual == kChunk
            && picture.bytes.size() <= size_t(kPictureMaxPngBytes));
        picture.tooLong = picture.bytes.size() > size_t(kPictureMaxPngBytes);
    }
    const DosResult closeError = file.Close();
    if (readError.Failed() || closeError.Failed()) {
        picture = PictureFile {};
        picture.dosError = readError.Failed() ? readError : closeError;
    }
    return picture;
}

bool IsPictureHead(const uint8_t* head, size_t length)
{
    return HasPngSignature(head, length) || LooksLikePcx(head, length);
}

DosResult ReadPictureHead(const std::string& name, uint8_t* head, int& length)
{
    length = 0;
    ByteFile file;
    DosResult result = file.Reset(name);
    if (result.Ok()) {
        result = file.BlockRead(head, kPictureHeadBytes, length);
        const DosResult closed = file.Close();
        if (result.Ok())
            result = closed;
    }
    return result;
}

namespace {

    // A whole file, when it can be read and is no larger than a picture the import can show.
    bool ReadWhole(const std::string& name, std::vector<uint8_t>& bytes)
    {
        constexpr size_t kMostBytes = size_t(kPictureMaxPngBytes);
        ByteFile file;
        if (file.Reset(name).Failed())
            return false;
        std::vector<uint8_t> chunk(size_t(1) << 16);
        int got = 0;
        DosResult result;
        while ((result = file.BlockRead(chunk.data(), int(chunk.size()), got)).Ok() && got > 0
            && bytes.size() <= kMostBytes)
            bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
        // Only read: the close can lose nothing.
        static_cast<void>(file.Close());
        return result.Ok() && bytes.size() <= kMostBytes;
    }

} // namespace

CarriedSetFound FindCarriedSetInFile(const std::string& name)
{
    std::vector<uint8_t> bytes;
    PngRgba picture;
    std::string error;
    if (!ReadWhole(name, bytes) || !HasPngSignature(bytes.data(), bytes.size())
        || !DecodePngRgba(bytes.data(), bytes.size(), name, picture, error))
        return {};
    return FindCarriedSet(bytes.data(), bytes.size(), picture);
}

} // namespace kivrel
