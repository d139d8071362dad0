// A DOCX package as a hostile file: parts read within limits, XML parsed
// without DTDs, relationships resolved only to parts inside the package; and a
// new package written from parts in memory.
#pragma once

#include "components/office/word.h"

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace hexia::office {

// What all parts read from one package may inflate to together. A patent
// application with its drawings comes to some tens of megabytes.
inline constexpr std::uint64_t MaxPackageInflated = 256u * 1024u * 1024u;

// Packages of more entries than this are not documents anyone wrote.
inline constexpr std::size_t MaxPackageEntries = 20000;

// What parsing `xml` with pugixml costs in memory, as an estimate from above:
// one node of 64 bytes per element and per text between tags, 40 bytes per
// attribute, and a walk's few pointers per open element.
std::uint64_t XmlParseCost(std::string_view xml);

// The most a part's parse may cost; past it the part is refused as too large.
inline constexpr std::uint64_t MaxParseCost = 448u * 1024u * 1024u;

// Parses XML from a package: a part that declares a DTD or an entity is
// refused, so nothing is ever expanded; whitespace-only text is kept. False
// when the XML is refused or does not parse.
bool ParseUntrustedXml(std::string_view xml, pugi::xml_document& document);

// A part name as the package's lookup key: no leading "/", "\" taken as "/",
// "." and ".." segments resolved. "" when the name is empty or would leave the
// package (a ".." above its root, a drive letter, an empty segment).
std::string NormalisePartName(std::string_view name);

// The part that a relationship's internal `target` names, seen from
// `sourcePart` ("" for the package's own relationships): percent-escapes
// decoded, relative to the source's folder unless it starts with "/". "" when
// it leaves the package.
std::string ResolveTargetPart(std::string_view sourcePart, std::string_view target);

// "word/_rels/document.xml.rels" for "word/document.xml"; "_rels/.rels" for "".
std::string RelationshipsPartName(std::string_view part);

struct PackageRelationship {
    std::string id;
    std::string type;
    std::string target;
    // TargetMode="External": kept as it is and never followed.
    bool external = false;
    // The internal target's part name (normalised, as a lookup key); "" for an
    // external one or one that would leave the package.
    std::string targetPart;
};

// The last segment of a relationship type: "image", "header", "styles".
std::string_view RelationshipKind(std::string_view type);

class DocxPackage {
public:
    DocxPackage() = default;
    ~DocxPackage();
    DocxPackage(const DocxPackage&) = delete;
    DocxPackage& operator=(const DocxPackage&) = delete;

    // BadArgument when the file is missing or no zip package (or holds more
    // than MaxPackageEntries entries). Entries whose names leave the package
    // are never read.
    OfficeStatus Open(const std::string& path);

    // Whether the package holds `part` (a normalised name; case is ignored, as
    // packages ignore it).
    bool Has(const std::string& part) const;
    // The part's name as the package spells it, "" when missing.
    std::string EntryName(const std::string& part) const;
    // Every part's normalised name.
    std::vector<std::string> PartNames() const;

    // The part's bytes. BadArgument when missing or unreadable; TooLarge when
    // it inflates past MaxPartSize, or all parts read so far past
    // MaxPackageInflated.
    OfficeStatus Read(const std::string& part, std::string& data);
    // Read and ParseUntrustedXml, with TooLarge past MaxParseCost.
    OfficeStatus ReadXml(const std::string& part, pugi::xml_document& document);

    // The relationships of `part` ("" for the package's own); none when it has
    // no relationships part. BadArgument when that part cannot be read.
    OfficeStatus Relationships(const std::string& part, std::vector<PackageRelationship>& relationships);

    // The main document part named by the package's relationships; "" when
    // there is none inside the package.
    std::string MainPartName();

    // The size that the package gives for the part's inflated bytes; 0 when missing.
    std::uint64_t DeclaredSize(const std::string& part) const;

private:
    ::zip* archive_ = nullptr;
    std::map<std::string, std::uint64_t> indexByKey_;
    std::uint64_t inflated_ = 0;
};

// One part of a package to write: its name as it is stored, its bytes, and
// whether to deflate it (pictures are compressed already and stored as they are).
struct PackagePart {
    std::string name;
    std::string data;
    bool deflate = true;
};

// Whether a part is worth deflating: pictures in compressed formats are
// stored as they are.
bool DeflatesWell(std::string_view part);

// The zip package of `parts` in the given order, built in memory; "" when
// libzip fails.
std::string BuildPackage(const std::vector<PackagePart>& parts);

// The XML of `document` as a part holds it: no indentation, and no
// declaration beyond the one the document has itself.
std::string SerialisedXml(const pugi::xml_document& document);

} // namespace hexia::office
