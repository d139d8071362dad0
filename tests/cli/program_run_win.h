// Starts a program as a shell starts it, from a wide command line, with its
// standard output and error read through two pipes.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace hexia {

struct ProgramRun {
    DWORD exitCode = 0;
    std::string out, err;
};

// The test program's own path.
std::filesystem::path ThisProgram();
// build/src/cli/hexia-split.exe, beside the test programs' folder.
std::filesystem::path SplitProgramPath();

// Runs `program` with `arguments` (each quoted) and waits for it.
ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::wstring>& arguments);

} // namespace hexia
