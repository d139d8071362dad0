#include "components/pdf_engine/pdf_engine.h"

#include <mutex>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include "components/pdf_engine/page_copy.h"
#include "components/pdf_engine/page_text.h"
#include "components/pdf_engine/pdf_source.h"

namespace hexia {
namespace {

void DiscardPopplerMessage(const std::string& /*message*/, void* /*closure*/) {}

// poppler prints syntax errors of damaged files to stderr unless told otherwise.
void SilencePoppler() {
    static std::once_flag once;
    std::call_once(once, [] { poppler::set_debug_error_function(DiscardPopplerMessage, nullptr); });
}

std::string TextOfPage(poppler::document& document, int page) {
    if (page < 1 || page > document.pages()) {
        return "";
    }
    std::unique_ptr<poppler::page> pdfPage(document.create_page(page - 1));
    return pdfPage ? PageText(*pdfPage) : "";
}

} // namespace

PdfEngine::OpenFile::OpenFile() = default;
PdfEngine::OpenFile::OpenFile(OpenFile&&) noexcept = default;
PdfEngine::OpenFile::~OpenFile() = default;

PdfEngine::PdfEngine() {
    SilencePoppler();
}

PdfEngine::~PdfEngine() = default;

int PdfEngine::AddUnicodeFont(const std::string& /*fontName*/, int /*fontType*/, int /*options*/) {
    return 1;
}

int PdfEngine::SetGlobalMeasurementUnits(int /*measurementUnits*/) {
    return 1;
}

int PdfEngine::SetGlobalOrigin(int /*origin*/) {
    return 1;
}

std::string PdfEngine::ExtractFilePageText(const std::string& inputFileName, const std::string& password,
                                           int page, int /*options*/) {
    try {
        std::shared_ptr<PdfSource> source = PdfSource::Read(inputFileName, password);
        std::unique_ptr<poppler::document> document = source ? source->NewTextDocument() : nullptr;
        return document ? TextOfPage(*document, page) : "";
    } catch (...) {
        return "";
    }
}

int PdfEngine::DAOpenFileReadOnly(const std::string& inputFileName, const std::string& password) {
    try {
        OpenFile file;
        file.textSource = PdfSource::Read(inputFileName, password);
        file.document = file.textSource ? file.textSource->NewTextDocument() : nullptr;
        if (!file.document)
            return 0;
        file.copySource = file.textSource;
        const int handle = ++lastHandle;
        files.emplace(handle, std::move(file));
        return handle;
    } catch (...) {
        return 0;
    }
}

poppler::document* PdfEngine::Document(int fileHandle) const {
    auto found = files.find(fileHandle);
    return found == files.end() ? nullptr : found->second.document.get();
}

int PdfEngine::DAGetPageCount(int fileHandle) {
    poppler::document* document = Document(fileHandle);
    return document ? document->pages() : 0;
}

int PdfEngine::DAFindPage(int fileHandle, int page) {
    poppler::document* document = Document(fileHandle);
    return document && page >= 1 && page <= document->pages() ? page : 0;
}

std::string PdfEngine::DAExtractPageText(int fileHandle, int pageRef, int /*options*/) {
    try {
        poppler::document* document = Document(fileHandle);
        return document ? TextOfPage(*document, pageRef) : "";
    } catch (...) {
        return "";
    }
}

int PdfEngine::DACloseFile(int fileHandle) {
    return files.erase(fileHandle) > 0 ? 1 : 0;
}

std::shared_ptr<PdfSource> PdfEngine::CopySource(const std::string& inputFileName,
                                                 const std::string& password) {
    for (auto& [handle, file] : files) {
        if (!file.copySource->Serves(inputFileName, password))
            continue;
        if (!file.copySource->IsCurrent()) {
            std::shared_ptr<PdfSource> reread = PdfSource::Read(inputFileName, password);
            if (!reread)
                return nullptr;
            file.copySource = std::move(reread);
        }
        return file.copySource;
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
