#include "cli/split_command.h"

#include <filesystem>

#include "app/drop_intake.h"
#include "app/shared_objects.h"
#include "app/steady_clock.h"
#include "cli/console_ports.h"
#include "util/utf8_path.h"

#ifndef HEXIA_VERSION
#define HEXIA_VERSION "unknown"
#endif

namespace hexia {

namespace {

constexpr std::string_view Usage = "Usage: hexia-split FILE...\n";

constexpr std::string_view Help =
    "Usage: hexia-split FILE...\n"
    "Splits Chinese patent application documents (.doc, .docx, .pdf) into their five books\n"
    "(权利要求书, 说明书, 说明书附图, 说明书摘要, 摘要附图), each written as a PDF into a folder\n"
    "named after its document, beside the first FILE. Word documents are converted with LibreOffice.\n"
    "\n"
    "Options:\n"
    "  --help     show this help and exit\n"
    "  --word     also write each book of a Word document as a Word file (.docx) beside its PDF\n"
    "  --version  show the version and exit\n"
    "  --         treat every later argument as a FILE\n"
    "\n"
    "Environment:\n"
    "  HEXIA_OFFICE_TIMEOUT  seconds one Word document may take in the office suite, all attempts\n"
    "                        together, before the office is stopped (default 120)\n"
    "  HEXIA_HOME            the folder that holds temp/ and config/ (default: the program's folder)\n"
    "\n"
    "Formal checks: after a document's book lines, one line \"！！！！形式提示：…\" for each defect that\n"
    "would draw a correction notice at the formal examination. They are advice: the exit status stays.\n"
    "  F7  pages not A4 (more than 2 mm off): the office takes application documents on A4 only\n"
    "  F4  a book name alone in the middle of a page: each book must start on a page of its own\n"
    "  F1  an abstract over 300 characters (punctuation counts): the office's limit for the abstract\n"
    "  F6  an abstract drawing of more than one page: it must be a single figure\n"
    "  F2  claim numbers with a gap or a repeat: claims are numbered 1, 2, 3 ... so that each can be cited\n"
    "  F3  a claim citing itself or a later claim: a dependent claim may cite only claims before it\n"
    "  F5  a part of the description missing (技术领域, 背景技术, 发明内容 or 实用新型内容, 具体实施方式,\n"
    "      and 附图说明 when there are drawings): the rules prescribe each part, and the examiner asks for "
    "it\n"
    "\n"
    "Exit status: 0 when every book found was written; 1 when no temp folder could be made (nothing is\n"
    "then touched), the office suite could not be started, a Word document could not be converted, a\n"
    "document held no book or a book could not be written;\n"
    "2 when the files are not all application documents (each file that is not is named on standard\n"
    "error with the reason); 64 when no FILE is given, an option is unknown or a FILE's name holds a\n"
    "line break; 130 or 143 when stopped by SIGINT (Ctrl-C) or SIGTERM, after stopping the office and\n"
    "removing the temp files.\n";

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
            out << Help;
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
