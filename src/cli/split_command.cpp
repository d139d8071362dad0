#include "cli/split_command.h"

#include <filesystem>

#include "app/drop_intake.h"
#include "app/shared_objects.h"
#include "app/steady_clock.h"
#include "cli/console_ports.h"
#include "cli/help_text.h"
#include "util/utf8_path.h"

#ifndef HEXIA_VERSION
#define HEXIA_VERSION "unknown"
#endif

namespace hexia {

namespace {

constexpr std::string_view Usage = "Usage: hexia-split FILE...\n";

// A name with a line break, shown on one line.
std::string Escaped(const std::string& name) {
    std::string shown;
    for (const char c : name)
        shown += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return shown;
}

std::string_view ReasonText(RefusalReason reason) {
    switch (reason) {
    case RefusalReason::OtherType:
        return "not a .doc, .docx or .pdf file (the extension must be all lower or all upper case)";
    case RefusalReason::ZipArchive:
        return "a ZIP archive, not an application document";
    case RefusalReason::NoBookName:
        return "a PDF whose first page names none of the five books on its first three lines "
               "(a published patent or a notice, say)";
    case RefusalReason::NoText:
        return "a PDF whose first page holds no text (a scan, say)";
    case RefusalReason::Unreadable:
        return "a PDF whose first page could not be read (damaged or password-protected)";
    }
    return "";
}

std::string FullPath(const std::string& file) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(PathFromUtf8(file), error);
    return error ? file : Utf8FromPath(absolute.lexically_normal());
}

} // namespace

int RunSplitCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    const SplitCommandEnvironment& environment) {
    std::vector<std::string> files;
    bool optionsEnded = false;
    bool writeWordBooks = false;
    for (const std::string& arg : args) {
        if (optionsEnded || arg.empty() || arg.front() != '-') {
            files.push_back(FullPath(arg));
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            out << HelpText(environment.helpLanguage);
            return ExitSuccess;
        } else if (arg == "--word") {
            writeWordBooks = true;
        } else if (arg == "--version") {
            out << "hexia-split " HEXIA_VERSION "\n";
            return ExitSuccess;
        } else {
            err << "hexia-split: unknown option " << arg << "\n" << Usage;
            return ExitUsage;
        }
    }
    if (files.empty()) {
        err << "hexia-split: no file given\n" << Usage;
        return ExitUsage;
    }
    for (const std::string& file : files) {
        if (HoldsLineBreak(file)) {
            err << "hexia-split: a file name holds a line break (CR or LF); refused: " << Escaped(file)
                << "\n";
            return ExitUsage;
        }
    }

    ConsoleProgressLog log(out);
    ConsoleMessageBox messageBox(err);
    SteadyClock steadyClock;
    AppContext context;
    context.ProgramDirectory = environment.programDirectory;
    context.componentRegistry = environment.componentRegistry;
    context.wordFactory = environment.wordFactory;
    context.progressLog = &log;
    context.messageBox = &messageBox;
    context.clock = environment.clock ? environment.clock : &steadyClock;
    context.writeWordBooks = writeWordBooks;
    if (environment.stopSignals)
        context.stopToken = environment.stopSignals->Token();
    CreateSharedObjects(context);
    const DropOutcome outcome = ProcessDroppedFilesWithOutcome(context, DroppedTextFor(files));
    ReleaseSharedObjects(context);

    if (const int signal = environment.stopSignals ? environment.stopSignals->Signal() : 0) {
        out << '\n' << std::flush;
        err << "hexia-split: stopped by signal " << signal << "; files not yet processed were left alone\n";
        return 128 + signal;
    }

    if (outcome.refused) {
        for (const RefusedFile& file : outcome.refusedFiles)
            err << "hexia-split: " << file.path << ": " << ReasonText(file.reason) << "\n";
        err << std::flush;
        return ExitRefused;
    }
    // The log ends with the elapsed time and no line break.
    out << '\n' << std::flush;
    return outcome.batch.Succeeded() ? ExitSuccess : ExitFailure;
}

} // namespace hexia
