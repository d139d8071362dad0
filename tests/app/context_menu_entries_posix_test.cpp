// The desktop entries that the two settings options write and remove, in a
// data folder of the test's own, checked by the desktop's own validator.
#include "app/context_menu_entries.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace hexia {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and restores what was there.
class Variable {
public:
    Variable(const char* name, const std::optional<std::string>& value) : name(name) {
        if (const char* old = std::getenv(name))
            saved = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~Variable() {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

private:
    const char* name;
    std::optional<std::string> saved;
};

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// desktop-file-validate's verdict: "" when it passes, else what it printed.
std::optional<std::string> ValidatorComplaint(const fs::path& file) {
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
        return std::nullopt;
    const fs::path report = file.parent_path().parent_path() / "validate.txt";
    const std::string command =
        "desktop-file-validate '" + file.string() + "' >'" + report.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return status == 0 ? std::string() : Contents(report) + " (status " + std::to_string(status) + ")";
}

// Passes when the validator is not installed (scripts/setup installs it).
void ExpectValid(const fs::path& file) {
    if (const auto complaint = ValidatorComplaint(file)) {
        EXPECT_EQ(*complaint, "") << file;
    }
}

class ContextMenuEntries : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(root); }
    void TearDown() override { fs::remove_all(root); }

    fs::path Folder() const { return root / "data" / "applications"; }
    fs::path WordEntry() const { return Folder() / "hexia-split-word.desktop"; }
    fs::path PdfEntry() const { return Folder() / "hexia-split-pdf.desktop"; }

    const fs::path root = fs::temp_directory_path() / ("hexia-menu-" + std::to_string(getpid()));
    Variable data{"XDG_DATA_HOME", (root / "data").string()};
};

TEST_F(ContextMenuEntries, EachOptionWritesAndRemovesItsOwnEntry) {
    fs::create_directories(Folder());
    std::ofstream(Folder() / "other.desktop") << "[Desktop Entry]\n";
    const std::string program = "/opt/禾匣/hexia";

    EXPECT_TRUE(ApplyContextMenuEntries({true, false}, program).empty());
    EXPECT_EQ(
        Contents(WordEntry()),
        "[Desktop Entry]\nType=Application\nName=用禾匣拆分五书\nIcon=hexia\nExec=\"/opt/禾匣/hexia\" %F\n"
        "MimeType=application/msword;"
        "application/vnd.openxmlformats-officedocument.wordprocessingml.document;\n"
        "NoDisplay=true\nTerminal=false\n");
    EXPECT_FALSE(fs::exists(PdfEntry()));
    ExpectValid(WordEntry());

    EXPECT_TRUE(ApplyContextMenuEntries({false, true}, program).empty());
    EXPECT_FALSE(fs::exists(WordEntry()));
    EXPECT_NE(Contents(PdfEntry()).find("\nMimeType=application/pdf;\n"), std::string::npos);
    ExpectValid(PdfEntry());

    EXPECT_TRUE(ApplyContextMenuEntries({false, false}, program).empty());
    EXPECT_FALSE(fs::exists(PdfEntry()));
    // Nothing else in the folder is touched, and no partial file is left.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(Folder()))
        left.push_back(entry.path().filename().string());
    std::erase(left, "mimeinfo.cache");
    EXPECT_EQ(left, std::vector<std::string>{"other.desktop"});
}

TEST_F(ContextMenuEntries, ProgramPathsWithSpecialCharactersStayOneArgument) {
    const struct {
        std::string program;
        std::string exec;
    } cases[] = {
        {"/home/u/my programs/hexia", R"(Exec="/home/u/my programs/hexia" %F)"},
        {"/home/u/100%/hexia", R"(Exec="/home/u/100%%/hexia" %F)"},
        {"/home/u/a\"b$c`d/hexia", R"(Exec="/home/u/a\\"b\\$c\\`d/hexia" %F)"},
        {"/home/u/back\\slash/hexia", R"(Exec="/home/u/back\\\\slash/hexia" %F)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_TRUE(ApplyContextMenuEntries({true, false}, c.program).empty());
        EXPECT_NE(Contents(WordEntry()).find("\n" + c.exec + "\n"), std::string::npos)
            << Contents(WordEntry());
        ExpectValid(WordEntry());
    }
}

TEST_F(ContextMenuEntries, WithoutXdgDataHomeTheEntriesGoUnderHome) {
    const Variable home("HOME", (root / "home").string());
    const Variable noData("XDG_DATA_HOME", std::nullopt);
    EXPECT_TRUE(ApplyContextMenuEntries({false, true}, "/usr/bin/hexia").empty());
    EXPECT_TRUE(fs::exists(root / "home" / ".local" / "share" / "applications" / "hexia-split-pdf.desktop"));
}

TEST_F(ContextMenuEntries, AnEntryThatCannotBeWrittenOrRemovedIsNamed) {
    // A file where the folder should be: neither writing nor removing can work.
    fs::create_directories(root / "data");
    std::ofstream(Folder()) << "not a folder";
    const auto failures = ApplyContextMenuEntries({true, false}, "/usr/bin/hexia");
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].rfind("无法写入 " + WordEntry().string() + "：", 0), 0u) << failures[0];
    EXPECT_EQ(failures[1].rfind("无法删除 " + PdfEntry().string() + "：", 0), 0u) << failures[1];
    EXPECT_EQ(Contents(Folder()), "not a folder");
    EXPECT_EQ(ContextMenuFailureText(failures),
              "设置已保存，但右键快捷菜单未能更新：\n" + failures[0] + "\n" + failures[1]);
}

} // namespace
} // namespace hexia
