#include <iostream>

#include "cli/console_output.h"

namespace hexia {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::ostream& ConsoleOut() {
    return std::cout;
}

std::ostream& ConsoleErr() {
    return std::cerr;
}

} // namespace hexia
