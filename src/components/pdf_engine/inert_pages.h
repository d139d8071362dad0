// Books are documents to read and file, never programs: nothing in them may
// act when they are opened or clicked.
#pragma once

class QPDF;

namespace hexia {

// Takes from every page of `book` what acts on its own or runs something:
// the page's additional actions (opening and closing it), the additional
// actions of its annotations and their form fields, file attachments, and
// JavaScript and Launch actions (with those chained after other actions).
// A link that only ran such an action goes; web links and links within the
// document stay as they are. May throw what qpdf throws on damaged objects.
void MakePagesInert(QPDF& book);

} // namespace hexia
