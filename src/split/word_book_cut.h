// One book's part of a DOCX as a package of its own: the book's body with the
// section properties that apply to it, the document's shared parts, and only
// the parts and relationships that what is kept uses.
#pragma once

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "components/office/docx_package.h"
#include "split/word_book_numbering.h"
#include "split/word_book_starts.h"

namespace hexia {

class WordBookCutter {
public:
    // Reads the package and the parts every book shares. BadArgument for a
    // file that is no readable DOCX; TooLarge when a part inflates past the
    // limits.
    office::OfficeStatus Open(const std::string& docxPath);

    const DocumentBody& Body() const { return body_; }
    // The compact text of each section's page headers (its own or inherited).
    const std::vector<std::string>& SectionHeaders() const { return sectionHeaders_; }

    // The package of the book `bookName` made of blocks [firstBlock,
    // endBlock). A paragraph at its top that only names the book is kept
    // empty.
    office::OfficeStatus Cut(int firstBlock, int endBlock, std::string_view bookName, std::string& package);

private:
    // A filtered copy of a part: the notes or comments that the book refers to.
    struct NoteFilter {
        std::string part;
        pugi::xml_document xml;
    };

    office::OfficeStatus ReadShared(const std::string& part, pugi::xml_document& xml);
    office::OfficeStatus PartBytes(const std::string& part, std::string& bytes);
    std::vector<std::string> HeaderPartsOf(const pugi::xml_node& sectionProperties,
                                           std::map<std::string, std::string>& inherited) const;
    void ReadSectionHeaders();
    void AddInheritedReferences(int firstBlock, const pugi::xml_node& bookBody) const;

    office::DocxPackage package_;
    std::string mainPart_;
    pugi::xml_document document_;
    DocumentBody body_;
    std::vector<office::PackageRelationship> packageRelationships_;
    std::vector<office::PackageRelationship> mainRelationships_;
    pugi::xml_document contentTypes_;
    pugi::xml_document numbering_;
    std::string numberingPart_;
    pugi::xml_document styles_;
    std::unique_ptr<ListNumbering> lists_;
    std::map<std::string, std::string> partBytes_;
    std::vector<std::string> sectionHeaders_;
};

// The relationship ids that a part's XML refers to: the values of attributes
// in the relationships namespace (r:id, r:embed, r:link …) and VML's o:relid.
std::set<std::string> ReferencedRelationships(const pugi::xml_node& root);

} // namespace hexia
