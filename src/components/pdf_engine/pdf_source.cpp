#include "components/pdf_engine/pdf_source.h"

#include <climits>
#include <fstream>
#include <iterator>
#include <system_error>

#include <poppler/cpp/poppler-document.h>
#include <qpdf/QPDF.hh>

#include "util/paths.h"
#include "util/utf8_path.h"

namespace hexia {

std::optional<FileStamp> StampOf(const std::string& path) {
    std::error_code error;
    const std::filesystem::path file = PathFromUtf8(path);
    FileStamp stamp;
    stamp.size = std::filesystem::file_size(file, error);
    if (error)
        return std::nullopt;
    stamp.modified = std::filesystem::last_write_time(file, error);
    if (error)
        return std::nullopt;
    return stamp;
}

std::shared_ptr<PdfSource> PdfSource::Read(const std::string& path, const std::string& password) {
    std::optional<FileStamp> stamp = StampOf(path);
    if (!stamp)
        return nullptr;
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    if (!in)
        return nullptr;
    // One read of the size the file had; a file that grew meanwhile is read to its end.
    std::vector<char> bytes(static_cast<std::size_t>(stamp->size));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in && in.peek() != std::ifstream::traits_type::eof())
        bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad())
        return nullptr;
    return std::shared_ptr<PdfSource>(new PdfSource(path, password, *stamp, std::move(bytes)));
}

PdfSource::PdfSource(std::string path_, std::string password_, FileStamp stamp_, std::vector<char> bytes_)
    : path(std::move(path_)), password(std::move(password_)), stamp(stamp_), bytes(std::move(bytes_)) {}

PdfSource::~PdfSource() = default;

bool PdfSource::IsCurrent() const {
    std::optional<FileStamp> now = StampOf(path);
    return now && *now == stamp;
}

std::unique_ptr<poppler::document> PdfSource::NewTextDocument() const {
    // poppler counts the bytes in an int.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return nullptr;
    // The document reads the bytes in place; they outlive it.
    std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(
        bytes.data(), static_cast<int>(bytes.size()), password, password));
    if (!document || document->is_locked())
        return nullptr;
    return document;
}

QPDF* PdfSource::PageDocument() {
    if (pageDocument || pageDocumentFailed)
        return pageDocument.get();
    try {
        auto parsed = std::make_unique<QPDF>();
        parsed->setSuppressWarnings(true);
        parsed->processMemoryFile(path.c_str(), bytes.data(), bytes.size(), password.c_str());
        pageDocument = std::move(parsed);
    } catch (...) {
        // qpdf reports damage and wrong passwords as exceptions; the bytes
        // will not parse any better next time.
        pageDocumentFailed = true;
    }
    return pageDocument.get();
}

void PdfSource::ForgetPageDocument() {
    pageDocument.reset();
    pageDocumentFailed = false;
}

} // namespace hexia
