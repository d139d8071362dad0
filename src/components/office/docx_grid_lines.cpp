#include "components/office/docx_grid_lines.h"

#include "components/office/docx_package.h"
#include "components/office/xml_nodes.h"
#include "util/utf8_path.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace hexia::office {

namespace {

namespace fs = std::filesystem;

// An on/off property such as <w:snapToGrid/>: on unless its value says off.
bool IsOn(const pugi::xml_node& property) {
    const std::string_view value = AttributeValue(property, "val");
    return value != "0" && value != "false" && value != "off";
}

// The line rule that a paragraph's own properties (w:pPr) give, "" when they
// give no line spacing. A w:line without a rule is automatic spacing.
std::string LineRule(const pugi::xml_node& paragraphProperties) {
    const pugi::xml_node spacing = ChildNamed(paragraphProperties, "spacing");
    if (!spacing || !AttributeNamed(spacing, "line")) {
        return "";
    }
    const std::string_view rule = AttributeValue(spacing, "lineRule");
    return rule.empty() ? "auto" : std::string(rule);
}

// The line rule of each paragraph style, through the styles it is based on,
// and of the document's defaults.
class StyleLineRules {
public:
    explicit StyleLineRules(const pugi::xml_document& styles) {
        const pugi::xml_node root = styles.document_element();
        for (const pugi::xml_node style : root.children()) {
            if (LocalName(style) != "style" || AttributeValue(style, "type") != "paragraph") {
                continue;
            }
            const std::string id(AttributeValue(style, "styleId"));
            styles_[id] = {std::string(AttributeValue(ChildNamed(style, "basedOn"), "val")),
                           LineRule(ChildNamed(style, "pPr"))};
            const std::string_view isDefault = AttributeValue(style, "default");
            if (isDefault == "1" || isDefault == "true") {
                defaultStyle_ = id;
            }
        }
        defaults_ = LineRule(ChildNamed(ChildNamed(ChildNamed(root, "docDefaults"), "pPrDefault"), "pPr"));
    }

    // The rule a paragraph of style `id` ("" for the default style) has when
    // its own properties give none.
    std::string Of(std::string id) const {
        if (id.empty()) {
            id = defaultStyle_;
        }
        // A chain of styles based on each other ends within as many steps as
        // there are styles, even where a hostile file makes a loop of them.
        for (std::size_t step = 0; step <= styles_.size() && !id.empty(); ++step) {
            const auto found = styles_.find(id);
            if (found == styles_.end()) {
                break;
            }
            if (!found->second.second.empty()) {
                return found->second.second;
            }
            id = found->second.first;
        }
        return defaults_;
    }

private:
    std::map<std::string, std::pair<std::string, std::string>> styles_; // id: based on, rule
    std::string defaultStyle_;
    std::string defaults_;
};

// The element named `localName` in the namespace prefix of `sibling`.
std::string SameNamespace(const pugi::xml_node& sibling, std::string_view localName) {
    const std::string_view prefix = Prefix(sibling.name());
    return prefix.empty() ? std::string(localName) : std::string(prefix) + ":" + std::string(localName);
}

// Paragraph properties that the schema places after w:snapToGrid.
bool ComesAfterSnapToGrid(const pugi::xml_node& node) {
    static const std::set<std::string_view> after = {
        "spacing",       "ind",           "contextualSpacing", "mirrorIndents", "suppressOverlap", "jc",
        "textDirection", "textAlignment", "textboxTightWrap",  "outlineLvl",    "divId",           "cnfStyle",
        "rPr",           "sectPr",        "pPrChange"};
    return node.type() == pugi::node_element && after.count(LocalName(node)) > 0;
}

// Says in the paragraph's own properties that it does not snap to the grid.
void MarkOffTheGrid(pugi::xml_node paragraph) {
    pugi::xml_node properties = ChildNamed(paragraph, "pPr");
    if (!properties) {
        properties = paragraph.prepend_child(SameNamespace(paragraph, "pPr").c_str());
    }
    pugi::xml_node snap = ChildNamed(properties, "snapToGrid");
    if (!snap) {
        pugi::xml_node before = properties.first_child();
        while (before && !ComesAfterSnapToGrid(before)) {
            before = before.next_sibling();
        }
        const std::string name = SameNamespace(properties, "snapToGrid");
        snap = before ? properties.insert_child_before(name.c_str(), before)
                      : properties.append_child(name.c_str());
    }
    pugi::xml_attribute value = AttributeNamed(snap, "val");
    if (!value) {
        value = snap.append_attribute(SameNamespace(snap, "val").c_str());
    }
    value.set_value("0");
}

// Whether Word snaps text in tables to the grid: w:adjustLineHeightInTable
// among the compatibility settings.
bool TablesOnTheGrid(const pugi::xml_document& settings) {
    const pugi::xml_node adjust =
        ChildNamed(ChildNamed(settings.document_element(), "compat"), "adjustLineHeightInTable");
    return adjust && IsOn(adjust);
}

// A part of `kind` ("styles", "settings") that the main part names; an empty
// document when there is none. False when it is there but cannot be read.
OfficeStatus ReadRelatedXml(DocxPackage& package, const std::vector<PackageRelationship>& relationships,
                            std::string_view kind, pugi::xml_document& xml) {
    for (const PackageRelationship& relationship : relationships) {
        if (RelationshipKind(relationship.type) == kind && !relationship.targetPart.empty() &&
            package.Has(relationship.targetPart)) {
            return package.ReadXml(relationship.targetPart, xml);
        }
    }
    return OfficeStatus::Ok;
}

} // namespace

