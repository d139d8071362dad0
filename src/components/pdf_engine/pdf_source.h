// A PDF file read into memory once, so that poppler (page text) and qpdf
// (page copies) parse the same bytes instead of reading the file again and
// again. Reading, not mapping: a file that another program truncates while we
// hold it cannot take the process down, and for files of a few megabytes
// the one read costs well under a millisecond.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPDF;

namespace poppler {
class document;
}

namespace hexia {

// What tells a changed file from the one we read: its size and its
// modification time.
struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    // Spelt out: this file is also built as C++17 (see CMakeLists.txt).
    bool operator==(const FileStamp& other) const { return size == other.size && modified == other.modified; }
};

// The file's stamp now; empty when it cannot be read.
std::optional<FileStamp> StampOf(const std::string& path);

class PdfSource {
public:
    // Reads the whole file; null when it cannot be read. The stamp is taken
    // before the bytes, so a file that changes while it is read never
    // counts as current.
    static std::shared_ptr<PdfSource> Read(const std::string& path, const std::string& password);

    ~PdfSource();
    PdfSource(const PdfSource&) = delete;
    PdfSource& operator=(const PdfSource&) = delete;

    const std::string& Path() const { return path; }
    const std::string& Password() const { return password; }
    // Whether the file at Path() still has the stamp it had when it was read.
    bool IsCurrent() const;
    // Whether this source stands for the file `otherPath` opened with `otherPassword`.
    bool Serves(const std::string& otherPath, const std::string& otherPassword) const {
        return otherPath == path && otherPassword == password;
    }

    // A new poppler document over the bytes; null when the bytes do not open
    // as a PDF or stay locked. poppler wants one document per thread; each
    // may be used on any one thread, and every one must be gone before the
    // source is.
    std::unique_ptr<poppler::document> NewTextDocument() const;

    // The qpdf parse of the bytes, made at the first call and kept; null when
    // qpdf cannot parse them (damage, a wrong password). Use on one thread.
    QPDF* PageDocument();
    // Drops the qpdf parse; the next PageDocument parses the bytes again.
    void ForgetPageDocument();

private:
    PdfSource(std::string path, std::string password, FileStamp stamp, std::vector<char> bytes);

    std::string path;
    std::string password;
    FileStamp stamp;
    std::vector<char> bytes;
    std::unique_ptr<QPDF> pageDocument;
    bool pageDocumentFailed = false;
};

} // namespace hexia
