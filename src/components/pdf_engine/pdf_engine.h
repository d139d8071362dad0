// The built-in PDF component: poppler reads page text, qpdf copies pages.
// Every call catches whatever the libraries throw and returns 0 or "".
//
// A file opened with DAOpenFileReadOnly is read into memory once: its page
// texts are read ahead on worker threads, and the ExtractFilePages calls for
// the same file name copy from one qpdf parse of the same bytes while the
// file is open, whatever happens to the file on disk meanwhile: the books are
// cut from the very bytes whose pages were read. DACloseFile lets it all go.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "components/pdf_component.h"

namespace hexia {

class PageTextPrefetch;
class ParsedSourceCache;
class PdfSource;

class PdfEngine final : public PdfComponent {
public:
    // Engines that share `cache` hand the file read last by ExtractFilePageText
    // on to the next DAOpenFileReadOnly of that file; none: a cache of its own.
    explicit PdfEngine(std::shared_ptr<ParsedSourceCache> cache = nullptr);
    ~PdfEngine() override;
    PdfEngine(const PdfEngine&) = delete;
    PdfEngine& operator=(const PdfEngine&) = delete;

    // Settings for drawing text, which this engine does not do: accepted and ignored.
    int AddUnicodeFont(const std::string& fontName, int fontType, int options) override;
    int SetGlobalOrigin(int origin) override;
    // The units of the page sizes: 0 points, 1 millimetres, 2 inches.
    int SetGlobalMeasurementUnits(int measurementUnits) override;

    // Every option value gives the same layout: lines top to bottom joined by "\r\n".
    std::string ExtractFilePageText(const std::string& inputFileName, const std::string& password, int page,
                                    int options) override;

    int DAOpenFileReadOnly(const std::string& inputFileName, const std::string& password) override;
    int DAGetPageCount(int fileHandle) override;
    // The page reference is the page number.
    int DAFindPage(int fileHandle, int page) override;
    std::string DAExtractPageText(int fileHandle, int pageRef, int options) override;
    int DACloseFile(int fileHandle) override;
    // Read with the page's text: the first call for a page waits for that.
    double DAGetPageWidth(int fileHandle, int pageRef) override;
    double DAGetPageHeight(int fileHandle, int pageRef) override;

    int ExtractFilePages(const std::string& inputFileName, const std::string& password,
                         const std::string& outputFileName, const std::string& rangeList) override;
    // Options change nothing in what is copied.
    int ExtractFilePagesEx(const std::string& inputFileName, const std::string& password,
                           const std::string& outputFileName, const std::string& rangeList,
                           int options) override;

private:
    struct OpenFile {
        std::unique_ptr<PageTextPrefetch> texts;
        // Where page copies of this file name come from: the bytes read at
        // opening.
        std::shared_ptr<PdfSource> copySource;
    };

    PageTextPrefetch* Texts(int fileHandle) const;
    // A length in points in the units set.
    double InUnits(double points) const;
    // The bytes of the file for page copies: those of its open handle, else
    // a new reading; null when it cannot be read.
    std::shared_ptr<PdfSource> CopySource(const std::string& inputFileName, const std::string& password);

    std::shared_ptr<ParsedSourceCache> cache;
    std::map<int, OpenFile> files;
    int lastHandle = 0;
    int measurementUnits = 0;
};

} // namespace hexia
