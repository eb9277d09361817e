#include "tiltool/tiled_uses.h"

#include "platform/hostfs.h"
#include "tiltool/files.h"
#include "tiltool/tiltool.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <map>

namespace kivrel {

namespace {

    // Tiled writes its tilesets' pictures at the top; a tileset of many tiles with their
    // properties can still be long.
    constexpr size_t kTilesetReadLimit = 8 << 20;

    using Fields = std::map<std::string, std::string>;

    std::optional<int> Number(const Fields& fields, const std::string& key)
    {
        const auto found = fields.find(key);
        if (found == fields.end())
            return std::nullopt;
        int value = 0;
        const std::string& text = found->second;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            return -1; // recorded, but as nothing a picture could match
        return value;
    }

    // `source` as the tileset at `tileset` finds it: beside itself.
    std::string Beside(const std::string& tileset, const std::string& source)
    {
        return (std::filesystem::path(tileset).parent_path() / source).string();
    }

    TiledImageUse Use(const std::string& tileset, const Fields& image, const Fields* sheet,
        const char* widthKey, const char* heightKey, const std::string& source)
    {
        TiledImageUse use;
        use.tileset = tileset;
        use.image = Beside(tileset, source);
        use.width = Number(image, widthKey);
        use.height = Number(image, heightKey);
        if (sheet != nullptr) {
            use.whole = true;
            use.tileWidth = Number(*sheet, "tilewidth");
            use.tileHeight = Number(*sheet, "tileheight");
            use.tileCount = Number(*sheet, "tilecount");
            use.margin = Number(*sheet, "margin").value_or(0);
            use.spacing = Number(*sheet, "spacing").value_or(0);
        }
        return use;
    }

    void AppendUtf8(std::string& text, uint32_t code)
    {
        if (code < 0x80) {
            text += char(code);
        } else if (code < 0x800) {
            text += char(0xC0 | code >> 6);
            text += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            text += char(0xE0 | code >> 12);
            text += char(0x80 | (code >> 6 & 0x3F));
            text += char(0x80 | (code & 0x3F));
        } else {
            text += char(0xF0 | code >> 18);
            text += char(0x80 | (code >> 12 & 0x3F));
            text += char(0x80 | (code >> 6 & 0x3F));
            text += char(0x80 | (code & 0x3F));
        }
    }

    // ---- XML: the tags' attributes, their entities decoded, comments left out.

    std::string XmlText(const std::string& raw)
    {
        static const std::pair<const char*, char> named[]
            = { { "amp", '&' }, { "lt", '<' }, { "gt", '>' }, { "quot", '"' }, { "apos", '\'' } };
        std::string text;
        for (size_t i = 0; i < raw.size(); ++i) {
            const size_t end = raw[i] == '&' ? raw.find(';', i) : std::string::npos;
            if (end == std::string::npos) {
                text += raw[i];
                continue;
            }
            const std::string entity = raw.substr(i + 1, end - i - 1);
            uint32_t code = 0;
            const bool hex = entity.size() > 2 && entity[0] == '#' && entity[1] == 'x';
            if (entity.size() > 1 && entity[0] == '#'
                && std::from_chars(entity.data() + (hex ? 2 : 1), entity.data() + entity.size(),
                       code, hex ? 16 : 10)
                        .ptr
                    == entity.data() + entity.size()) {
                AppendUtf8(text, code);
            } else {
                const auto found = std::find_if(std::begin(named), std::end(named),
                    [&](const auto& n) { return entity == n.first; });
                if (found == std::end(named)) {
                    text += raw[i];
                    continue;
                }
                text += found->second;
            }
            i = end;
        }
        return text;
    }

    // Where the next tag named `name` begins its attributes, from `from`; npos for none.
    size_t FindTag(const std::string& xml, const std::string& name, size_t from)
    {
        for (size_t at = xml.find("<" + name, from); at != std::string::npos;
             at = xml.find("<" + name, at + 1)) {
            const size_t after = at + 1 + name.size();
            if (after < xml.size()
                && (std::isspace(static_cast<unsigned char>(xml[after])) || xml[after] == '/'
                    || xml[after] == '>'))
                return after;
        }
        return std::string::npos;
    }

