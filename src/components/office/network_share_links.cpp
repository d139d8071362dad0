#include "components/office/network_share_links.h"

#include "components/office/docx_text_reader.h"
#include "util/utf8_path.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <vector>

namespace hexia::office {

namespace {

// Parts and files larger than this are not searched: no document's field
// codes or relationships come near it, and a bomb is not inflated for them.
constexpr zip_uint64_t MaxSearched = 64u * 1024u * 1024u;

// How far after a field's name its path is looked for.
constexpr std::size_t FieldReach = 600;

const char* const FetchingFields[] = {"INCLUDEPICTURE", "INCLUDETEXT", "LINK", "IMPORT", "DDEAUTO", "DDE"};

std::string Upper(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

// The text of a field code without the markup between its pieces, with the
// entities that can stand in a path read as their characters.
std::string WithoutMarkup(std::string_view xml) {
    std::string text;
    bool inTag = false;
    for (char c : xml) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            text += c;
    }
    for (const auto& [entity, character] : {std::pair<std::string, std::string>{"&quot;", "\""},
                                            {"&apos;", "'"},
                                            {"&lt;", "<"},
                                            {"&gt;", ">"},
                                            {"&amp;", "&"}}) {
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at))
            text.replace(at, entity.size(), character);
    }
    return text;
}

// The codes of a part's simple fields (w:fldSimple's w:instr), each on a line.
std::string SimpleFieldCodes(std::string_view xml) {
    std::string codes;
    const std::string_view key = " w:instr=\"";
    for (std::size_t at = xml.find(key); at != std::string_view::npos; at = xml.find(key, at + 1)) {
        const std::size_t start = at + key.size();
        const std::size_t end = xml.find('"', start);
        if (end == std::string_view::npos)
            break;
        codes += "\n" + WithoutMarkup(xml.substr(start, end - start));
    }
    return codes;
}

// The first `count` arguments of a field code that follows its name (LINK
// and DDE name a program before the file): quoted paths or bare words, with
// the code's escaped backslashes read as one. RTF doubles them once more; a
// share then still starts with two.
std::vector<std::string> Arguments(std::string_view code, int count) {
    std::vector<std::string> arguments;
    std::size_t at = 0;
    while (static_cast<int>(arguments.size()) < count) {
        at = code.find_first_not_of(" \t\r\n", at);
        if (at == std::string_view::npos)
            break;
        std::size_t end;
        std::string raw;
        if (code[at] == '"') {
            end = code.find('"', at + 1);
            raw = std::string(code.substr(at + 1, end == std::string_view::npos ? end : end - at - 1));
            end = end == std::string_view::npos ? code.size() : end + 1;
        } else {
            end = std::min(code.find_first_of(" \t\r\n\"", at), code.size());
            raw = std::string(code.substr(at, end - at));
        }
        std::string path;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            path += raw[i];
            if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '\\')
                ++i;
        }
        arguments.push_back(path);
        at = end;
    }
    return arguments;
}

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The bytes of a file read as UTF-16LE text, each character that is not
// ASCII given as '?': field codes are ASCII.
std::string NarrowedUtf16(std::string_view bytes, std::size_t offset) {
    std::string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = offset; i + 1 < bytes.size(); i += 2)
        text += bytes[i + 1] == 0 && static_cast<unsigned char>(bytes[i]) < 0x80 ? bytes[i] : '?';
    return text;
}

bool ReadEntry(zip_t* archive, zip_uint64_t index, std::string& data) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        stat.size > MaxSearched)
        return false;
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file)
        return false;
    data.assign(stat.size, '\0');
    const zip_int64_t got = stat.size == 0 ? 0 : zip_fread(file, data.data(), stat.size);
    zip_fclose(file);
    return got == static_cast<zip_int64_t>(stat.size);
}

