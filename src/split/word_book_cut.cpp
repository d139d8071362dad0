#include "split/word_book_cut.h"

#include <algorithm>
#include <array>
#include <deque>

#include "components/office/xml_nodes.h"

namespace hexia {

namespace {

using office::AttributeValue;
using office::ChildNamed;
using office::LocalName;
using office::NextInOrder;
using office::OfficeStatus;
using office::PackageRelationship;

constexpr std::string_view PackageRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";

// Parts that every book shares, whether or not its body refers to them.
bool SharedByEveryBook(std::string_view kind) {
    static constexpr std::array<std::string_view, 12> kinds = {
        "styles",      "stylesWithEffects", "numbering",        "fontTable", "settings", "theme",
        "webSettings", "customXml",         "glossaryDocument", "footnotes", "endnotes", "people"};
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

void AddDeclaration(pugi::xml_document& xml) {
    pugi::xml_node declaration = xml.prepend_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "yes";
}

std::string RelationshipsXml(const std::vector<PackageRelationship>& relationships) {
    pugi::xml_document xml;
    AddDeclaration(xml);
    pugi::xml_node root = xml.append_child("Relationships");
    root.append_attribute("xmlns") = std::string(PackageRelationshipsNamespace).c_str();
    for (const PackageRelationship& relationship : relationships) {
        pugi::xml_node node = root.append_child("Relationship");
        node.append_attribute("Id") = relationship.id.c_str();
        node.append_attribute("Type") = relationship.type.c_str();
        node.append_attribute("Target") = relationship.target.c_str();
        if (relationship.external)
            node.append_attribute("TargetMode") = "External";
    }
    return office::SerialisedXml(xml);
}

bool IsPageBreak(const pugi::xml_node& node) {
    return node.type() == pugi::node_element && LocalName(node) == "br" &&
           AttributeValue(node, "type") == "page";
}

bool IsText(const pugi::xml_node& node) {
    return node.type() == pugi::node_element && LocalName(node) == "t" && *node.text().get() != '\0';
}

// A book's first page starts with its own text: the break that opened it in
// the whole document would now give an empty page first.
void RemoveLeadingPageBreak(const pugi::xml_node& block) {
    for (pugi::xml_node node = block.first_child(); node; node = NextInOrder(node, block)) {
        if (IsText(node))
            return;
        if (IsPageBreak(node)) {
            node.parent().remove_child(node);
            return;
        }
    }
}

// Nor does a book end with a page break that would give an empty last page.
void RemoveTrailingPageBreaks(const pugi::xml_node& block) {
    std::vector<pugi::xml_node> breaks;
    for (pugi::xml_node node = block.first_child(); node; node = NextInOrder(node, block)) {
        if (IsText(node))
            breaks.clear();
        else if (IsPageBreak(node))
            breaks.push_back(node);
    }
    for (pugi::xml_node node : breaks)
        node.parent().remove_child(node);
}

// Removes range markers (bookmarks, comment ranges) whose other end is in
// another book, and comment ranges of comments the book does not keep.
void RemoveOpenRanges(const pugi::xml_node& body, const std::set<std::string>& keptComments) {
    std::map<std::string, std::vector<pugi::xml_node>> starts, ends;
    for (pugi::xml_node node = body.first_child(); node; node = NextInOrder(node, body)) {
        if (node.type() != pugi::node_element)
            continue;
        const std::string_view name = LocalName(node);
        if (name == "bookmarkStart")
            starts["b" + std::string(AttributeValue(node, "id"))].push_back(node);
        else if (name == "bookmarkEnd")
            ends["b" + std::string(AttributeValue(node, "id"))].push_back(node);
        else if (name == "commentRangeStart" || name == "commentRangeEnd") {
            const std::string id(AttributeValue(node, "id"));
            if (!keptComments.count(id))
                starts["x"].push_back(node); // removed below: never matched
            else
                (name == "commentRangeStart" ? starts : ends)["c" + id].push_back(node);
        }
    }
    std::vector<pugi::xml_node> removed;
    for (const auto& [id, nodes] : starts)
        if (!ends.count(id))
            removed.insert(removed.end(), nodes.begin(), nodes.end());
    for (const auto& [id, nodes] : ends)
        if (!starts.count(id))
            removed.insert(removed.end(), nodes.begin(), nodes.end());
    for (pugi::xml_node node : removed)
        node.parent().remove_child(node);
}

// The ids that references of `kind` ("footnoteReference") carry.
std::set<std::string> ReferenceIds(const pugi::xml_node& root, std::string_view kind) {
    std::set<std::string> ids;
    for (pugi::xml_node node = root.first_child(); node; node = NextInOrder(node, root))
        if (node.type() == pugi::node_element && LocalName(node) == kind)
            ids.insert(std::string(AttributeValue(node, "id")));
    return ids;
}

// Keeps the notes (or comments) that the book refers to, and the separators.
void KeepReferencedEntries(pugi::xml_document& xml, const std::set<std::string>& ids) {
    std::vector<pugi::xml_node> removed;
    for (const pugi::xml_node entry : xml.document_element().children()) {
        if (entry.type() != pugi::node_element)
            continue;
        const std::string_view type = AttributeValue(entry, "type");
        const bool separator = !type.empty() && type != "normal";
        if (!separator && !ids.count(std::string(AttributeValue(entry, "id"))))
            removed.push_back(entry);
    }
    for (pugi::xml_node entry : removed)
        xml.document_element().remove_child(entry);
}

// The paragraph that names the book at its top marks where the book starts;
// the filing editor that takes the file sets the book's name itself. Its text
// goes, its paragraph stays, so that the pages lay out as before.
void ClearHeading(const pugi::xml_node& body, std::string_view bookName) {
    for (pugi::xml_node block = body.first_child(); block; block = block.next_sibling()) {
        const std::string text = CompactText(block);
        if (text.empty())
            continue;
        if (text != bookName || LocalName(block) != "p")
            return;
        std::vector<pugi::xml_node> content;
        for (const pugi::xml_node child : block.children())
            if (LocalName(child) != "pPr")
                content.push_back(child);
        for (pugi::xml_node child : content)
            block.remove_child(child);
        return;
    }
}

} // namespace

std::set<std::string> ReferencedRelationships(const pugi::xml_node& root) {
    static constexpr std::array<std::string_view, 2> namespaces = {
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
        "http://purl.oclc.org/ooxml/officeDocument/relationships"};
    std::set<std::string> prefixes = {"r"};
    std::set<std::string> ids;
    for (pugi::xml_node node = root; node; node = NextInOrder(node, root)) {
        if (node.type() != pugi::node_element)
            continue;
        for (const pugi::xml_attribute attribute : node.attributes()) {
            const std::string_view name = attribute.name();
            if (name.substr(0, 6) == "xmlns:" &&
                std::find(namespaces.begin(), namespaces.end(), attribute.value()) != namespaces.end())
                prefixes.insert(std::string(name.substr(6)));
        }
        for (const pugi::xml_attribute attribute : node.attributes()) {
            const std::string_view name = attribute.name();
            if (prefixes.count(std::string(office::Prefix(name))) || name == "o:relid")
                ids.insert(attribute.value());
        }
    }
    return ids;
}

OfficeStatus WordBookCutter::PartBytes(const std::string& part, std::string& bytes) {
    const std::string key = Lower(part);
    if (const auto cached = partBytes_.find(key); cached != partBytes_.end()) {
        bytes = cached->second;
        return OfficeStatus::Ok;
    }
    const OfficeStatus read = package_.Read(part, bytes);
    if (read == OfficeStatus::Ok)
        partBytes_[key] = bytes;
    return read;
}

OfficeStatus WordBookCutter::ReadShared(const std::string& part, pugi::xml_document& xml) {
    std::string bytes;
    const OfficeStatus read = PartBytes(part, bytes);
    if (read != OfficeStatus::Ok)
        return read;
    if (office::XmlParseCost(bytes) > office::MaxParseCost)
        return OfficeStatus::TooLarge;
    return office::ParseUntrustedXml(bytes, xml) ? OfficeStatus::Ok : OfficeStatus::BadArgument;
}

OfficeStatus WordBookCutter::Open(const std::string& docxPath) {
    OfficeStatus status = package_.Open(docxPath);
    if (status != OfficeStatus::Ok)
        return status;
    mainPart_ = package_.MainPartName();
    if (mainPart_.empty())
        return OfficeStatus::BadArgument;
    if ((status = ReadShared(mainPart_, document_)) != OfficeStatus::Ok)
        return status;
    const pugi::xml_node body = ChildNamed(document_.document_element(), "body");
    if (!body)
        return OfficeStatus::BadArgument;
    body_ = ReadDocumentBody(body);
    if ((status = package_.Relationships("", packageRelationships_)) != OfficeStatus::Ok ||
        (status = package_.Relationships(mainPart_, mainRelationships_)) != OfficeStatus::Ok ||
        (status = ReadShared("[Content_Types].xml", contentTypes_)) != OfficeStatus::Ok)
        return status;
    for (const PackageRelationship& relationship : mainRelationships_) {
        const std::string_view kind = office::RelationshipKind(relationship.type);
        if (relationship.external || !package_.Has(relationship.targetPart))
            continue;
        if (kind == "numbering" && ReadShared(relationship.targetPart, numbering_) == OfficeStatus::Ok)
            numberingPart_ = relationship.targetPart;
        else if (kind == "styles")
            ReadShared(relationship.targetPart, styles_);
    }
    lists_ = std::make_unique<ListNumbering>(numbering_, styles_, body_);
    ReadSectionHeaders();
    return OfficeStatus::Ok;
}

std::vector<std::string> WordBookCutter::HeaderPartsOf(const pugi::xml_node& sectionProperties,
                                                       std::map<std::string, std::string>& inherited) const {
    for (const pugi::xml_node reference : sectionProperties.children()) {
        if (LocalName(reference) != "headerReference")
            continue;
        const std::string_view type = AttributeValue(reference, "type");
        const std::string_view id = AttributeValue(reference, "id");
        for (const PackageRelationship& relationship : mainRelationships_)
            if (relationship.id == id && !relationship.external)
                inherited[type.empty() ? "default" : std::string(type)] = relationship.targetPart;
    }
    // The header shown on the section's first page: the first-page header
    // where the section has a title page of its own, else the default one.
    const pugi::xml_node titlePage = ChildNamed(sectionProperties, "titlePg");
    const std::string_view on = AttributeValue(titlePage, "val");
    const auto shown = inherited.find(titlePage && on != "0" && on != "false" ? "first" : "default");
    if (shown == inherited.end())
        return {};
    return {shown->second};
}

void WordBookCutter::ReadSectionHeaders() {
    std::map<std::string, std::string> inherited;
    std::map<std::string, std::string> textOfPart;
    for (const pugi::xml_node& properties : body_.sectionProperties) {
        std::string text;
        for (const std::string& part : HeaderPartsOf(properties, inherited)) {
            auto [entry, added] = textOfPart.emplace(part, "");
            pugi::xml_document header;
            if (added && ReadShared(part, header) == OfficeStatus::Ok)
                entry->second = CompactText(header.document_element());
            text += entry->second;
        }
        sectionHeaders_.push_back(text);
    }
}

void WordBookCutter::AddInheritedReferences(int firstBlock, const pugi::xml_node& bookBody) const {
    // A section without its own header or footer of a kind shows the one of
    // the section before: for the book's first section that one may lie in
    // an earlier book.
    std::map<std::string, pugi::xml_node> inherited;
    const int section = body_.blocks[static_cast<std::size_t>(firstBlock)].section;
    for (int s = 0; s < section; ++s)
        for (const pugi::xml_node reference : body_.sectionProperties[static_cast<std::size_t>(s)].children())
            if (LocalName(reference) == "headerReference" || LocalName(reference) == "footerReference")
                inherited[std::string(LocalName(reference)) + "/" +
                          std::string(AttributeValue(reference, "type"))] = reference;
    if (inherited.empty())
        return;
    pugi::xml_node first;
    for (pugi::xml_node node = bookBody.first_child(); node && !first; node = node.next_sibling()) {
        if (LocalName(node) == "sectPr")
            first = node;
        else if (LocalName(node) == "p")
            first = ChildNamed(ChildNamed(node, "pPr"), "sectPr");
    }
    if (!first)
        return;
    std::set<std::string> own;
    for (const pugi::xml_node reference : first.children())
        own.insert(std::string(LocalName(reference)) + "/" + std::string(AttributeValue(reference, "type")));
    for (auto it = inherited.rbegin(); it != inherited.rend(); ++it)
        if (!own.count(it->first))
            first.prepend_copy(it->second);
}

OfficeStatus WordBookCutter::Cut(int firstBlock, int endBlock, std::string_view bookName,
                                 std::string& package) {
    package.clear();
    if (firstBlock < 0 || endBlock <= firstBlock || static_cast<std::size_t>(endBlock) > body_.blocks.size())
        return OfficeStatus::BadArgument;
    // The book's main part: the document's root and everything beside the
    // body, the book's blocks, and the section properties of its last block.
    pugi::xml_document book;
    AddDeclaration(book);
    const pugi::xml_node sourceRoot = document_.document_element();
    pugi::xml_node root = book.append_child(sourceRoot.name());
    for (const pugi::xml_attribute attribute : sourceRoot.attributes())
        root.append_copy(attribute);
    pugi::xml_node body;
    for (const pugi::xml_node child : sourceRoot.children()) {
        if (child.type() == pugi::node_element && LocalName(child) == "body") {
            body = root.append_child(child.name());
            for (const pugi::xml_attribute attribute : child.attributes())
                body.append_copy(attribute);
        } else {
            root.append_copy(child);
        }
    }
    for (int i = firstBlock; i < endBlock; ++i)
        body.append_copy(body_.blocks[static_cast<std::size_t>(i)].node);
    RemoveLeadingPageBreak(body.first_child());
    ClearHeading(body, bookName);
    const pugi::xml_node last = body.last_child();
    RemoveTrailingPageBreaks(last);
    const pugi::xml_node lastProperties = ChildNamed(ChildNamed(last, "pPr"), "sectPr");
    if (lastProperties) {
        // The last section's properties belong to the body itself.
        body.append_copy(lastProperties);
        lastProperties.parent().remove_child(lastProperties);
    } else if (const pugi::xml_node properties = body_.sectionProperties[static_cast<std::size_t>(
                   body_.blocks[static_cast<std::size_t>(endBlock - 1)].section)]) {
        body.append_copy(properties);
    }
    AddInheritedReferences(firstBlock, body);

    const std::set<std::string> footnotes = ReferenceIds(body, "footnoteReference");
    const std::set<std::string> endnotes = ReferenceIds(body, "endnoteReference");
    const std::set<std::string> comments = ReferenceIds(body, "commentReference");
    RemoveOpenRanges(body, comments);

    pugi::xml_document numbering;
    const bool restarts = !numberingPart_.empty() && lists_->ContinuesAList(firstBlock, endBlock);
    if (restarts) {
        numbering.reset(numbering_);
        lists_->RestartContinuedLists(firstBlock, body, numbering);
    }

    // The parts to write, by lookup key, with their bytes and relationships.
    struct OutPart {
        std::string name;
        std::string bytes;
        bool hasRelationships = false;
        std::vector<PackageRelationship> relationships;
    };
    std::map<std::string, OutPart> parts;
    std::deque<std::string> queue;
    const auto follow = [&](const std::vector<PackageRelationship>& relationships) {
        for (const PackageRelationship& relationship : relationships)
            if (!relationship.external && package_.Has(relationship.targetPart) &&
                !parts.count(Lower(relationship.targetPart)))
                queue.push_back(relationship.targetPart);
    };

    const std::set<std::string> used = ReferencedRelationships(root);
    OutPart main{mainPart_, office::SerialisedXml(book), true, {}};
    for (const PackageRelationship& relationship : mainRelationships_) {
        const std::string_view kind = office::RelationshipKind(relationship.type);
        if (used.count(relationship.id) || SharedByEveryBook(kind) ||
            (kind == "comments" && !comments.empty()))
            main.relationships.push_back(relationship);
    }
    follow(main.relationships);
    parts[Lower(mainPart_)] = std::move(main);

    std::vector<PackageRelationship> packageRelationships;
    for (const PackageRelationship& relationship : packageRelationships_)
        // The thumbnail shows the whole document's first page.
        if (office::RelationshipKind(relationship.type) != "thumbnail")
            packageRelationships.push_back(relationship);
    follow(packageRelationships);

    while (!queue.empty()) {
        const std::string name = queue.front();
        queue.pop_front();
        const std::string key = Lower(name);
        if (parts.count(key))
            continue;
        OutPart part{package_.EntryName(name), {}, false, {}};
        std::vector<PackageRelationship> relationships;
        OfficeStatus status = package_.Relationships(name, relationships);
        if (status != OfficeStatus::Ok)
            return status;
        part.hasRelationships = package_.Has(office::RelationshipsPartName(name));
        const std::string_view kind = [&]() -> std::string_view {
            for (const PackageRelationship& relationship : mainRelationships_)
                if (Lower(relationship.targetPart) == key)
                    return office::RelationshipKind(relationship.type);
            return {};
        }();
        if (kind == "footnotes" || kind == "endnotes" || kind == "comments") {
            pugi::xml_document notes;
            if ((status = ReadShared(name, notes)) != OfficeStatus::Ok)
                return status;
            KeepReferencedEntries(notes, kind == "footnotes"  ? footnotes
                                         : kind == "endnotes" ? endnotes
                                                              : comments);
            const std::set<std::string> noteUses = ReferencedRelationships(notes.document_element());
            std::erase_if(relationships, [&](const PackageRelationship& r) { return !noteUses.count(r.id); });
            AddDeclaration(notes);
            part.bytes = office::SerialisedXml(notes);
        } else if (restarts && key == Lower(numberingPart_)) {
            AddDeclaration(numbering);
            part.bytes = office::SerialisedXml(numbering);
        } else if ((status = PartBytes(name, part.bytes)) != OfficeStatus::Ok) {
            return status;
        }
        part.relationships = std::move(relationships);
        follow(part.relationships);
        parts[key] = std::move(part);
    }

    // Content types of the parts that are kept.
    pugi::xml_document types;
    types.reset(contentTypes_);
    std::vector<pugi::xml_node> unused;
    for (const pugi::xml_node entry : types.document_element().children())
        if (LocalName(entry) == "Override" &&
            !parts.count(Lower(office::NormalisePartName(AttributeValue(entry, "PartName")))))
            unused.push_back(entry);
    for (pugi::xml_node entry : unused)
        types.document_element().remove_child(entry);
    AddDeclaration(types);

    std::vector<office::PackagePart> files;
    files.push_back({"[Content_Types].xml", office::SerialisedXml(types), true});
    files.push_back({"_rels/.rels", RelationshipsXml(packageRelationships), true});
    const OutPart& mainPart = parts[Lower(mainPart_)];
    files.push_back({mainPart.name, mainPart.bytes, true});
    files.push_back(
        {office::RelationshipsPartName(mainPart.name), RelationshipsXml(mainPart.relationships), true});
    for (auto& [key, part] : parts) {
        if (key == Lower(mainPart_))
            continue;
        files.push_back({part.name, std::move(part.bytes), office::DeflatesWell(part.name)});
        if (part.hasRelationships)
            files.push_back(
                {office::RelationshipsPartName(part.name), RelationshipsXml(part.relationships), true});
    }
    package = office::BuildPackage(files);
    return package.empty() ? OfficeStatus::NoOutput : OfficeStatus::Ok;
}

} // namespace hexia
