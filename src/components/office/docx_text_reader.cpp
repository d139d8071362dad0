#include "components/office/docx_text_reader.h"

#include "components/office/docx_package.h"
#include "components/office/xml_nodes.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace hexia::office {

namespace {

// Walks the body in document order and writes what Word would show as the
// main story. Complex fields may span runs and paragraphs, so their state
// lives here rather than in the walk. The walk keeps its own stack of open
// elements instead of recursing: a document may nest elements hundreds of
// thousands deep, far beyond what the call stack holds.
class MainTextWalker {
public:
    explicit MainTextWalker(std::string& out) : out_(out) {}

    void Walk(const pugi::xml_node& root) {
        std::vector<OpenElement> open;
        open.push_back({root, root.first_child(), Closing::None});
        while (!open.empty()) {
            OpenElement& top = open.back();
            if (!top.next) {
                const OpenElement done = top;
                open.pop_back();
                Close(done);
                continue;
            }
            const pugi::xml_node child = top.next;
            top.next = child.next_sibling();
            if (child.type() != pugi::node_element) {
                continue;
            }
            const Closing closing = Element(child);
            if (closing != Closing::Leaf) {
                open.push_back({child, child.first_child(), closing});
            }
        }
    }

private:
    // What an element adds once its children are done; Leaf for one whose
    // children are not walked.
    enum class Closing { Leaf, None, Paragraph, Row, Cell };

    struct OpenElement {
        pugi::xml_node node;
        pugi::xml_node next; // the next child to visit
        Closing closing;
    };

    struct FieldFrame {
        bool inResult = false;
    };

    bool InFieldCode() const {
        for (const auto& frame : fields_) {
            if (!frame.inResult) {
                return true;
            }
        }
        return false;
    }

    void Emit(std::string_view text) {
        if (!InFieldCode()) {
            out_.append(text);
        }
    }

    static bool Skipped(std::string_view name) {
        // Deleted revisions, other stories (text boxes, drawings, notes),
        // field codes and property elements hold nothing of the main text.
        static constexpr std::string_view names[] = {"del",
                                                     "moveFrom",
                                                     "delText",
                                                     "instrText",
                                                     "delInstrText",
                                                     "txbxContent",
                                                     "drawing",
                                                     "pict",
                                                     "object",
                                                     "pPr",
                                                     "rPr",
                                                     "sdtPr",
                                                     "sdtEndPr",
                                                     "sectPr",
                                                     "tblPr",
                                                     "tblGrid",
                                                     "trPr",
                                                     "tcPr",
                                                     "Fallback",
                                                     "footnoteReference",
                                                     "endnoteReference",
                                                     "commentReference",
                                                     "sym",
                                                     "lastRenderedPageBreak",
                                                     "fldData"};
        for (auto skipped : names) {
            if (name == skipped) {
                return true;
            }
        }
        return false;
    }

    Closing Element(const pugi::xml_node& node) {
        std::string_view name = LocalName(node);
        if (name == "p") {
            return Closing::Paragraph;
        } else if (name == "t") {
            Emit(node.text().get());
        } else if (name == "tab" || name == "ptab") {
            Emit("\t");
        } else if (name == "br") {
            std::string_view type = AttributeValue(node, "type");
            Emit(type == "page" ? "\f" : type == "column" ? "\x0e" : "\v");
        } else if (name == "cr") {
            Emit("\v");
        } else if (name == "noBreakHyphen") {
            Emit("\x1e");
        } else if (name == "softHyphen") {
            Emit("\x1f");
        } else if (name == "fldChar") {
            FieldChar(AttributeValue(node, "fldCharType"));
        } else if (name == "tr") {
            return Closing::Row;
        } else if (name == "tc") {
            return Closing::Cell;
        } else if (!Skipped(name)) {
            // Runs, hyperlinks, content controls, inserted revisions, simple
            // fields (their result runs), smart tags, custom XML, tables.
            return Closing::None;
        }
        return Closing::Leaf;
    }

    void Close(const OpenElement& element) {
        switch (element.closing) {
        case Closing::Paragraph:
            ParagraphMark(element.node);
            break;
        case Closing::Row:
            out_.append("\r\a");
            break;
        case Closing::Cell:
            out_.append("\a");
            break;
        case Closing::Leaf:
        case Closing::None:
            break;
        }
    }

    void ParagraphMark(const pugi::xml_node& node) {
        pugi::xml_node properties = ChildNamed(node, "pPr");
        if (ChildNamed(properties, "sectPr")) {
            // The section break takes the place of the paragraph mark.
            out_.append("\f");
        } else if (ChildNamed(ChildNamed(properties, "rPr"), "del")) {
            // A deleted paragraph mark joins this paragraph to the next.
        } else {
            out_.append("\r");
        }
    }

    void FieldChar(std::string_view type) {
        if (type == "begin") {
            fields_.push_back({});
        } else if (type == "separate") {
            if (!fields_.empty()) {
                fields_.back().inResult = true;
            }
        } else if (type == "end") {
            if (!fields_.empty()) {
                fields_.pop_back();
            }
        }
    }

    std::string& out_;
    std::vector<FieldFrame> fields_;
};

} // namespace

bool MainTextFromDocumentXml(std::string_view documentXml, std::string& text) {
    text.clear();
    pugi::xml_document xml;
    // Whitespace-only text must survive: <w:t xml:space="preserve"> </w:t>;
    // a part that declares a DTD is refused.
    if (!ParseUntrustedXml(documentXml, xml)) {
        return false;
    }
    pugi::xml_node body = ChildNamed(xml.document_element(), "body");
    if (!body) {
        return false;
    }
    MainTextWalker(text).Walk(body);
    return true;
}

bool LooksLikeZipPackage(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    return in.read(magic, 4) && std::memcmp(magic, "PK\x03\x04", 4) == 0;
}

OfficeStatus ReadDocxMainText(const std::string& path, std::string& text) {
    text.clear();
    DocxPackage package;
    OfficeStatus read = package.Open(path);
    std::string xml;
    if (read == OfficeStatus::Ok)
        read = package.Read(package.MainPartName(), xml);
    if (read == OfficeStatus::Ok && XmlParseCost(xml) > MaxParseCost)
        read = OfficeStatus::TooLarge;
    if (read == OfficeStatus::Ok && !MainTextFromDocumentXml(xml, text))
        read = OfficeStatus::BadArgument;
    if (read != OfficeStatus::Ok)
        text.clear();
    return read;
}

bool DocxMainPartTooLarge(const std::string& path) {
    DocxPackage package;
    return package.Open(path) == OfficeStatus::Ok &&
           package.DeclaredSize(package.MainPartName()) > MaxPartSize;
}

} // namespace hexia::office
