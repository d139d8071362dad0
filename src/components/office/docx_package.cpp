#include "components/office/docx_package.h"

#include "components/office/docx_text_reader.h"
#include "util/paths.h"

#include <zip.h>

#include <algorithm>
#include <cstring>

namespace hexia::office {

namespace {

constexpr std::string_view RelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Key(std::string_view normalised) {
    std::string key(normalised);
    std::transform(key.begin(), key.end(), key.begin(), LowerAscii);
    return key;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = LowerAscii(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string PercentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// True when the XML declares a document type or an entity anywhere: such a
// part is refused outright rather than parsed with its declarations skipped.
bool DeclaresDtd(std::string_view xml) {
    return xml.find("<!DOCTYPE") != std::string_view::npos ||
           xml.find("<!ENTITY") != std::string_view::npos || xml.find("<!doctype") != std::string_view::npos;
}

} // namespace

std::uint64_t XmlParseCost(std::string_view xml) {
    std::uint64_t tags = 0;
    std::uint64_t attributes = 0;
    for (const char c : xml) {
        tags += c == '<';
        attributes += c == '=';
    }
    return xml.size() + tags * (2 * 64 + 32) + attributes * 40;
}

bool ParseUntrustedXml(std::string_view xml, pugi::xml_document& document) {
    document.reset();
    if (DeclaresDtd(xml))
        return false;
    // parse_doctype is left out: a DTD is never even kept, let alone used;
    // pugixml expands no entity but the five predefined ones and character
    // references.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata;
    return static_cast<bool>(document.load_buffer(xml.data(), xml.size(), options, pugi::encoding_auto));
}

std::string NormalisePartName(std::string_view name) {
    std::vector<std::string> segments;
    std::string segment;
    const auto close = [&]() -> bool {
        if (segment == "..") {
            if (segments.empty())
                return false;
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            if (segment.find(':') != std::string::npos || segment.find('\0') != std::string::npos)
                return false;
            segments.push_back(segment);
        }
        segment.clear();
        return true;
    };
    for (const char c : name) {
        if (c == '/' || c == '\\') {
            if (!close())
                return {};
        } else {
            segment += c;
        }
    }
    if (!close() || segments.empty())
        return {};
    std::string normalised;
    for (const std::string& piece : segments) {
        if (!normalised.empty())
            normalised += '/';
        normalised += piece;
    }
    return normalised;
}

std::string ResolveTargetPart(std::string_view sourcePart, std::string_view target) {
    const std::string decoded = PercentDecoded(target);
    if (decoded.empty())
        return {};
    // A URI with a scheme ("file:", "http:") is no part of this package.
    if (const std::size_t colon = decoded.find(':'); colon != std::string::npos && decoded.find('/') > colon)
        return {};
    if (decoded.front() == '/')
        return NormalisePartName(decoded);
    const std::size_t slash = sourcePart.rfind('/');
    const std::string folder =
        slash == std::string_view::npos ? "" : std::string(sourcePart.substr(0, slash + 1));
    return NormalisePartName(folder + decoded);
}

std::string RelationshipsPartName(std::string_view part) {
    const std::size_t slash = part.rfind('/');
    if (slash == std::string_view::npos)
        return "_rels/" + std::string(part) + ".rels";
    return std::string(part.substr(0, slash)) + "/_rels/" + std::string(part.substr(slash + 1)) + ".rels";
}

std::string_view RelationshipKind(std::string_view type) {
    const std::size_t slash = type.rfind('/');
    return slash == std::string_view::npos ? type : type.substr(slash + 1);
}

DocxPackage::~DocxPackage() {
    if (archive_)
        zip_discard(archive_);
}

OfficeStatus DocxPackage::Open(const std::string& path) {
    int error = 0;
    archive_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (archive_ == nullptr)
        return OfficeStatus::BadArgument;
    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > MaxPackageEntries)
        return OfficeStatus::BadArgument;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0);
        if (name == nullptr)
            continue;
        const std::string_view raw(name);
        // Folders, and names that would leave the package, are not parts.
        if (raw.empty() || raw.back() == '/')
            continue;
        const std::string normalised = NormalisePartName(raw);
        if (!normalised.empty())
            indexByKey_.emplace(Key(normalised), static_cast<std::uint64_t>(i));
    }
    return OfficeStatus::Ok;
}

bool DocxPackage::Has(const std::string& part) const {
    return indexByKey_.count(Key(part)) > 0;
}

std::string DocxPackage::EntryName(const std::string& part) const {
    const auto found = indexByKey_.find(Key(part));
    if (found == indexByKey_.end())
        return {};
    const char* name = zip_get_name(archive_, found->second, 0);
    return name ? NormalisePartName(name) : std::string();
}

std::vector<std::string> DocxPackage::PartNames() const {
    std::vector<std::string> names;
    names.reserve(indexByKey_.size());
    for (const auto& [key, index] : indexByKey_) {
        const char* name = zip_get_name(archive_, index, 0);
        if (name)
            names.push_back(NormalisePartName(name));
    }
    return names;
}

