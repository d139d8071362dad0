// The command line's link to the system: its arguments as UTF-8 texts, and
// standard output and error as streams that take UTF-8. On Windows the text
// reaches a console through its wide-character functions, so that Chinese
// shows whatever the console's code page, and goes out as UTF-8 bytes when
// the stream is redirected; every line ends with CR LF there.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace hexia {

// The arguments without the program name. On Windows they come from the wide
// command line, not from argv, whose texts are in the ANSI code page.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

std::ostream& ConsoleOut();
std::ostream& ConsoleErr();

// Turns every line feed that is not already preceded by a carriage return into
// CR LF. `pendingCr` carries a carriage return that ended the previous piece.
std::string WithCrLfLineEnds(std::string_view text, bool& pendingCr);

} // namespace hexia
