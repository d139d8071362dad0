// Small lookups over WordprocessingML trees that match names without their
// namespace prefix, and a walk in document order that needs no recursion:
// documents may nest elements far deeper than the call stack holds.
#pragma once

#include <pugixml.hpp>

#include <string_view>

namespace hexia::office {

inline std::string_view LocalName(std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

inline std::string_view LocalName(const pugi::xml_node& node) {
    return LocalName(std::string_view(node.name()));
}

inline std::string_view Prefix(std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

inline pugi::xml_node ChildNamed(const pugi::xml_node& node, std::string_view localName) {
    for (const pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element && LocalName(child) == localName)
            return child;
    return {};
}

inline pugi::xml_attribute AttributeNamed(const pugi::xml_node& node, std::string_view localName) {
    for (const pugi::xml_attribute attribute : node.attributes())
        if (LocalName(std::string_view(attribute.name())) == localName)
            return attribute;
    return {};
}

inline std::string_view AttributeValue(const pugi::xml_node& node, std::string_view localName) {
    return AttributeNamed(node, localName).value();
}

// The node after `node` in document order within `root`, or null at the end;
// with `skipChildren` the node's own subtree is passed over.
inline pugi::xml_node NextInOrder(pugi::xml_node node, const pugi::xml_node& root,
                                  bool skipChildren = false) {
    if (!skipChildren && node.first_child())
        return node.first_child();
    while (node && node != root) {
        if (node.next_sibling())
            return node.next_sibling();
        node = node.parent();
    }
    return {};
}

} // namespace hexia::office
