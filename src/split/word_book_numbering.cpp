#include "split/word_book_numbering.h"

#include <algorithm>
#include <charconv>

#include "components/office/xml_nodes.h"

namespace hexia {

namespace {

using office::AttributeValue;
using office::ChildNamed;
using office::LocalName;
using office::NextInOrder;

int Number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : -1;
}

// The w: prefix as the part spells it ("w" nearly always).
std::string WordPrefix(const pugi::xml_node& node) {
    const std::string_view prefix = office::Prefix(node.name());
    return prefix.empty() ? std::string() : std::string(prefix) + ":";
}

// Calls `visit` for every paragraph under `root`, in order, without recursion.
template <typename Visit> void ForEachParagraph(const pugi::xml_node& root, Visit visit) {
    for (pugi::xml_node node = root.first_child(); node;) {
        if (node.type() == pugi::node_element && LocalName(node) == "p")
            visit(node);
        node = NextInOrder(node, root);
    }
}

} // namespace

ListNumbering::ListNumbering(const pugi::xml_document& numbering, const pugi::xml_document& styles,
                             const DocumentBody& body) {
    for (const pugi::xml_node num : numbering.document_element().children()) {
        if (LocalName(num) != "num")
            continue;
        const std::string id(AttributeValue(num, "numId"));
        abstractOfNum_[id] = AttributeValue(ChildNamed(num, "abstractNumId"), "val");
        largestNumId_ = std::max(largestNumId_, Number(id));
    }
    // A style's list, following the styles it is based on.
    std::map<std::string, pugi::xml_node> styleById;
    for (const pugi::xml_node style : styles.document_element().children())
        if (LocalName(style) == "style")
            styleById[std::string(AttributeValue(style, "styleId"))] = style;
    for (const auto& [id, style] : styleById) {
        ListItem item;
        pugi::xml_node current = style;
        for (int depth = 0; current && depth < 16; ++depth) {
            const pugi::xml_node numPr = ChildNamed(ChildNamed(current, "pPr"), "numPr");
            if (item.numId.empty())
                item.numId = AttributeValue(ChildNamed(numPr, "numId"), "val");
            if (item.level.empty())
                item.level = AttributeValue(ChildNamed(numPr, "ilvl"), "val");
            const auto based =
                styleById.find(std::string(AttributeValue(ChildNamed(current, "basedOn"), "val")));
            current = based == styleById.end() || based->second == current ? pugi::xml_node() : based->second;
        }
        if (!item.numId.empty())
            listOfStyle_[id] = item;
    }
    for (std::size_t i = 0; i < body.blocks.size(); ++i) {
        const auto note = [&](const pugi::xml_node& paragraph) {
            const ListItem item = ItemOf(paragraph);
            const auto abstract = abstractOfNum_.find(item.numId);
            if (abstract != abstractOfNum_.end())
                usesOfAbstract_[abstract->second].push_back(static_cast<int>(i));
        };
        if (body.blocks[i].paragraph)
            note(body.blocks[i].node);
        else
            ForEachParagraph(body.blocks[i].node, note);
    }
    for (const auto& [abstract, uses] : usesOfAbstract_)
        firstUseOfAbstract_[abstract] = uses.front();
}

ListNumbering::ListItem ListNumbering::ItemOf(const pugi::xml_node& paragraph) const {
    const pugi::xml_node properties = ChildNamed(paragraph, "pPr");
    const pugi::xml_node numPr = ChildNamed(properties, "numPr");
    ListItem item{std::string(AttributeValue(ChildNamed(numPr, "numId"), "val")),
                  std::string(AttributeValue(ChildNamed(numPr, "ilvl"), "val"))};
    if (item.numId.empty() || item.level.empty()) {
        const auto style =
            listOfStyle_.find(std::string(AttributeValue(ChildNamed(properties, "pStyle"), "val")));
        if (style != listOfStyle_.end()) {
            if (item.numId.empty())
                item.numId = style->second.numId;
            if (item.level.empty())
                item.level = style->second.level;
        }
    }
    if (item.level.empty())
        item.level = "0";
    return item;
}

bool ListNumbering::ContinuesAList(int firstBlock, int endBlock) const {
    for (const auto& [abstract, uses] : usesOfAbstract_) {
        if (uses.front() >= firstBlock)
            continue;
        for (const int use : uses)
            if (use >= firstBlock && use < endBlock)
                return true;
    }
    return false;
}