std::string Attribute(std::string_view element, std::string_view name) {
    const std::string key = " " + std::string(name) + "=";
    const std::size_t at = element.find(key);
    if (at == std::string_view::npos || at + key.size() >= element.size())
        return {};
    const char quote = element[at + key.size()];
    const std::size_t end = element.find(quote, at + key.size() + 1);
    if (end == std::string_view::npos)
        return {};
    return WithoutMarkup(element.substr(at + key.size() + 1, end - at - key.size() - 1));
}

// A relationships part with a linked target (not a hyperlink, which nothing
// opens by itself) on a share.
bool RelationshipsLinkToShare(std::string_view part) {
    for (std::size_t at = part.find("<Relationship "); at != std::string_view::npos;
         at = part.find("<Relationship ", at + 1)) {
        const std::size_t end = part.find('>', at);
        const std::string_view element = part.substr(at, end == std::string_view::npos ? end : end - at);
        const std::string type = Attribute(element, "Type");
        const bool hyperlink = type.size() >= 10 && type.compare(type.size() - 10, 10, "/hyperlink") == 0;
        if (!hyperlink && Attribute(element, "TargetMode") == "External" &&
            NamesNetworkShare(Attribute(element, "Target")))
            return true;
    }
    return false;
}

bool PackageLinksToShare(const std::string& path) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive)
        return false; // not a package any office would open as one
    bool found = false;
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < entries && !found; ++index) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(index), 0);
        const std::string entry = name ? Upper(name) : "";
        const bool rels = entry.size() > 5 && entry.compare(entry.size() - 5, 5, ".RELS") == 0;
        const bool xml = entry.size() > 4 && entry.compare(entry.size() - 4, 4, ".XML") == 0;
        std::string data;
        if ((rels || xml) && ReadEntry(archive, static_cast<zip_uint64_t>(index), data))
            found = rels ? RelationshipsLinkToShare(data) : FieldNamesNetworkShare(data, true);
    }
    zip_discard(archive);
    return found;
}

} // namespace

bool NamesNetworkShare(std::string_view target) {
    std::string path(target);
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::size_t start = path.find_first_not_of(" \t");
    path.erase(0, start == std::string::npos ? path.size() : start);
    const bool fileUrl = Upper(path.substr(0, 5)) == "FILE:";
    if (fileUrl)
        path.erase(0, 5);
    const std::size_t slashes = std::min(path.find_first_not_of('/'), path.size());
    // file:///C:/x is a local file; file://host/x and file:////host/x are not,
    // nor is //host/x.
    return slashes >= 2 && !(fileUrl && slashes == 3) && slashes < path.size();
}

bool FieldNamesNetworkShare(std::string_view text, bool markup) {
    // Word reads a code cut into runs as one: the markup goes first. A
    // simple field keeps its code in an attribute, which goes with it.
    std::string plain = markup ? WithoutMarkup(text) : std::string(text);
    if (markup)
        plain += SimpleFieldCodes(text);
    const std::string upper = Upper(plain);
    for (const char* field : FetchingFields) {
        const std::string name = field;
        for (std::size_t at = upper.find(name); at != std::string::npos; at = upper.find(name, at + 1)) {
            // A field's name stands alone: not a part of another word.
            if ((at > 0 && IsNameChar(upper[at - 1])) ||
                (at + name.size() < upper.size() && IsNameChar(upper[at + name.size()])))
                continue;
            for (const std::string& argument :
                 Arguments(std::string_view(plain).substr(at + name.size(), FieldReach), 3))
                if (NamesNetworkShare(argument))
                    return true;
        }
    }
    return false;
}

bool DocumentLinksToNetworkShare(const std::string& path) {
    if (LooksLikeZipPackage(path))
        return PackageLinksToShare(path);
    std::error_code error;
    const auto size = std::filesystem::file_size(PathFromUtf8(path), error);
    if (error)
        return false;
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    std::string bytes(static_cast<std::size_t>(std::min<std::uintmax_t>(size, MaxSearched)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return FieldNamesNetworkShare(bytes, false) || FieldNamesNetworkShare(NarrowedUtf16(bytes, 0), false) ||
           FieldNamesNetworkShare(NarrowedUtf16(bytes, 1), false);
}

} // namespace hexia::office
