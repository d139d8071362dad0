// Links in a Word document that name a network share (\\host\share\…). When
// an office opens such a document it fetches the linked picture or file from
// that host, and Windows signs in to the host with the user's network
// credentials: a well-known way to steal them with a document. LibreOffice's
// profile blocks every linked picture; Word and WPS have no setting for it,
// so such a document is not given to them at all.
#pragma once

#include <string>
#include <string_view>

namespace hexia::office {

// True when a link target or a field's path names a network share:
// \\host\…, //host/…, file://host/…, file:////host/… (either slash).
bool NamesNetworkShare(std::string_view target);

// True when a field that fetches what it names (INCLUDEPICTURE, INCLUDETEXT,
// LINK, IMPORT, DDE, DDEAUTO) names a network share in `text`: field codes
// as Word stores them, backslashes doubled, in XML (`markup`: tags between
// the pieces of a code and entities are read through) or in a binary or RTF
// file's bytes.
bool FieldNamesNetworkShare(std::string_view text, bool markup);

// True when the document at `path` has such a field, or a linked (external,
// not hyperlink) relationship that names a share: a DOCX's parts are read,
// any other file's bytes are searched as 8-bit and as UTF-16 text.
bool DocumentLinksToNetworkShare(const std::string& path);

} // namespace hexia::office
