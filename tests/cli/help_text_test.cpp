#include "cli/help_text.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sstream>

#include "cli/help_language.h"
#include "cli/split_command.h"

namespace hexia {
namespace {

std::string HelpOf(HelpLanguage language) {
    SplitCommandEnvironment environment;
    environment.helpLanguage = language;
    std::ostringstream out, err;
    EXPECT_EQ(RunSplitCommand({"--help"}, out, err, environment), ExitSuccess);
    EXPECT_EQ(err.str(), "");
    return out.str();
}

// The rows of the help's lists by kind: a row is a line that starts with two
// spaces and its name; the lines that carry a meaning on are indented deeper.
std::map<std::string, std::vector<std::string>> RowNames(const std::string& help) {
    std::map<std::string, std::vector<std::string>> names;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("  ") || line.size() < 3 || line[2] == ' ')
            continue;
        const std::string name = line.substr(2, line.find(' ', 2) - 2);
        const std::string kind = name.starts_with("--")                              ? "option"
                                 : name.starts_with("HEXIA_")                        ? "variable"
                                 : name.size() == 2 && name[0] == 'F'                ? "formal check"
                                 : name.find_first_not_of("0123456789") == name.npos ? "exit code"
                                                                                     : "other";
        names[kind].push_back(name);
    }
    return names;
}

TEST(HelpText, ChineseAndEnglishNameTheSameOptionsVariablesChecksAndExitCodes) {
    const std::string english = HelpOf(HelpLanguage::English);
    const std::string chinese = HelpOf(HelpLanguage::Chinese);
    EXPECT_TRUE(english.starts_with("Usage: hexia-split FILE...\n")) << english;
    EXPECT_TRUE(chinese.starts_with("用法：hexia-split 文件…\n")) << chinese;
    EXPECT_EQ(chinese.find("Usage"), std::string::npos);

    const auto names = RowNames(english);
    EXPECT_EQ(RowNames(chinese), names);
    EXPECT_EQ(names.count("other"), 0u) << names.at("other").front();
    const std::vector<std::string> exitCodes = {std::to_string(ExitSuccess),  std::to_string(ExitFailure),
                                                std::to_string(ExitRefused),  std::to_string(ExitUsage),
                                                std::to_string(128 + SIGINT), std::to_string(128 + SIGTERM)};
    EXPECT_EQ(names.at("exit code"), exitCodes);
    EXPECT_EQ(names.at("formal check"), (std::vector<std::string>{"F7", "F4", "F1", "F6", "F2", "F3", "F5"}));
    EXPECT_EQ(names.at("variable"), (std::vector<std::string>{"HEXIA_OFFICE_TIMEOUT", "HEXIA_HOME"}));
}

// What the help offers, the command takes.
TEST(HelpText, EveryOptionNamedIsOneTheCommandTakes) {
    const auto names = RowNames(HelpOf(HelpLanguage::English));
    for (const std::string& option : names.at("option")) {
        std::ostringstream out, err;
        RunSplitCommand({option}, out, err, {});
        EXPECT_EQ(err.str().find("unknown option"), std::string::npos) << option << ": " << err.str();
    }
}

TEST(HelpLanguage, LocaleOfMessagesDecides) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        HelpLanguage expected;
    };
    constexpr auto zh = HelpLanguage::Chinese;
    constexpr auto en = HelpLanguage::English;
    const Case cases[] = {
        {nullptr, nullptr, "zh_CN.UTF-8", zh},
        {nullptr, nullptr, "zh_TW.UTF-8", zh},
        {nullptr, nullptr, "zh_CN.GB18030", zh},
        {nullptr, nullptr, "zh", zh},
        {nullptr, nullptr, "C", en},
        {nullptr, nullptr, "C.UTF-8", en},
        {nullptr, nullptr, "en_US.UTF-8", en},
        {nullptr, nullptr, "zu_ZA.UTF-8", en}, // "z" alone is no Chinese
        {nullptr, nullptr, nullptr, en},
        {"C", nullptr, "zh_CN.UTF-8", en},           // LC_ALL first
        {"zh_CN.UTF-8", "C", "C", zh},               // whatever the others say
        {"", "zh_CN.UTF-8", "en_US.UTF-8", zh},      // empty is unset
        {nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", en}, // LC_MESSAGES before LANG
        {"", "", "zh_SG.UTF-8", zh},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpLanguageOfLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
}

TEST(HelpLanguage, UiLanguageOfWindowsByItsPrimaryLanguage) {
    const std::pair<std::uint16_t, HelpLanguage> cases[] = {
        {0x0804, HelpLanguage::Chinese}, // zh-CN
        {0x0404, HelpLanguage::Chinese}, // zh-TW
        {0x0C04, HelpLanguage::Chinese}, // zh-HK
        {0x1004, HelpLanguage::Chinese}, // zh-SG
        {0x0409, HelpLanguage::English}, // en-US
        {0x0411, HelpLanguage::English}, // ja-JP
        {0x0412, HelpLanguage::English}, // ko-KR
        {0x0000, HelpLanguage::English},
    };
    for (const auto& [id, expected] : cases)
        EXPECT_EQ(HelpLanguageOfUiLanguage(id), expected) << std::hex << id;
}

} // namespace
} // namespace hexia