void ListNumbering::RestartContinuedLists(int firstBlock, const pugi::xml_node& bookBody,
                                          pugi::xml_document& numbering) const {
    pugi::xml_node root = numbering.document_element();
    if (!root)
        return;
    const std::string w = WordPrefix(root);
    // The start of each level of each list definition.
    std::map<std::string, std::map<std::string, std::string>> startOf;
    for (const pugi::xml_node abstract : root.children()) {
        if (LocalName(abstract) != "abstractNum")
            continue;
        auto& levels = startOf[std::string(AttributeValue(abstract, "abstractNumId"))];
        for (const pugi::xml_node level : abstract.children())
            if (LocalName(level) == "lvl")
                levels[std::string(AttributeValue(level, "ilvl"))] =
                    AttributeValue(ChildNamed(level, "start"), "val");
    }
    // A w:num must come before w:numIdMacAtCleanup, the part's last element.
    const pugi::xml_node cleanup = ChildNamed(root, "numIdMacAtCleanup");
    std::map<std::string, std::string> restarted; // old numId -> new numId
    int nextId = largestNumId_;
    ForEachParagraph(bookBody, [&](pugi::xml_node paragraph) {
        const ListItem item = ItemOf(paragraph);
        const auto abstract = abstractOfNum_.find(item.numId);
        if (abstract == abstractOfNum_.end())
            return;
        const auto first = firstUseOfAbstract_.find(abstract->second);
        if (first == firstUseOfAbstract_.end() || first->second >= firstBlock)
            return;
        auto [entry, added] = restarted.emplace(item.numId, "");
        if (added) {
            entry->second = std::to_string(++nextId);
            pugi::xml_node num = cleanup ? root.insert_child_before((w + "num").c_str(), cleanup)
                                         : root.append_child((w + "num").c_str());
            num.append_attribute((w + "numId").c_str()) = entry->second.c_str();
            num.append_child((w + "abstractNumId").c_str()).append_attribute((w + "val").c_str()) =
                abstract->second.c_str();
            for (const auto& [level, start] : startOf[abstract->second]) {
                pugi::xml_node override = num.append_child((w + "lvlOverride").c_str());
                override.append_attribute((w + "ilvl").c_str()) = level.c_str();
                override.append_child((w + "startOverride").c_str()).append_attribute((w + "val").c_str()) =
                    start.empty() ? "0" : start.c_str();
            }
        }
        // The paragraph names the new list itself, whether it took the old
        // one from its own properties or from its style.
        const std::string pw = WordPrefix(paragraph);
        pugi::xml_node properties = ChildNamed(paragraph, "pPr");
        if (!properties)
            properties = paragraph.prepend_child((pw + "pPr").c_str());
        pugi::xml_node numPr = ChildNamed(properties, "numPr");
        if (!numPr) {
            // numPr follows pStyle, keepNext, keepLines, pageBreakBefore,
            // framePr and widowControl in a paragraph's properties.
            pugi::xml_node after;
            for (const pugi::xml_node child : properties.children()) {
                const std::string_view name = LocalName(child);
                if (name == "pStyle" || name == "keepNext" || name == "keepLines" ||
                    name == "pageBreakBefore" || name == "framePr" || name == "widowControl")
                    after = child;
            }
            numPr = after ? properties.insert_child_after((pw + "numPr").c_str(), after)
                          : properties.prepend_child((pw + "numPr").c_str());
        }
        pugi::xml_node level = ChildNamed(numPr, "ilvl");
        if (!level)
            level = numPr.prepend_child((pw + "ilvl").c_str());
        if (!office::AttributeNamed(level, "val"))
            level.append_attribute((pw + "val").c_str());
        office::AttributeNamed(level, "val").set_value(item.level.c_str());
        pugi::xml_node numId = ChildNamed(numPr, "numId");
        if (!numId)
            numId = numPr.insert_child_after((pw + "numId").c_str(), level);
        if (!office::AttributeNamed(numId, "val"))
            numId.append_attribute((pw + "val").c_str());
        office::AttributeNamed(numId, "val").set_value(entry->second.c_str());
    });
}

} // namespace hexia
