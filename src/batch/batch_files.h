// The files of a batch, each taken once. One file may be named more than once:
// dropped twice, given twice on the command line, or under two names (a link
// and its target, another spelling of its path, other letter case where the
// file system ignores it). Splitting it again would only write a copy of its
// books into a numbered folder, for the user to find and delete.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hexia {

// The line logged after the header of a file that the batch named more than
// once; %s is its name, as the header shows it.
inline constexpr std::string_view NamedMoreThanOnceText = "！！！！本批多次列出文档“%s”，只处理一次！\r\n";

struct BatchFile {
    // The file as its first mention names it.
    std::string path;
    // How many times the batch named it, 1 or more.
    int mentions = 1;
};

// Each file of `paths` once, at its first mention, in order. Two paths name
// one file when they are the same text or std::filesystem::equivalent holds.
std::vector<BatchFile> EachFileOnce(const std::vector<std::string>& paths);

// NamedMoreThanOnceText for the file named `fileName`.
std::string NamedMoreThanOnceLine(std::string_view fileName);

} // namespace hexia
