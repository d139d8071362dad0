// Word's document grid, as LibreOffice cannot read it from a DOCX: which lines
// Word keeps off the grid. On a grid of lines (w:docGrid of type "lines",
// "linesAndChars" or "snapToChars") Word rounds the height of a line of
// automatic (single, 1.5, multiple) spacing up to whole grid pitches, but
// leaves a line of exact or at-least spacing at that height, and snaps text in
// a table only when the document asks for it (w:adjustLineHeightInTable).
// LibreOffice snaps every line of a paragraph that snaps to the grid, and
// drops exact and at-least spacing there. So a copy of the document that marks
// those paragraphs as off the grid (w:snapToGrid w:val="0") shows in
// LibreOffice the lines that Word shows.
#pragma once

#include "components/office/word.h"

#include <pugixml.hpp>

#include <string>

namespace hexia::office {

// Marks each paragraph of `document` (a main document part) that Word keeps
// off the grid, as above; `styles` and `settings` are the document's parts
// (empty documents when it has none). Returns how many paragraphs it marked.
int MarkLinesOffTheGrid(pugi::xml_document& document, const pugi::xml_document& styles,
                        const pugi::xml_document& settings);

// True when a section of `document` has a grid of lines.
bool HasLineGrid(const pugi::xml_document& document);

// Writes at `target` a copy of the DOCX package at `source` whose main part
// is marked as above. Ok when written; NoOutput when the document has no grid
// of lines or nothing to mark, so that the source is converted as it is;
// BadArgument when the package or one of its parts cannot be read or declares
// a DTD; TooLarge past the limits of our package reader. Nothing is left at
// `target` unless Ok.
OfficeStatus WriteDocxWithLinesOffTheGrid(const std::string& source, const std::string& target);

} // namespace hexia::office
