// What the LibreOffice object model asks of the office suite: a document
// loaded once and written as PDF, and as DOCX when its text is wanted. One
// engine runs a process per conversion, the other keeps one office instance
// running over many documents.
#pragma once

#include "components/office/word.h"
#include "util/paths.h"

#include <chrono>
#include <stop_token>
#include <string>

namespace hexia::office {

using Deadline = std::chrono::steady_clock::time_point;

struct ConversionJob {
    std::string source; // absolute path of the document
    std::string pdf;    // the new PDF file to write
    std::string docx;   // the new DOCX file to write from the same loaded document; "" for none
    // Everything done for this document, (re)starting the office included,
    // ends by then; past it the office is killed.
    Deadline deadline;
    // Requested when the batch is to stop: the office is killed at once.
    std::stop_token stop;
};

struct ConversionResult {
    OfficeStatus pdf = OfficeStatus::StartFailed;
    OfficeStatus docx = OfficeStatus::StartFailed; // Ok only when a DOCX was asked for and written
};

class ConversionEngine {
public:
    virtual ~ConversionEngine() = default;
    // Writes the files the job names, inside folders the engine may use as it
    // likes. On any failure no file is left at the job's targets.
    virtual ConversionResult Convert(const ConversionJob& job) = 0;
    // Ends every office process the engine started; later calls fail.
    virtual void Shutdown() = 0;
};

// The folder as a file URL, as LibreOffice's -env:UserInstallation wants it.
std::string FileUrl(const std::string& absolutePath, PathStyle style = NativePathStyle);

// The import filter to insist on for `source`, by its first bytes, else by a
// .docx name, so that a broken Word file fails to load instead of being
// opened as plain text. "" lets the office detect the type.
std::string ImportFilter(const std::string& source);

// Moves a finished file into place, copying when a rename cannot cross file
// systems. False, with nothing at `to`, when it could not.
bool MoveFile(const std::string& from, const std::string& to);

// True when the time is up or a stop is requested.
inline bool Expired(const ConversionJob& job) {
    return job.stop.stop_requested() || std::chrono::steady_clock::now() >= job.deadline;
}

} // namespace hexia::office
