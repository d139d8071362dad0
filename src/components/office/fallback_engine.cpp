#include "components/office/fallback_engine.h"

namespace hexia::office {

namespace {

// A failure that a second attempt may mend: a wanted file that did not come,
// for any reason but the time limit.
bool Retriable(const std::string& target, OfficeStatus status) {
    return !target.empty() && status != OfficeStatus::Ok && status != OfficeStatus::TimedOut;
}

} // namespace

FallbackEngine::FallbackEngine(std::unique_ptr<ConversionEngine> first, Factory makeSecond)
    : first_(std::move(first)), makeSecond_(std::move(makeSecond)) {}

ConversionResult FallbackEngine::Convert(const ConversionJob& job) {
    ConversionResult result = first_->Convert(job);
    const bool retryPdf = Retriable(job.pdf, result.pdf);
    // The DOCX comes from the load that gave the PDF: when the PDF failed,
    // it was never tried.
    const bool retryDocx = Retriable(job.docx, result.docx);
    if (shutDown_ || (!retryPdf && !retryDocx) || Expired(job)) {
        return result;
    }
    if (!second_ && makeSecond_) {
        second_ = makeSecond_();
        makeSecond_ = nullptr; // made once: one that cannot be made is not tried again
    }
    if (!second_) {
        return result;
    }
    ConversionJob again = job;
    if (!retryPdf) {
        again.pdf.clear();
    }
    if (!retryDocx) {
        again.docx.clear();
    }
    const ConversionResult second = second_->Convert(again);
    if (retryPdf && second.pdf == OfficeStatus::Ok) {
        result.pdf = OfficeStatus::Ok;
    }
    if (retryDocx && second.docx == OfficeStatus::Ok) {
        result.docx = OfficeStatus::Ok;
    }
    return result;
}

void FallbackEngine::Shutdown() {
    shutDown_ = true;
    first_->Shutdown();
    if (second_) {
        second_->Shutdown();
    }
}

} // namespace hexia::office
