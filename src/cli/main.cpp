#include <iostream>

#include "cli/split_command.h"
#include "util/program_directory.h"

int main(int argc, char** argv) {
    const hexia::StopSignals stopSignals; // first: the threads started later inherit its signal mask
    hexia::SplitCommandEnvironment environment;
    environment.programDirectory = hexia::ProgramDirectory();
    environment.stopSignals = &stopSignals;
    return hexia::RunSplitCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                                  environment);
}
