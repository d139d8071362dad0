#include "cli/console_output.h"
#include "cli/help_language.h"
#include "cli/split_command.h"
#include "util/program_directory.h"

int main(int argc, char** argv) {
    const hexia::StopSignals stopSignals; // first: the threads started later inherit its signal mask
    hexia::SplitCommandEnvironment environment;
    environment.programDirectory = hexia::ProgramDirectory();
    environment.stopSignals = &stopSignals;
    environment.helpLanguage = hexia::UserHelpLanguage();
    const int status = hexia::RunSplitCommand(hexia::CommandLineArguments(argc, argv), hexia::ConsoleOut(),
                                              hexia::ConsoleErr(), environment);
    hexia::ConsoleOut().flush();
    hexia::ConsoleErr().flush();
    return status;
}
