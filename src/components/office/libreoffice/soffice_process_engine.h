// Converts each document with a process of its own:
//   soffice --headless --convert-to pdf --outdir DIR FILE
// with a private user profile, so that a LibreOffice the user has open does
// not take the request over and drop it. A DOCX asked for beside the PDF costs
// a second process, which loads the document again: this engine is the
// fallback for builds and systems where the office cannot be driven directly.
#pragma once

#include "components/office/conversion_engine.h"

#include <string>
#include <vector>

namespace hexia::office {

class SofficeProcessEngine : public ConversionEngine {
public:
    // `workFolder` must exist; each conversion writes into a new folder in it.
    // Each office process gets the "NAME=value" entries of `environment` on
    // top of ours.
    SofficeProcessEngine(std::string sofficePath, std::string profileFolder, std::string workFolder,
                         std::vector<std::string> environment = {});

    ConversionResult Convert(const ConversionJob& job) override;
    void Shutdown() override { shutDown_ = true; }

private:
    OfficeStatus ConvertTo(const ConversionJob& job, const std::string& format, const std::string& extension,
                           const std::string& target);

    std::string sofficePath_;
    std::string profileFolder_;
    std::string workFolder_;
    std::vector<std::string> environment_;
    int conversions_ = 0;
    bool shutDown_ = false;
};

} // namespace hexia::office
