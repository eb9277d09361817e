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

bool IsPictureHead(const uint8_t* head, size_t length)
{
    return HasPngSignature(head, length) || LooksLikePcx(head, length);
}

int ReadPictureHead(const std::string& name, uint8_t* head, int& length)
{
    length = 0;
    ByteFile file;
    int result = file.Reset(name);
    if (result == 0) {
        result = file.BlockRead(head, kPictureHeadBytes, length);
        const int closed = file.Close();
        if (result == 0)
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
        if (file.Reset(name) != 0)
            return false;
        std::vector<uint8_t> chunk(size_t(1) << 16);
        int got = 0;
        int result = 0;
        while ((result = file.BlockRead(chunk.data(), int(chunk.size()), got)) == 0 && got > 0
            && bytes.size() <= kMostBytes)
            bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
        file.Close();
        return result == 0 && bytes.size() <= kMostBytes;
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
