// The log lines that the program can write, read from its source code, so
// that the user guide is checked against the code itself and a line added
// anywhere in src/ is checked the day it is added.
//
// A line is taken from a chain of string literals joined by "+", in which
// every other operand is a hole (a value spliced in at run time):
//   - a chain that holds a line starting or ending with one of the log's
//     markers, "××××" (a failure), "！！！！" (advice), "√√√√" (success) or
//     "--------" (the header line of a file);
//     a marker in the middle of a line (a text that speaks of the log) does
//     not count;
//   - a chain handed to AppendToLog, directly or as a named constant;
//   - a chain handed to a function that wraps its one parameter in a marked
//     line, as in  std::string Finding(const std::string& text) { return "！！！！…" + text + "！"; }
//     where each call's argument becomes the wrapper's line with it inside.
// A chain's lines are all taken, so the second line of a two-line message
// is checked as well. A line that is none of these (built in a helper and
// spliced in without a marker) is not seen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hexia::docs {

// One line: fixed texts with a hole between each two; `holeBefore` and
// `holeAfter` for holes at its ends. Blank space at the ends is trimmed.
struct LogLinePattern {
    std::vector<std::string> texts;
    bool holeBefore = false;
    bool holeAfter = false;
    std::string where; // file:line of the chain

    // The line with "…" for each hole.
    std::string Shown() const;
    // Whether the fixed texts stand in `line` in order, holes taking any text;
    // runs of ASCII blank space count as one space on both sides.
    bool MatchesWithin(std::string_view line) const;
};

// The lines of one source file; `name` goes into `where`.
std::vector<LogLinePattern> HarvestLogLines(std::string_view source, const std::string& name);

// The lines of several files, which may wrap and name each other's texts.
struct SourceFile {
    std::string name;
    std::string text;
};
std::vector<LogLinePattern> HarvestLogLines(const std::vector<SourceFile>& files);

} // namespace hexia::docs
