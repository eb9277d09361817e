#include "import/imported_picture.h"

#include "import/pcx.h"
#include "import/picture_file.h"
#include "tileset/colour_match.h"

#include <utility>

namespace kivrel {

namespace {

    ImportedPicture Refused(PictureProblem problem)
    {
        ImportedPicture picture;
        picture.problem = problem;
        return picture;
    }

    // The page the PCX reader shows a picture on, cleared first so that nothing of another
    // picture shows beside a smaller one.
    ImportedPicture PcxPage(const std::vector<uint8_t>& bytes)
    {
        // Too short to be looked at: no header to refuse, and nothing to show.
        if (bytes.size() <= size_t(kPcxHeaderBytes))
            return Refused(PictureProblem::NoPicture);
        ImportedPicture picture;
        picture.width = kPcxPageWidth;
        picture.height = kPcxPageHeight;
        picture.indices.assign(size_t(kPcxPagePixels), 0);
        if (DecodePcx(bytes.data(), bytes.size(), 0, 0, picture.indices.data())
            == PcxStatus::NotPlanar16)
            return Refused(PictureProblem::NotPlanar16Pcx);
        return picture;
    }

} // namespace

ImportedPicture DecodeImportPng(const uint8_t* data, size_t size)
{
    MatchedPicture matched;
    std::string error;
    if (!DecodeToEditorColours(data, size, matched, error))
        return Refused(PictureProblem::UnreadablePng);
    ImportedPicture picture;
    picture.width = matched.width;
    picture.height = matched.height;
    picture.indices = std::move(matched.indices);
    picture.moved = matched.moved;
    return picture;
}

ImportedPicture ReadImportPicture(const std::string& fileName)
{
    const PictureFile file = ReadPictureFile(fileName);
    if (file.dosError.Failed()) {
        ImportedPicture picture = Refused(PictureProblem::DiskError);
        picture.dosError = file.dosError;
        return picture;
    }
    if (!file.png)
        return PcxPage(file.bytes);
    if (file.tooLong)
        return Refused(PictureProblem::UnreadablePng);
    return DecodeImportPng(file.bytes.data(), file.bytes.size());
}

} // namespace kivrel
