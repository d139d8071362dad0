// The user guide, docs/使用说明.md, against the program: every line that the
// program can write to its log is explained there. The lines are read from
// src/ when the test runs, so a line added to the code fails this test until
// the guide explains it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "docs/log_line_harvest.h"

namespace hexia::docs {
namespace {

namespace fs = std::filesystem;

const fs::path SourceRoot = HEXIA_SOURCE_DIR;
const fs::path GuidePath = SourceRoot / "docs" / "使用说明.md";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Shown(const std::vector<LogLinePattern>& lines) {
    std::vector<std::string> shown;
    for (const LogLinePattern& line : lines)
        shown.push_back(line.Shown());
    return shown;
}

TEST(LogLineHarvest, LinesByMarkerByAppendToLogAndThroughWrappers) {
    struct Case {
        std::string_view what;
        std::string_view source;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a marker, with values spliced in",
         R"(std::string Stopped(int left) {
                return "\r\n××××处理已被停止，剩余" + std::to_string(left) + "项未处理！\r\n";
            })",
         {"××××处理已被停止，剩余…项未处理！"}},
        {"a format's placeholders are values",
         R"(inline constexpr std::string_view Twice = "！！！！本批多次列出文档“%s”，只处理一次！\r\n";)",
         {"！！！！本批多次列出文档“…”，只处理一次！"}},
        {"a marker at the end, after a value",
         R"(AppendToLog(context, std::string(book->label) + " 导出失败！！！！\r\n");)",
         {"… 导出失败！！！！"}},
        {"std::string of a literal is the literal",
         R"(return std::string("××××PDF化失败：") + reason + "\r\n";)",
         {"××××PDF化失败：…"}},
        {"every line of a marked text, its pieces joined",
         R"(inline constexpr std::string_view Failed = "××××调用失败！\r\n"
                                                       "可能是未安装。\r\n";)",
         {"××××调用失败！", "可能是未安装。"}},
        {"a marker inside a line is a text about the log",
         R"(constexpr std::string_view Help = "one line \"！！！！形式提示：…\" for each\n";)",
         {}},
        {"an unmarked text counts once it is logged, also through its name",
         R"(inline constexpr std::string_view Start = "禾匣尝试调用！\r\n";
            inline constexpr std::string_view Unused = "不写入日志\r\n";
            void Run(AppContext& context, double s) {
                AppendToLog(context, Start);
                AppendToLog(context, "\r\n\r\n处理结束，共用时" + Seconds(s) + "秒！");
                AppendToLog(context, "\r\n" + Header(1) + "\r\n");
            })",
         {"禾匣尝试调用！", "处理结束，共用时…秒！"}},
        {"a wrapper's calls",
         R"(std::string Finding(const std::string& text) { return "！！！！形式提示：" + text + "！\r\n"; }
            std::string NotA4(const std::vector<int>& pages) {
                return Finding("第" + PageList(pages) + "页不是A4幅面");
            })",
         {"！！！！形式提示：…！", "！！！！形式提示：第…页不是A4幅面！"}},
        {"comments and characters hide nothing and open nothing",
         "// \"××××注释\"\nchar q = '\"'; /* \"××××\" */ auto x = u8\"√√√√成功！\\r\\n\"; char r = '\\'';\n"
         "auto y = \"\\u00D7\\u00D7\\u00D7\\u00D7转义！\";",
         {"√√√√成功！", "××××转义！"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shown(HarvestLogLines(c.source, "case.cpp")), c.lines) << c.what;
}

TEST(LogLineHarvest, PatternMatchesAnywhereInALineWithHolesAndSqueezedSpace) {
    const std::vector<LogLinePattern> lines = HarvestLogLines(
        R"(AppendToLog(context, "\r\n说明书主题：" + title + "   权项数：" + count + "\r\n");)", "a.cpp");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].MatchesWithin("- `说明书主题：一种装置   权项数：10`：标题和权项数"));
    EXPECT_TRUE(lines[0].MatchesWithin("`说明书主题：… 权项数：…`"));
    EXPECT_FALSE(lines[0].MatchesWithin("`权项数：10 说明书主题：一种装置`"));
    EXPECT_FALSE(lines[0].MatchesWithin("`说明书主题：一种装置`"));
}

std::vector<SourceFile> ProgramSources() {
    std::vector<SourceFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(SourceRoot / "src")) {
        const fs::path& path = entry.path();
        if (entry.is_regular_file() && (path.extension() == ".cpp" || path.extension() == ".h"))
            files.push_back({fs::relative(path, SourceRoot).string(), ReadFile(path)});
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return files;
}

TEST(UserGuide, ExplainsEveryLineTheProgramCanLog) {
    const std::vector<LogLinePattern> lines = HarvestLogLines(ProgramSources());
    // Each way of finding a line finds its line in the real code.
    const std::vector<std::string> shown = Shown(lines);
    for (const std::string known : {"××××调用本地office环境失败！", "禾匣尝试调用本地office环境！",
                                    "！！！！形式提示：第…页不是A4幅面！", "… 页码范围：…，共…页"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), known), shown.end()) << known;

    std::vector<std::string> guideLines;
    std::istringstream guide(ReadFile(GuidePath));
    for (std::string line; std::getline(guide, line);)
        guideLines.push_back(line);
    ASSERT_FALSE(guideLines.empty()) << GuidePath;

    std::string missing;
    for (const LogLinePattern& line : lines)
        if (std::none_of(guideLines.begin(), guideLines.end(),
                         [&](const std::string& text) { return line.MatchesWithin(text); }))
            missing += "  " + line.Shown() + "    (" + line.where + ")\n";
    EXPECT_TRUE(missing.empty())
        << "docs/使用说明.md does not explain these lines of the log (… stands for a "
           "value):\n"
        << missing;
}

TEST(UserGuide, TheReadmeLinksItAtTheTop) {
    std::istringstream readme(ReadFile(SourceRoot / "README.md"));
    std::string top;
    for (std::string line; top.size() < 2000 && std::getline(readme, line);)
        top += line + "\n";
    EXPECT_NE(top.find("(docs/使用说明.md)"), std::string::npos) << top;
}

} // namespace
} // namespace hexia::docs
