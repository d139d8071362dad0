// A second attempt for a document that the first engine failed: the shared
// office may fail a document (it crashed on it, or refused what a fresh
// process can do) that soffice --convert-to, run on its own, converts.
#pragma once

#include "components/office/conversion_engine.h"

#include <functional>
#include <memory>

namespace hexia::office {

class FallbackEngine : public ConversionEngine {
public:
    // Makes the second engine; null when it cannot be made.
    using Factory = std::function<std::unique_ptr<ConversionEngine>()>;

    // `makeSecond` is called when a document first needs it.
    FallbackEngine(std::unique_ptr<ConversionEngine> first, Factory makeSecond);

    // Converts with the first engine and, when that fails, once more with the
    // second within what is left of the same deadline. Not after a time-out
    // or a requested stop: the document has had its time, or the batch is
    // ending. A file the first engine wrote is kept; when the second fails
    // too, the first engine's failure is the one reported.
    ConversionResult Convert(const ConversionJob& job) override;
    void Shutdown() override;

private:
    std::unique_ptr<ConversionEngine> first_;
    Factory makeSecond_;
    std::unique_ptr<ConversionEngine> second_;
    bool shutDown_ = false;
};

} // namespace hexia::office
