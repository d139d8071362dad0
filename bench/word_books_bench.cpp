// What cutting the Word books adds to a Word batch: for each DOCX given, the
// office converts it once as a batch does (its time is the batch's share for
// the document), the pages are analysed, then the books are cut from the DOCX
// `runs` times (default 5); the median cut time is printed beside the
// conversion's, with their ratio.
//   word_books_bench [runs] file.docx...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "components/office/word.h"
#include "components/pdf_component_loading.h"
#include "components/pdf_library.h"
#include "split/book_file_names.h"
#include "split/page_analysis.h"
#include "split/word_books.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    int runs = 5;
    int first = 1;
    if (argc > 1 && std::atoi(argv[1]) > 0) {
        runs = std::atoi(argv[1]);
        first = 2;
    }
    hexia::PdfLibrary pdf;
    hexia::LoadPdfComponent(pdf);
    const auto office = hexia::office::CreateWordApplication();
    if (!office) {
        std::fprintf(stderr, "no office suite\n");
        return 1;
    }
    const auto documents = office->get_Documents();
    const fs::path work = fs::temp_directory_path() / "hexia-word-books-bench";
    fs::remove_all(work);
    fs::create_directories(work);
    std::printf("%-48s %10s %10s %8s %6s\n", "document", "convert s", "cut s", "ratio", "books");
    for (int i = first; i < argc; ++i) {
        const std::string source = argv[i];
        const std::string pdfPath = (work / "document.pdf").string();
        const auto start = Clock::now();
        const auto document = documents->Open(source, false);
        if (!document || document->ExportAsFixedFormat(pdfPath, hexia::office::wdExportFormatPDF) !=
                             hexia::office::OfficeStatus::Ok) {
            std::printf("%-48s conversion failed\n", fs::path(source).filename().string().c_str());
            continue;
        }
        if (auto range = document->Range())
            range->Text();
        const double convert = Seconds(start);
        const int handle = pdf.DAOpenFileReadOnly(pdfPath, "");
        std::vector<std::string> pages;
        for (int page = 1; page <= pdf.DAGetPageCount(handle); ++page)
            pages.push_back(
                hexia::CleanPageText(pdf.DAExtractPageText(handle, pdf.DAFindPage(handle, page), 7)));
        pdf.DACloseFile(handle);
        const hexia::PageAnalysis analysis = hexia::AnalysePages(pages);
        std::vector<hexia::WordBookRequest> books;
        for (const hexia::BookPages& row : analysis.books)
            books.push_back(
                {row.bookName, row.pages,
                 (work / hexia::WordFileName(hexia::BookFileName(row.bookName, "1", "t"))).string()});
        std::vector<double> cuts;
        int written = 0;
        for (int run = 0; run < runs; ++run) {
            const auto cutStart = Clock::now();
            written = hexia::WriteWordBooks(source, books, pages).written;
            cuts.push_back(Seconds(cutStart));
        }
        std::sort(cuts.begin(), cuts.end());
        const double cut = cuts[cuts.size() / 2];
        std::printf("%-48s %10.3f %10.4f %7.2f%% %3d/%zu\n", fs::path(source).filename().string().c_str(),
                    convert, cut, 100 * cut / convert, written, books.size());
    }
    documents->Close();
    office->Quit();
    fs::remove_all(work);
    return 0;
}