std::uint64_t DocxPackage::DeclaredSize(const std::string& part) const {
    const auto found = indexByKey_.find(Key(part));
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (found == indexByKey_.end() || zip_stat_index(archive_, found->second, 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE))
        return 0;
    return stat.size;
}

OfficeStatus DocxPackage::Read(const std::string& part, std::string& data) {
    data.clear();
    const auto found = indexByKey_.find(Key(part));
    if (found == indexByKey_.end())
        return OfficeStatus::BadArgument;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, found->second, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return OfficeStatus::BadArgument;
    if (stat.size > MaxPartSize || inflated_ + stat.size > MaxPackageInflated)
        return OfficeStatus::TooLarge;
    zip_file_t* file = zip_fopen_index(archive_, found->second, 0);
    if (file == nullptr)
        return OfficeStatus::BadArgument;
    // The read stops at the size the package gives, so a false size cannot
    // make it inflate more.
    data.assign(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t got = stat.size == 0 ? 0 : zip_fread(file, data.data(), stat.size);
    zip_fclose(file);
    inflated_ += stat.size;
    if (got != static_cast<zip_int64_t>(stat.size)) {
        data.clear();
        return OfficeStatus::BadArgument;
    }
    return OfficeStatus::Ok;
}

OfficeStatus DocxPackage::ReadXml(const std::string& part, pugi::xml_document& document) {
    std::string data;
    const OfficeStatus read = Read(part, data);
    if (read != OfficeStatus::Ok)
        return read;
    if (XmlParseCost(data) > MaxParseCost)
        return OfficeStatus::TooLarge;
    return ParseUntrustedXml(data, document) ? OfficeStatus::Ok : OfficeStatus::BadArgument;
}

OfficeStatus DocxPackage::Relationships(const std::string& part,
                                        std::vector<PackageRelationship>& relationships) {
    relationships.clear();
    const std::string relsPart = part.empty() ? "_rels/.rels" : RelationshipsPartName(part);
    if (!Has(relsPart))
        return OfficeStatus::Ok;
    pugi::xml_document xml;
    const OfficeStatus read = ReadXml(relsPart, xml);
    if (read != OfficeStatus::Ok)
        return read;
    const pugi::xml_node root = xml.document_element();
    if (std::string_view(root.attribute("xmlns").value()) != RelationshipsNamespace)
        return OfficeStatus::BadArgument;
    for (const pugi::xml_node node : root.children("Relationship")) {
        PackageRelationship relationship;
        relationship.id = node.attribute("Id").value();
        relationship.type = node.attribute("Type").value();
        relationship.target = node.attribute("Target").value();
        relationship.external = std::string_view(node.attribute("TargetMode").value()) == "External";
        if (!relationship.external)
            relationship.targetPart = ResolveTargetPart(part, relationship.target);
        relationships.push_back(std::move(relationship));
    }
    return OfficeStatus::Ok;
}

std::string DocxPackage::MainPartName() {
    std::vector<PackageRelationship> relationships;
    if (Relationships("", relationships) == OfficeStatus::Ok)
        for (const PackageRelationship& relationship : relationships)
            if (RelationshipKind(relationship.type) == "officeDocument" && !relationship.targetPart.empty() &&
                Has(relationship.targetPart))
                return EntryName(relationship.targetPart);
    return Has("word/document.xml") ? EntryName("word/document.xml") : std::string();
}

bool DeflatesWell(std::string_view part) {
    for (const std::string_view extension : {".png", ".jpg", ".jpeg", ".jpe", ".gif"})
        if (HasExtension(part, extension, PathStyle::Posix))
            return false;
    return true;
}

std::string SerialisedXml(const pugi::xml_document& document) {
    struct StringWriter : pugi::xml_writer {
        std::string text;
        void write(const void* data, std::size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
    } writer;
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.text;
}

std::string BuildPackage(const std::vector<PackagePart>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer == nullptr)
        return {};
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip_source_free(buffer);
        zip_error_fini(&error);
        return {};
    }
    // The buffer outlives the archive, which writes into it on close.
    zip_source_keep(buffer);
    bool ok = true;
    for (const PackagePart& part : parts) {
        zip_source_t* data = zip_source_buffer(archive, part.data.data(), part.data.size(), 0);
        const zip_int64_t index =
            data ? zip_file_add(archive, part.name.c_str(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            if (data)
                zip_source_free(data);
            ok = false;
            break;
        }
        // The fastest level: a book's parts are small, and a batch should not
        // wait on squeezing out the last few per cent.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 part.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, part.deflate ? 1 : 0);
        // A fixed time keeps a book's file the same from run to run.
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), 1767225600, 0);
    }
    if (!ok || zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(buffer);
        zip_error_fini(&error);
        return {};
    }
    std::string bytes;
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        if (size > 0) {
            bytes.assign(static_cast<std::size_t>(size), '\0');
            if (zip_source_read(buffer, bytes.data(), static_cast<zip_uint64_t>(size)) != size)
                bytes.clear();
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

} // namespace hexia::office
