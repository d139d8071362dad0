#include "components/pdf_engine/book_output.h"

#include <fstream>
#include <optional>
#include <system_error>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "util/new_file.h"
#include "util/process.h"
#include "util/utf8_path.h"

namespace hexia {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view TemporaryPrefix = ".hexia-";
constexpr std::string_view TemporarySuffix = ".part";
// Earlier versions put the temporary file at "<book name>.part-<pid>-<n>".
constexpr std::string_view EarlierMarker = ".part-";

// This file includes qpdf, so it is also built as C++17 (see CMakeLists.txt).
bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::optional<long> Number(std::string_view digits) {
    if (digits.empty() || digits.size() > 18)
        return std::nullopt;
    long value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The process that a temporary file of either naming belongs to.
std::optional<long> OwnerOfTemporary(std::string_view name) {
    std::string_view numbers;
    if (StartsWith(name, TemporaryPrefix) && EndsWith(name, TemporarySuffix)) {
        numbers = name.substr(TemporaryPrefix.size(),
                              name.size() - TemporaryPrefix.size() - TemporarySuffix.size());
    } else if (const std::size_t marker = name.rfind(EarlierMarker);
               marker != std::string_view::npos && marker > 0 && EndsWith(name.substr(0, marker), ".pdf")) {
        numbers = name.substr(marker + EarlierMarker.size());
    } else {
        return std::nullopt;
    }
    const std::size_t dash = numbers.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    // After the dash a random number of up to 20 digits.
    const std::string_view serial = numbers.substr(dash + 1);
    if (serial.empty() || serial.size() > 20 ||
        serial.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return Number(numbers.substr(0, dash));
}

// The file holds exactly the bytes written, and they parse cleanly with the
// expected number of pages. The file is read in one piece: qpdf's own file
// reading seeks and reads in small steps, which costs more than the parse.
bool ReadsBack(const fs::path& path, std::string_view written, int expectedPages) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(written.size() + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad() || static_cast<std::size_t>(in.gcount()) != written.size())
        return false;
    bytes.resize(written.size());
    if (bytes != written)
        return false;
    QPDF parsed;
    parsed.setSuppressWarnings(true);
    parsed.processMemoryFile(Utf8FromPath(path).c_str(), bytes.data(), bytes.size());
    const auto pages = QPDFPageDocumentHelper(parsed).getAllPages().size();
    return !parsed.anyWarnings() && pages == static_cast<std::size_t>(expectedPages);
}

} // namespace

std::string TemporaryBookName(long processId, std::uint64_t number) {
    return std::string(TemporaryPrefix) + std::to_string(processId) + "-" + std::to_string(number) +
           std::string(TemporarySuffix);
}

bool PlaceCheckedPdf(std::string_view pdf, const std::string& outputFileName, int expectedPages) {
    const fs::path output = PathFromUtf8(outputFileName);
    // Whoever can write the output folder cannot guess this name, and a link
    // put there all the same makes the write fail rather than follow it.
    const fs::path temporary =
        output.parent_path() / TemporaryBookName(CurrentProcessId(), UnguessableNumber());
    if (!WriteNewFile(Utf8FromPath(temporary), pdf))
        return false;
    std::error_code error;
    try {
        if (ReadsBack(temporary, pdf, expectedPages)) {
            fs::rename(temporary, output, error);
            if (!error)
                return true;
        }
    } catch (...) {
        // qpdf reports a file it cannot open or read as an exception.
    }
    fs::remove(temporary, error);
    return false;
}

void RemoveAbandonedTemporaries(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::optional<long> owner = OwnerOfTemporary(Utf8FromPath(entry->path().filename()));
        std::error_code ignored;
        if (owner && !ProcessIsRunning(*owner) &&
            entry->symlink_status(ignored).type() == fs::file_type::regular)
            fs::remove(entry->path(), ignored);
    }
}

} // namespace hexia
