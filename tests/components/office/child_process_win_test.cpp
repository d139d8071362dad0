#include "components/office/child_process.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "util/utf8_path.h"

namespace hexia::office {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Built beside this test program.
std::string HelperProgram() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return Utf8FromPath(fs::path(self).parent_path() / "test_child_helper.exe");
}

const std::string Helper = HelperProgram();

class ChildProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              (std::string("hexia-child-") + info->name() + "-" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    std::string In(const std::string& name) const { return Utf8FromPath(dir / PathFromUtf8(name)); }

    // True once the process is gone, waiting up to two seconds for it to be torn down.
    static bool ProcessGone(DWORD pid) {
        const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
        if (process == nullptr)
            return true;
        const bool gone = WaitForSingleObject(process, 2000) == WAIT_OBJECT_0;
        CloseHandle(process);
        return gone;
    }
    static DWORD ReadPid(const std::string& path) {
        DWORD pid = 0;
        std::ifstream(PathFromUtf8(path)) >> pid;
        return pid;
    }

    fs::path dir;
};

TEST_F(ChildProcessTest, TellsFailedStartTimeOutAndBadExitApart) {
    ProcessOutcome outcome = RunProcess({Helper, "exit", "0"}, 10s);
    EXPECT_EQ(outcome.status, OfficeStatus::Ok);
    EXPECT_EQ(outcome.exitCode, 0);

    outcome = RunProcess({Helper, "exit", "3"}, 10s);
    EXPECT_EQ(outcome.status, OfficeStatus::ExitFailed);
    EXPECT_EQ(outcome.exitCode, 3);

    std::ofstream(dir / "plain.exe") << "not a program";
    for (const std::string& program :
         {In("missing.exe"), In("plain.exe"), std::string("hexia-no-such-program")}) {
        outcome = RunProcess({program}, 10s);
        EXPECT_EQ(outcome.status, OfficeStatus::StartFailed) << program;
        EXPECT_EQ(outcome.exitCode, -1);
    }

    outcome = RunProcess({Helper, "sleep"}, 300ms);
    EXPECT_EQ(outcome.status, OfficeStatus::TimedOut);
    EXPECT_EQ(outcome.exitCode, -1);
}

TEST_F(ChildProcessTest, PassesArgumentsUnchanged) {
    const std::string out = In("输出 out.txt");
    const std::vector<std::string> args = {"a b",        "-env:X=file:///y z", "",    "quote\"d",
                                           "trailing\\", "c:\\x y\\",          "禾匣"};
    std::vector<std::string> argv = {Helper, "echo", out};
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_EQ(RunProcess(argv, 10s).status, OfficeStatus::Ok);
    std::ifstream in(PathFromUtf8(out), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string expected = out + "|";
    for (const std::string& arg : args)
        expected += arg + "|";
    EXPECT_EQ(text, expected);
}

// Settings for one child: set or replaced (whatever the case of the name) in
// its environment, the rest of ours inherited, and ours left as it was.
TEST_F(ChildProcessTest, GivesTheChildExtraEnvironment) {
    ASSERT_TRUE(SetEnvironmentVariableW(L"HEXIA_REPLACED", L"ours"));
    const std::string out = In("env.txt");
    ASSERT_EQ(RunProcess({Helper, "env", out, "HEXIA_CHILD_ONLY", "HEXIA_REPLACED", "SystemRoot"},
                         std::chrono::steady_clock::now() + 10s, std::stop_token(),
                         {"HEXIA_CHILD_ONLY=禾匣 a=b", "hexia_replaced=theirs"})
                  .status,
              OfficeStatus::Ok);
    std::ifstream in(PathFromUtf8(out), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.substr(0, text.find('|', text.find('|') + 1) + 1), "禾匣 a=b|theirs|");
    EXPECT_GT(text.size(), std::string("禾匣 a=b|theirs||").size()); // SystemRoot inherited
    wchar_t ours[16] = L"";
    GetEnvironmentVariableW(L"HEXIA_REPLACED", ours, 16);
    EXPECT_EQ(std::wstring(ours), L"ours");
    EXPECT_EQ(GetEnvironmentVariableW(L"HEXIA_CHILD_ONLY", nullptr, 0), 0u);
    SetEnvironmentVariableW(L"HEXIA_REPLACED", nullptr);
}

// A program that starts a helper and hangs, as a stuck office suite does.
TEST_F(ChildProcessTest, TimeOutKillsTheWholeTree) {
    const auto start = std::chrono::steady_clock::now();
    const ProcessOutcome outcome = RunProcess({Helper, "spawn", In("helper.pid"), "hang"}, 1500ms);
    EXPECT_EQ(outcome.status, OfficeStatus::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    const DWORD helper = ReadPid(In("helper.pid"));
    ASSERT_GT(helper, 0u);
    EXPECT_TRUE(ProcessGone(helper));
}

TEST_F(ChildProcessTest, HelpersLeftBehindAfterExitAreKilled) {
    EXPECT_EQ(RunProcess({Helper, "spawn", In("helper.pid"), "exit"}, 10s).status, OfficeStatus::Ok);
    const DWORD helper = ReadPid(In("helper.pid"));
    ASSERT_GT(helper, 0u);
    EXPECT_TRUE(ProcessGone(helper));
}

TEST_F(ChildProcessTest, DestructorKillsARunningChild) {
    DWORD pid = 0;
    {
        ChildProcess child;
        ASSERT_EQ(child.Start({Helper, "sleep"}), OfficeStatus::Ok);
        pid = static_cast<DWORD>(child.Pid());
        EXPECT_TRUE(child.Running());
    }
    EXPECT_TRUE(ProcessGone(pid));
}

} // namespace
} // namespace hexia::office
