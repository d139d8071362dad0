// Numbered lists in a book cut from a longer document: a list that began in
// an earlier book restarts where this book starts, as claims are numbered from 1.
#pragma once

#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

#include "split/word_book_starts.h"

namespace hexia {

class ListNumbering {
public:
    // `numbering` and `styles` are the parsed parts (either may be empty);
    // `body` the whole document's blocks.
    ListNumbering(const pugi::xml_document& numbering, const pugi::xml_document& styles,
                  const DocumentBody& body);

    // Whether any paragraph from `firstBlock` on continues a list used before it.
    bool ContinuesAList(int firstBlock, int endBlock) const;

    // Gives each list of the book at `bookBody` (the copied w:body of blocks
    // from `firstBlock` on) that was used before `firstBlock` a new w:num of
    // the same definition whose levels start again, added to `numbering` (a
    // copy of the document's numbering part), and points the book's
    // paragraphs at it.
    void RestartContinuedLists(int firstBlock, const pugi::xml_node& bookBody,
                               pugi::xml_document& numbering) const;

private:
    struct ListItem {
        std::string numId;
        std::string level;
    };
    // The list of a paragraph, from its own properties or its style's; numId
    // "" (or "0") for none.
    ListItem ItemOf(const pugi::xml_node& paragraph) const;

    std::map<std::string, std::string> abstractOfNum_;
    std::map<std::string, ListItem> listOfStyle_;
    // The first top-level block where a list definition is used.
    std::map<std::string, int> firstUseOfAbstract_;
    std::map<std::string, std::vector<int>> usesOfAbstract_;
    int largestNumId_ = 0;
};

} // namespace hexia
