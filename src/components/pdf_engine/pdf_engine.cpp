#include "components/pdf_engine/pdf_engine.h"

#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <optional>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>

#include "components/pdf_engine/page_copy.h"
#include "components/pdf_engine/page_text_prefetch.h"
#include "components/pdf_engine/parsed_source_cache.h"
#include "components/pdf_engine/pdf_source.h"

namespace hexia {
namespace {

void DiscardPopplerMessage(const std::string& /*message*/, void* /*closure*/) {}

// Reading a page's text allocates and frees the page's decoded fonts, often
// a few hundred kilobytes each. With glibc's default thresholds each such
// free on a worker thread hands the memory back to the system (madvise), and
// the next page faults it in again: a third more CPU time for page text. Up
// to these sizes the memory stays with the process instead.
void KeepFreedMemoryForTheNextPage() {
#ifdef __GLIBC__
    ::mallopt(M_MMAP_THRESHOLD, 4 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 16 << 20);
#endif
}

// poppler prints syntax errors of damaged files to stderr unless told otherwise.
void PrepareProcess() {
    static std::once_flag once;
    std::call_once(once, [] {
        poppler::set_debug_error_function(DiscardPopplerMessage, nullptr);
        KeepFreedMemoryForTheNextPage();
    });
}

// The file parsed for page text: the cache's parse when it is still current,
// otherwise a new reading. Empty when the file cannot be read or opened.
std::optional<ParsedSource> ParseForText(ParsedSourceCache& cache, const std::string& path,
                                         const std::string& password) {
    if (std::optional<ParsedSource> kept = cache.Take(path, password))
        return kept;
    std::shared_ptr<PdfSource> source = PdfSource::Read(path, password);
    if (!source)
        return std::nullopt;
    std::unique_ptr<poppler::document> document = source->NewTextDocument();
    if (!document)
        return std::nullopt;
    return ParsedSource(std::move(source), std::move(document));
}

} // namespace

PdfEngine::PdfEngine(std::shared_ptr<ParsedSourceCache> cache_)
    : cache(cache_ ? std::move(cache_) : std::make_shared<ParsedSourceCache>()) {
    PrepareProcess();
}

PdfEngine::~PdfEngine() = default;

int PdfEngine::AddUnicodeFont(const std::string& /*fontName*/, int /*fontType*/, int /*options*/) {
    return 1;
}

int PdfEngine::SetGlobalMeasurementUnits(int measurementUnits_) {
    if (measurementUnits_ < 0 || measurementUnits_ > 2)
        return 0;
    measurementUnits = measurementUnits_;
    return 1;
}

double PdfEngine::InUnits(double points) const {
    switch (measurementUnits) {
    case 1:
        return points * 25.4 / 72;
    case 2:
        return points / 72;
    default:
        return points;
    }
}

int PdfEngine::SetGlobalOrigin(int /*origin*/) {
    return 1;
}

std::string PdfEngine::ExtractFilePageText(const std::string& inputFileName, const std::string& password,
                                           int page, int /*options*/) {
    try {
        std::optional<ParsedSource> parsed = ParseForText(*cache, inputFileName, password);
        if (!parsed)
            return "";
        std::string text = TextOfPage(*parsed->document, page);
        cache->Keep(std::move(*parsed));
        return text;
    } catch (...) {
        return "";
    }
}

int PdfEngine::DAOpenFileReadOnly(const std::string& inputFileName, const std::string& password) {
    try {
        std::optional<ParsedSource> parsed = ParseForText(*cache, inputFileName, password);
        if (!parsed)
            return 0;
        const int pages = parsed->document->pages();
        OpenFile file;
        file.copySource = parsed->source;
        file.texts = std::make_unique<PageTextPrefetch>(parsed->source, std::move(parsed->document), pages);
        const int handle = ++lastHandle;
        files.emplace(handle, std::move(file));
        return handle;
    } catch (...) {
        return 0;
    }
}

PageTextPrefetch* PdfEngine::Texts(int fileHandle) const {
    auto found = files.find(fileHandle);
    return found == files.end() ? nullptr : found->second.texts.get();
}

int PdfEngine::DAGetPageCount(int fileHandle) {
    PageTextPrefetch* texts = Texts(fileHandle);
    return texts ? texts->PageCount() : 0;
}

int PdfEngine::DAFindPage(int fileHandle, int page) {
    PageTextPrefetch* texts = Texts(fileHandle);
    return texts && page >= 1 && page <= texts->PageCount() ? page : 0;
}

std::string PdfEngine::DAExtractPageText(int fileHandle, int pageRef, int /*options*/) {
    try {
        PageTextPrefetch* texts = Texts(fileHandle);
        return texts ? texts->Text(pageRef) : "";
    } catch (...) {
        return "";
    }
}

double PdfEngine::DAGetPageWidth(int fileHandle, int pageRef) {
    try {
        PageTextPrefetch* texts = Texts(fileHandle);
        return texts ? InUnits(texts->Size(pageRef).width) : 0;
    } catch (...) {
        return 0;
    }
}

double PdfEngine::DAGetPageHeight(int fileHandle, int pageRef) {
    try {
        PageTextPrefetch* texts = Texts(fileHandle);
        return texts ? InUnits(texts->Size(pageRef).height) : 0;
    } catch (...) {
        return 0;
    }
}

int PdfEngine::DACloseFile(int fileHandle) {
    return files.erase(fileHandle) > 0 ? 1 : 0;
}

std::shared_ptr<PdfSource> PdfEngine::CopySource(const std::string& inputFileName,
                                                 const std::string& password) {
    // The books of an open file are cut from the bytes its page texts came
    // from, even when the file on disk was replaced meanwhile (a sync client,
    // a save): the page ranges were found in those bytes and fit no others.
    // The handle opened last stands for the analysis under way.
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        if (file->second.copySource->Serves(inputFileName, password))
            return file->second.copySource;
    }
    // Not open: read for this one copy.
    return PdfSource::Read(inputFileName, password);
}

int PdfEngine::ExtractFilePages(const std::string& inputFileName, const std::string& password,
                                const std::string& outputFileName, const std::string& rangeList) {
    try {
        std::shared_ptr<PdfSource> source = CopySource(inputFileName, password);
        QPDF* parsed = source ? source->PageDocument() : nullptr;
        if (!parsed)
            return 0;
        if (CopyPages(*parsed, outputFileName, rangeList))
            return 1;
        // A failed copy may have stopped half-way through the parse's objects:
        // the next copy starts from a fresh parse.
        source->ForgetPageDocument();
        return 0;
    } catch (...) {
        return 0;
    }
}

int PdfEngine::ExtractFilePagesEx(const std::string& inputFileName, const std::string& password,
                                  const std::string& outputFileName, const std::string& rangeList,
                                  int /*options*/) {
    return ExtractFilePages(inputFileName, password, outputFileName, rangeList);
}

} // namespace hexia
