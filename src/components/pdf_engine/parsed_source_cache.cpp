#include "components/pdf_engine/parsed_source_cache.h"

#include <poppler/cpp/poppler-document.h>

#include "components/pdf_engine/pdf_source.h"

namespace hexia {

ParsedSource::ParsedSource() = default;
ParsedSource::ParsedSource(std::shared_ptr<PdfSource> source_, std::unique_ptr<poppler::document> document_)
    : source(std::move(source_)), document(std::move(document_)) {}
ParsedSource::ParsedSource(ParsedSource&&) noexcept = default;
ParsedSource::~ParsedSource() = default;

ParsedSource& ParsedSource::operator=(ParsedSource&& other) noexcept {
    // The document reads its source's bytes: it goes before its source.
    document.reset();
    source = std::move(other.source);
    document = std::move(other.document);
    return *this;
}

std::optional<ParsedSource> ParsedSourceCache::Take(const std::string& path, const std::string& password) {
    std::optional<ParsedSource> taken;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!kept || !kept->source->Serves(path, password))
            return std::nullopt;
        taken = std::move(kept);
        kept.reset();
    }
    if (!taken->source->IsCurrent())
        return std::nullopt;
    return taken;
}

void ParsedSourceCache::Keep(ParsedSource parsed) {
    std::optional<ParsedSource> previous;
    std::lock_guard<std::mutex> lock(mutex);
    previous = std::move(kept);
    kept = std::move(parsed);
}

} // namespace hexia
