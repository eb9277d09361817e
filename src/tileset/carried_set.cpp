#include "tileset/carried_set.h"

#include "tileset/tilerecord.h"

namespace kivrel {

namespace {

    constexpr uint8_t kFormatVersion = 1;

    class Writer {
    public:
        void Byte(uint32_t value) { bytes.push_back(uint8_t(value)); }
        void Short(uint32_t value)
        {
            Byte(value >> 8);
            Byte(value);
        }
        void Long(uint32_t value)
        {
            Short(value >> 16);
            Short(value);
        }
        void Long64(uint64_t value)
        {
            Long(uint32_t(value >> 32));
            Long(uint32_t(value));
        }
        void Bytes(const std::vector<uint8_t>& more)
        {
            bytes.insert(bytes.end(), more.begin(), more.end());
        }
        std::vector<uint8_t> Take() { return std::move(bytes); }

    private:
        std::vector<uint8_t> bytes;
    };

    // Reads fields in order; once a field runs past the end, every later one reads 0 and ok()
    // is false.
    class Reader {
    public:
        explicit Reader(const std::vector<uint8_t>& from)
            : bytes(from)
        {
        }
        uint32_t Byte() { return Has(1) ? bytes[at++] : 0; }
        uint32_t Short()
        {
            const uint32_t high = Byte();
            return (high << 8) | Byte();
        }
        uint32_t Long()
        {
            const uint32_t high = Short();
            return (high << 16) | Short();
        }
        uint64_t Long64()
        {
            const uint64_t high = Long();
            return (high << 32) | Long();
        }
        bool Bytes(size_t count, std::vector<uint8_t>& out)
        {
            if (!Has(count))
                return false;
            out.assign(bytes.begin() + long(at), bytes.begin() + long(at + count));
            at += count;
            return true;
        }
        bool Ok() const { return ok; }
        bool AtEnd() const { return at == bytes.size(); }

    private:
        bool Has(size_t count)
        {
            if (ok && bytes.size() - at >= count)
                return true;
            ok = false;
            return false;
        }

        const std::vector<uint8_t>& bytes;
        size_t at = 0;
        bool ok = true;
    };

    constexpr uint64_t kFnvOffset = 0xCBF29CE484222325ull;
    constexpr uint64_t kFnvPrime = 0x100000001B3ull;

} // namespace

std::vector<uint8_t> EncodeCarriedSet(const CarriedSet& carried)
{
    Writer out;
    out.Byte(kFormatVersion);
    out.Long(uint32_t(carried.width));
    out.Long(uint32_t(carried.height));
    out.Long64(carried.pixelHash);
    out.Short(uint32_t(carried.columns));
    out.Short(uint32_t(carried.margin));
    out.Short(uint32_t(carried.spacing));
    out.Short(uint32_t(carried.scale));
    out.Byte(uint32_t(carried.positions.size()));
    for (const int position : carried.positions)
        out.Byte(uint32_t(position));
    out.Long(uint32_t(carried.set.size()));
    out.Bytes(carried.set);
    return out.Take();
}

bool DecodeCarriedSet(const std::vector<uint8_t>& data, CarriedSet& carried)
{
    Reader in(data);
    if (in.Byte() != kFormatVersion)
        return false;
    CarriedSet read;
    read.width = int(in.Long());
    read.height = int(in.Long());
    read.pixelHash = in.Long64();
    read.columns = int(in.Short());
    read.margin = int(in.Short());
    read.spacing = int(in.Short());
    read.scale = int(in.Short());
    const uint32_t count = in.Byte();
    for (uint32_t i = 0; i < count; ++i) {
        const int position = int(in.Byte());
        if (position < 1 || position > kMaxTiles)
            return false;
        read.positions.push_back(position);
    }
    const uint32_t length = in.Long();
    if (!in.Ok() || length > kCarriedSetMaxBytes || !in.Bytes(length, read.set) || !in.AtEnd())
        return false;
    if (read.width <= 0 || read.height <= 0 || read.scale < 1)
        return false;
    carried = std::move(read);
    return true;
}

uint64_t PixelHash(const std::vector<uint8_t>& rgba)
{
    uint64_t hash = kFnvOffset;
    for (size_t i = 0; i + 4 <= rgba.size(); i += 4) {
        const bool clear = rgba[i + 3] == 0;
        for (size_t k = 0; k < 4; ++k) {
            hash ^= clear ? 0 : rgba[i + k];
            hash *= kFnvPrime;
        }
    }
    return hash;
}

uint64_t PixelHash(const PngRgba& picture)
{
    std::vector<uint8_t> rgba(picture.samples.size());
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = uint8_t(picture.samples[i] >> 8);
    return PixelHash(rgba);
}

CarriedSetFound FindCarriedSet(const uint8_t* file, size_t size, const PngRgba& picture)
{
    const PngChunkScan scan = FindPngChunks(file, size, kCarriedSetChunk);
    CarriedSetFound found;
    if (scan.found.empty() && scan.damaged == 0)
        return found;
    found.state = CarriedSetState::Damaged;
    if (scan.found.size() != 1 || scan.damaged != 0
        || !DecodeCarriedSet(scan.found.front(), found.carried))
        return found;
    const CarriedSet& carried = found.carried;
    const bool same = carried.width == picture.width && carried.height == picture.height
        && carried.pixelHash == PixelHash(picture);
    found.state = same ? CarriedSetState::Intact : CarriedSetState::Changed;
    return found;
}

} // namespace kivrel
