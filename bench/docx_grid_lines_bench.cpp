// The time that the copy of a DOCX with its lines off the grid adds to a
// document's conversion: for each DOCX given, the median over the runs of
// WriteDocxWithLinesOffTheGrid (reading the package, marking, writing the
// copy), and whether a copy was needed at all.
//   docx_grid_lines_bench [runs] FILE.docx...
#include "components/office/docx_grid_lines.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace hexia::office;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
    int first = 1;
    int runs = 9;
    if (argc > 1 && std::string(argv[1]).find_first_not_of("0123456789") == std::string::npos) {
        runs = std::max(1, std::atoi(argv[1]));
        first = 2;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: docx_grid_lines_bench [runs] FILE.docx...\n");
        return 2;
    }
    const std::string target =
        (std::filesystem::temp_directory_path() / "docx_grid_lines_bench.docx").string();
    for (int i = first; i < argc; ++i) {
        std::vector<double> milliseconds;
        OfficeStatus status = OfficeStatus::Ok;
        for (int run = 0; run < runs; ++run) {
            const auto start = Clock::now();
            status = WriteDocxWithLinesOffTheGrid(argv[i], target);
            milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::sort(milliseconds.begin(), milliseconds.end());
        std::printf("%8.1f ms  %s  %s\n", milliseconds[milliseconds.size() / 2],
                    status == OfficeStatus::Ok ? "copied " : "as it is", argv[i]);
    }
    std::filesystem::remove(target);
    return 0;
}
