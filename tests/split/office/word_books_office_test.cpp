// The bundled DOCX sample cut into Word books and each book converted again
// by the real office: it lays out to as many pages as the book's PDF.
#include "split/split_document.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "components/pdf_component_loading.h"
#include "fakes/recording_ports.h"
#include "split/word_book_texts.h"

namespace hexia {
namespace {

namespace fs = std::filesystem;

int PageCount(PdfLibrary& pdf, const std::string& path) {
    const int handle = pdf.DAOpenFileReadOnly(path, "");
    const int pages = handle == 0 ? -1 : pdf.DAGetPageCount(handle);
    pdf.DACloseFile(handle);
    return pages;
}

TEST(WordBooksWithTheOffice, EachBookLaysOutToItsPdfsPageCount) {
    const fs::path root = fs::temp_directory_path() / ("hexia-word-books-office-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "in");
    fs::create_directories(root / "work");
    const std::string sample = (root / "in" / "一种智能温控装置.docx").string();
    fs::copy_file(std::string(HEXIA_SOURCE_DIR) + "/samples/一种智能温控装置.docx", sample);

    fakes::RecordingLog log;
    AppContext context;
    context.progressLog = &log;
    context.writeWordBooks = true;
    LoadPdfComponent(context.SharedPdfLibrary);
    context.WordApplication = office::CreateWordApplication();
    ASSERT_NE(context.WordApplication, nullptr) << "no office suite";
    context.WordDocuments = context.WordApplication->get_Documents();
    std::string pdfPath = (root / "work" / "1.pdf").string();
    const DocumentOutcome outcome =
        SplitApplicationDocument(context, sample, pdfPath, (root / "in").string() + "/");
    ASSERT_EQ(outcome.booksWritten, 5) << log.text;
    EXPECT_NE(log.text.find(WordBooksWrittenText(5)), std::string::npos) << log.text;

    int books = 0;
    for (const auto& entry : fs::directory_iterator(root / "in" / "一种智能温控装置")) {
        if (entry.path().extension() != ".docx")
            continue;
        ++books;
        fs::path bookPdf = entry.path();
        bookPdf.replace_extension(".pdf");
        const std::string again = (root / "work" / ("again" + std::to_string(books) + ".pdf")).string();
        const auto document = context.WordDocuments->Open(entry.path().string(), false);
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->ExportAsFixedFormat(again, office::wdExportFormatPDF), office::OfficeStatus::Ok)
            << entry.path();
        EXPECT_EQ(PageCount(context.SharedPdfLibrary, again),
                  PageCount(context.SharedPdfLibrary, bookPdf.string()))
            << entry.path();
    }
    EXPECT_EQ(books, 5);
    context.CurrentWordDocument.reset();
    context.WordDocuments->Close();
    context.WordApplication->Quit();
    fs::remove_all(root);
}

} // namespace
} // namespace hexia
