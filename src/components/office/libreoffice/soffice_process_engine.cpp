#include "components/office/libreoffice/soffice_process_engine.h"

#include "components/office/child_process.h"
#include "util/utf8_path.h"

#include <filesystem>

namespace hexia::office {

namespace fs = std::filesystem;

SofficeProcessEngine::SofficeProcessEngine(std::string sofficePath, std::string profileFolder,
                                           std::string workFolder, std::vector<std::string> environment)
    : sofficePath_(std::move(sofficePath)), profileFolder_(std::move(profileFolder)),
      workFolder_(std::move(workFolder)), environment_(std::move(environment)) {}

ConversionResult SofficeProcessEngine::Convert(const ConversionJob& job) {
    ConversionResult result;
    if (!job.pdf.empty()) {
        result.pdf = ConvertTo(job, "pdf", ".pdf", job.pdf);
    }
    if (!job.docx.empty() && (job.pdf.empty() || result.pdf == OfficeStatus::Ok)) {
        result.docx = ConvertTo(job, "docx:MS Word 2007 XML", ".docx", job.docx);
    }
    return result;
}

OfficeStatus SofficeProcessEngine::ConvertTo(const ConversionJob& job, const std::string& format,
                                             const std::string& extension, const std::string& target) {
    if (shutDown_ || job.stop.stop_requested()) {
        return OfficeStatus::StartFailed;
    }
    if (std::chrono::steady_clock::now() >= job.deadline) {
        return OfficeStatus::TimedOut;
    }
    // Each conversion gets a folder of its own, so that a file left by an
    // earlier or killed conversion is never taken for this one's result.
    fs::path outDir = PathFromUtf8(workFolder_) / ("convert-" + std::to_string(++conversions_));
    std::error_code error;
    fs::remove_all(outDir, error);
    if (!fs::create_directories(outDir, error)) {
        return OfficeStatus::StartFailed;
    }
    std::vector<std::string> arguments({sofficePath_, "-env:UserInstallation=" + FileUrl(profileFolder_),
                                        "--headless", "--invisible", "--nologo", "--norestore", "--nodefault",
                                        "--nolockcheck", "--convert-to", format, "--outdir",
                                        Utf8FromPath(outDir)});
    // Left to itself, soffice opens a file it cannot read as a Word document
    // as plain text, and a damaged document would come out as a PDF of its bytes.
    const std::string filter = ImportFilter(job.source);
    if (!filter.empty()) {
        arguments.push_back("--infilter=" + filter);
    }
    arguments.push_back(job.source);
    ProcessOutcome outcome = RunProcess(arguments, job.deadline, job.stop, environment_);
    OfficeStatus status = outcome.status;
    if (status == OfficeStatus::Ok) {
        // soffice names the output after the source and exits with 0 also
        // when it could not load the source; the file tells.
        status = OfficeStatus::NoOutput;
        for (const auto& entry : fs::directory_iterator(outDir, error)) {
            if (entry.is_regular_file() && entry.path().extension() == extension) {
                status =
                    MoveFile(Utf8FromPath(entry.path()), target) ? OfficeStatus::Ok : OfficeStatus::NoOutput;
                break;
            }
        }
    }
    fs::remove_all(outDir, error);
    return status;
}

} // namespace hexia::office
