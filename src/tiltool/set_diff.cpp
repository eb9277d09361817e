#include "tiltool/set_diff.h"

#include "tiltool/sheet.h"

#include <algorithm>

namespace kivrel {

namespace {

    constexpr uint8_t kMarked = 15;
    constexpr int kDiffSpacing = 4;

    TilOutcome Trouble(const std::string& message) { return TilOutcome { 2, message, "" }; }

} // namespace

TilOutcome DiffSets(const std::string& first, const std::string& second, const std::string& pngPath)
{
    SetFile a;
    SetFile b;
    std::string error;
    if (!ReadSet(first, a, error) || !ReadSet(second, b, error))
        return Trouble(error);
    if (!pngPath.empty()) {
        if (std::string problem = OutputIsInput(pngPath, { a.identity, b.identity });
            !problem.empty())
            return Trouble(problem);
    }
    const TileSetContents& left = a.contents;
    const TileSetContents& right = b.contents;
    std::string found;
    if (left.authorName != right.authorName) {
        const auto shown
            = [](const std::string& n) { return n.empty() ? "(none)" : "\"" + n + "\""; };
        found += "author: " + shown(left.authorName) + " / " + shown(right.authorName) + "\n";
    }
    std::vector<TilePixels> rows;
    TilePixels nothing;
    nothing.fill(kFillIndex); // transparent where a set holds no tile
    const int count = std::max(left.tileCount, right.tileCount);
    for (int position = 1; position <= count; ++position) {
        const std::string tile = "tile " + std::to_string(position) + ": ";
        if (position > right.tileCount || position > left.tileCount) {
            const std::string& holder = position > right.tileCount ? first : second;
            found += tile + "only in " + ShownArgument(holder) + "\n";
            const bool inLeft = position <= left.tileCount;
            TilePixels mark;
            mark.fill(kMarked);
            rows.push_back(inLeft ? TileOf(left, position, true) : nothing);
            rows.push_back(inLeft ? nothing : TileOf(right, position, true));
            rows.push_back(mark);
            continue;
        }
        const TilePixels l = TileOf(left, position, true);
        const TilePixels r = TileOf(right, position, true);
        TilePixels mark {};
        int apart = 0;
        for (size_t i = 0; i < l.size(); ++i) {
            if (l[i] != r[i]) {
                mark[i] = kMarked;
                ++apart;
            }
        }
        if (apart == 0)
            continue;
        found += tile + std::to_string(apart)
            + (apart == 1 ? " pixel differs\n" : " pixels differ\n");
        rows.insert(rows.end(), { l, r, mark });
    }
    TilOutcome outcome { found.empty() ? 0 : 1, "", found };
    if (!pngPath.empty() && !rows.empty()) {
        SheetLayout layout;
        layout.columns = 3;
        layout.spacing = kDiffSpacing;
        const SheetGeometry geometry = PlanSheet(int(rows.size()), layout);
        const TilOutcome written = WriteTilePicture(
            pngPath, geometry.width, geometry.height, ComposeSheet(rows, layout, geometry));
        if (written.status != 0)
            return Trouble(written.message);
    }
    return outcome;
}

} // namespace kivrel