    Fields Attributes(const std::string& xml, size_t at)
    {
        Fields fields;
        while (at < xml.size() && xml[at] != '>') {
            if (std::isspace(static_cast<unsigned char>(xml[at])) || xml[at] == '/') {
                ++at;
                continue;
            }
            const size_t equals = xml.find_first_of("= \t\r\n/>", at);
            if (equals == std::string::npos || xml[equals] != '=')
                break;
            const std::string name = xml.substr(at, equals - at);
            const size_t open = xml.find_first_not_of(" \t\r\n", equals + 1);
            if (open == std::string::npos || (xml[open] != '"' && xml[open] != '\''))
                break;
            const size_t close = xml.find(xml[open], open + 1);
            if (close == std::string::npos)
                break;
            fields[name] = XmlText(xml.substr(open + 1, close - open - 1));
            at = close + 1;
        }
        return fields;
    }

    std::string WithoutComments(std::string xml)
    {
        for (size_t at = xml.find("<!--"); at != std::string::npos; at = xml.find("<!--", at)) {
            const size_t end = xml.find("-->", at + 4);
            xml.erase(at, end == std::string::npos ? std::string::npos : end + 3 - at);
        }
        return xml;
    }

    // ---- JSON: every object's members of plain values, in the order the objects close.

    struct JsonObject {
        Fields fields;
        int depth = 0; // 1 for the outermost object
    };

    // The string whose opening quote is at `at`; `at` moves past its closing quote.
    std::string JsonText(const std::string& json, size_t& at)
    {
        std::string text;
        for (++at; at < json.size() && json[at] != '"'; ++at) {
            if (json[at] != '\\' || at + 1 >= json.size()) {
                text += json[at];
                continue;
            }
            const char escaped = json[++at];
            static const std::string from = "bfnrt";
            static const std::string to = "\b\f\n\r\t";
            if (escaped == 'u' && at + 4 < json.size()) {
                uint32_t code = 0;
                std::from_chars(json.data() + at + 1, json.data() + at + 5, code, 16);
                at += 4;
                const bool high = code >= 0xD800 && code < 0xDC00;
                uint32_t low = 0;
                if (high && at + 6 < json.size() && json.compare(at + 1, 2, "\\u") == 0
                    && std::from_chars(json.data() + at + 3, json.data() + at + 7, low, 16).ptr
                        == json.data() + at + 7
                    && low >= 0xDC00 && low < 0xE000) {
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    at += 6;
                }
                AppendUtf8(text, code);
            } else if (const size_t k = from.find(escaped); k != std::string::npos) {
                text += to[k];
            } else {
                text += escaped;
            }
        }
        ++at;
        return text;
    }

    std::vector<JsonObject> JsonObjects(const std::string& json)
    {
        std::vector<JsonObject> closed;
        std::vector<JsonObject> open;
        std::string nesting; // '{' and '[' as they are open
        std::string key;
        size_t at = 0;
        while (at < json.size()) {
            const char c = json[at];
            if (c == '{' || c == '[') {
                nesting += c;
                if (c == '{')
                    open.push_back({ {}, int(std::count(nesting.begin(), nesting.end(), '{')) });
                key.clear();
                ++at;
            } else if (c == '}' || c == ']') {
                if (c == '}' && !open.empty()) {
                    closed.push_back(std::move(open.back()));
                    open.pop_back();
                }
                if (!nesting.empty())
                    nesting.pop_back();
                key.clear();
                ++at;
            } else if (c == '"') {
                std::string text = JsonText(json, at);
                const size_t next = json.find_first_not_of(" \t\r\n", at);
                const bool inObject = !nesting.empty() && nesting.back() == '{';
                if (inObject && next != std::string::npos && json[next] == ':') {
                    key = std::move(text);
                    at = next + 1;
                } else {
                    if (inObject && !key.empty() && !open.empty())
                        open.back().fields[key] = std::move(text);
                    key.clear();
                }
            } else if (std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == ':') {
                ++at;
            } else {
                const size_t end = std::min(json.find_first_of(",}] \t\r\n", at), json.size());
                if (!nesting.empty() && nesting.back() == '{' && !key.empty() && !open.empty())
                    open.back().fields[key] = json.substr(at, end - at);
                key.clear();
                at = end;
            }
        }
        return closed;
    }

