#include "components/pdf_engine/inert_pages.h"

#include <set>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace hexia {
namespace {

// Deeper chains than this are not written by any application; a longer one
// is taken as hostile rather than walked.
constexpr int MaxChainDepth = 64;

// Actions that run code or other programs, or open an attached file. A
// rendition action may carry a script of its own under /JS.
bool RunsSomething(QPDFObjectHandle action) {
    QPDFObjectHandle type = action.getKey("/S");
    if (action.hasKey("/JS"))
        return true;
    if (!type.isName())
        return false;
    const std::string name = type.getName();
    return name == "/JavaScript" || name == "/Launch" || name == "/GoToE" || name == "/RichMediaExecute";
}

// False when `action` itself runs something; otherwise true, with every
// action that runs something taken out of the actions chained after it
// (/Next, one action or an array of them). `seen` stops a chain that loops.
bool KeepAction(QPDFObjectHandle action, std::set<QPDFObjGen>& seen, int depth) {
    if (!action.isDictionary())
        return true;
    if (depth > MaxChainDepth || RunsSomething(action))
        return false;
    if (action.isIndirect() && !seen.insert(action.getObjGen()).second)
        return true;
    QPDFObjectHandle next = action.getKey("/Next");
    if (next.isDictionary()) {
        if (!KeepAction(next, seen, depth + 1))
            action.removeKey("/Next");
    } else if (next.isArray()) {
        QPDFObjectHandle kept = QPDFObjectHandle::newArray();
        for (QPDFObjectHandle item : next.getArrayAsVector()) {
            if (KeepAction(item, seen, depth + 1))
                kept.appendItem(item);
        }
        action.replaceKey("/Next", kept);
    }
    return true;
}

bool IsName(QPDFObjectHandle object, const char* name) {
    return object.isName() && object.getName() == name;
}

// A widget's field and the fields above it carry actions of their own
// (keystroke, format, calculate) under /AA.
void DropFieldActions(QPDFObjectHandle annotation) {
    QPDFObjectHandle field = annotation.getKey("/Parent");
    for (int depth = 0; depth < MaxChainDepth && field.isDictionary(); ++depth) {
        field.removeKey("/AA");
        field = field.getKey("/Parent");
    }
}

// The page's annotations without attachments and actions that run something.
QPDFObjectHandle InertAnnotations(QPDFObjectHandle annotations) {
    QPDFObjectHandle kept = QPDFObjectHandle::newArray();
    for (QPDFObjectHandle annotation : annotations.getArrayAsVector()) {
        if (!annotation.isDictionary()) {
            kept.appendItem(annotation);
            continue;
        }
        QPDFObjectHandle subtype = annotation.getKey("/Subtype");
        if (IsName(subtype, "/FileAttachment"))
            continue;
        annotation.removeKey("/AA");
        DropFieldActions(annotation);
        std::set<QPDFObjGen> seen;
        if (!KeepAction(annotation.getKey("/A"), seen, 0)) {
            // A link that did nothing else is left out; any other annotation
            // keeps its appearance without the action.
            if (IsName(subtype, "/Link"))
                continue;
            annotation.removeKey("/A");
        }
        kept.appendItem(annotation);
    }
    return kept;
}

} // namespace

void MakePagesInert(QPDF& book) {
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(book).getAllPages()) {
        QPDFObjectHandle pageObject = page.getObjectHandle();
        pageObject.removeKey("/AA");
        QPDFObjectHandle annotations = pageObject.getKey("/Annots");
        if (annotations.isArray())
            pageObject.replaceKey("/Annots", InertAnnotations(annotations));
    }
}

} // namespace hexia