bool HasLineGrid(const pugi::xml_document& document) {
    for (pugi::xml_node node = document.document_element(); node;
         node = NextInOrder(node, document.document_element())) {
        if (node.type() == pugi::node_element && LocalName(node) == "docGrid") {
            const std::string_view type = AttributeValue(node, "type");
            if (type == "lines" || type == "linesAndChars" || type == "snapToChars") {
                return true;
            }
        }
    }
    return false;
}

int MarkLinesOffTheGrid(pugi::xml_document& document, const pugi::xml_document& styles,
                        const pugi::xml_document& settings) {
    const StyleLineRules rules(styles);
    const bool tablesOnTheGrid = TablesOnTheGrid(settings);
    int marked = 0;
    // Depth first with a stack of our own: documents may nest tables deeper
    // than the call stack holds. Each entry knows whether it is in a table.
    std::vector<std::pair<pugi::xml_node, bool>> pending = {{document.document_element(), false}};
    while (!pending.empty()) {
        const auto [node, inTable] = pending.back();
        pending.pop_back();
        if (node.type() != pugi::node_element) {
            continue;
        }
        const std::string_view name = LocalName(node);
        if (name == "p") {
            const pugi::xml_node properties = ChildNamed(node, "pPr");
            const pugi::xml_node snap = ChildNamed(properties, "snapToGrid");
            if (!snap || IsOn(snap)) {
                std::string rule = LineRule(properties);
                if (rule.empty()) {
                    rule = rules.Of(std::string(AttributeValue(ChildNamed(properties, "pStyle"), "val")));
                }
                if (rule == "exact" || rule == "atLeast" || (inTable && !tablesOnTheGrid)) {
                    MarkOffTheGrid(node);
                    ++marked;
                }
            }
        }
        const bool childrenInTable = inTable || name == "tc";
        for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling()) {
            pending.emplace_back(child, childrenInTable);
        }
    }
    return marked;
}

OfficeStatus WriteDocxWithLinesOffTheGrid(const std::string& source, const std::string& target) {
    DocxPackage package;
    OfficeStatus status = package.Open(source);
    const std::string mainPart = status == OfficeStatus::Ok ? package.MainPartName() : std::string();
    if (mainPart.empty()) {
        return status == OfficeStatus::Ok ? OfficeStatus::BadArgument : status;
    }
    pugi::xml_document document, styles, settings;
    if ((status = package.ReadXml(mainPart, document)) != OfficeStatus::Ok) {
        return status;
    }
    if (!HasLineGrid(document)) {
        return OfficeStatus::NoOutput;
    }
    std::vector<PackageRelationship> relationships;
    if ((status = package.Relationships(mainPart, relationships)) != OfficeStatus::Ok ||
        (status = ReadRelatedXml(package, relationships, "styles", styles)) != OfficeStatus::Ok ||
        (status = ReadRelatedXml(package, relationships, "settings", settings)) != OfficeStatus::Ok) {
        return status;
    }
    if (MarkLinesOffTheGrid(document, styles, settings) == 0) {
        return OfficeStatus::NoOutput;
    }
    std::string main =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n" + SerialisedXml(document);

    // The content types first, as Word writes them; every other part as it is.
    std::vector<PackagePart> parts;
    std::vector<std::string> names = package.PartNames();
    std::stable_partition(names.begin(), names.end(),
                          [](const std::string& name) { return name == "[Content_Types].xml"; });
    for (const std::string& name : names) {
        PackagePart part{name, {}, DeflatesWell(name)};
        if (name == mainPart) {
            part.data = std::move(main);
        } else if ((status = package.Read(name, part.data)) != OfficeStatus::Ok) {
            return status;
        }
        parts.push_back(std::move(part));
    }
    const std::string bytes = BuildPackage(parts);
    if (bytes.empty()) {
        return OfficeStatus::NoOutput;
    }
    {
        std::ofstream out(PathFromUtf8(target), std::ios::binary | std::ios::trunc);
        if (out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && out.flush()) {
            return OfficeStatus::Ok;
        }
    }
    std::error_code ignored;
    fs::remove(PathFromUtf8(target), ignored);
    return OfficeStatus::NoOutput;
}

} // namespace hexia::office
