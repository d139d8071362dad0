#include "cli/console_output.h"
#include "cli/split_command.h"
#include "util/program_directory.h"

int main(int argc, char** argv) {
    hexia::SplitCommandEnvironment environment;
    environment.programDirectory = hexia::ProgramDirectory();
    const int status = hexia::RunSplitCommand(hexia::CommandLineArguments(argc, argv), hexia::ConsoleOut(),
                                              hexia::ConsoleErr(), environment);
    hexia::ConsoleOut().flush();
    hexia::ConsoleErr().flush();
    return status;
}
