// The last PDF that an engine read by file name, kept parsed for whichever
// engine of the same family opens that file next. The classification of a
// dropped batch reads the first page of each PDF on an instance of its own;
// the batch then opens the same files on the shared instance, and for the
// file read last (the only one of a one-file batch) it takes this parse
// over instead of reading and parsing the file again. One entry at most, so
// that a long batch holds no more than one extra document.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace poppler {
class document;
}

namespace hexia {

class PdfSource;

struct ParsedSource {
    // In this order, so that the document goes before the bytes it reads.
    std::shared_ptr<PdfSource> source;
    std::unique_ptr<poppler::document> document;

    ParsedSource();
    ParsedSource(std::shared_ptr<PdfSource> source, std::unique_ptr<poppler::document> document);
    ParsedSource(ParsedSource&&) noexcept;
    ParsedSource& operator=(ParsedSource&&) noexcept;
    ~ParsedSource();
};

class ParsedSourceCache {
public:
    // The entry for this file and password, taken out, when the file has not
    // changed since it was read; otherwise empty (and a stale entry dropped).
    std::optional<ParsedSource> Take(const std::string& path, const std::string& password);
    // Keeps `parsed` in place of whatever was kept.
    void Keep(ParsedSource parsed);

private:
    std::mutex mutex;
    std::optional<ParsedSource> kept;
};

} // namespace hexia