    bool EndsWithFolded(const std::string& name, const std::string& end)
    {
        return name.size() >= end.size()
            && std::equal(end.rbegin(), end.rend(), name.rbegin(),
                [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    }

} // namespace

std::vector<TiledImageUse> TsxImageUses(const std::string& tileset, const std::string& text)
{
    const std::string xml = WithoutComments(text);
    std::vector<TiledImageUse> uses;
    const size_t start = FindTag(xml, "tileset", 0);
    if (start == std::string::npos)
        return uses;
    const Fields sheet = Attributes(xml, start);
    // A picture before any tile is the tileset's own; one inside a tile is that tile's.
    const size_t firstTile = FindTag(xml, "tile", start);
    for (size_t at = FindTag(xml, "image", start); at != std::string::npos;
         at = FindTag(xml, "image", at)) {
        const Fields image = Attributes(xml, at);
        const auto source = image.find("source");
        if (source == image.end())
            continue;
        const bool whole = at < firstTile && uses.empty();
        uses.push_back(
            Use(tileset, image, whole ? &sheet : nullptr, "width", "height", source->second));
    }
    return uses;
}

std::vector<TiledImageUse> TsjImageUses(const std::string& tileset, const std::string& json)
{
    std::vector<TiledImageUse> uses;
    for (const JsonObject& object : JsonObjects(json)) {
        const auto source = object.fields.find("image");
        if (source == object.fields.end())
            continue;
        const bool whole = object.depth == 1;
        uses.push_back(Use(tileset, object.fields, whole ? &object.fields : nullptr, "imagewidth",
            "imageheight", source->second));
    }
    return uses;
}

std::vector<TiledImageUse> TiledImageUses(const std::string& folder)
{
    std::vector<TiledImageUse> uses;
    std::vector<HostFolderEntry> entries;
    if (ListFolder(folder.empty() ? "." : folder, entries) != 0)
        return uses;
    for (const HostFolderEntry& entry : entries) {
        const std::string& name = entry.name;
        const bool xml = EndsWithFolded(name, ".tsx");
        if (!xml && !EndsWithFolded(name, ".tsj"))
            continue;
        std::string path = name;
        if (!folder.empty())
            path = folder.ends_with('/') ? folder + name : folder + "/" + name;
        std::string text;
        if (!ReadTextFile(path, kTilesetReadLimit, text))
            continue;
        const auto found = xml ? TsxImageUses(path, text) : TsjImageUses(path, text);
        uses.insert(uses.end(), found.begin(), found.end());
    }
    return uses;
}

bool UseFits(const TiledImageUse& use, const PictureShape& shape)
{
    const auto same = [](const std::optional<int>& recorded, int value) {
        return !recorded || *recorded == value;
    };
    if (!same(use.width, shape.width) || !same(use.height, shape.height))
        return false;
    return !use.whole
        || (same(use.tileWidth, shape.tileSide) && same(use.tileHeight, shape.tileSide)
            && same(use.tileCount, shape.tileCount) && use.margin == shape.margin
            && use.spacing == shape.spacing);
}

std::string BrokenTiledUse(const std::string& picture, const PictureShape& shape,
    const std::vector<TiledImageUse>& uses, const std::string& own)
{
    for (const TiledImageUse& use : uses) {
        if (UseFits(use, shape) || !SamePlace(use.image, picture)
            || (!own.empty() && SamePlace(use.tileset, own)))
            continue;
        return ShownArgument(picture) + ": the picture of the Tiled tileset "
            + ShownArgument(use.tileset) + ", which the new one would not fit; not replaced "
            + "(export under another name, or move that tileset away first)";
    }
    return "";
}

} // namespace kivrel
