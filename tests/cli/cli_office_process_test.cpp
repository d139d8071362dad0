// hexia-split as a process, with a fake office suite that never answers: the
// office time limit from the environment, a stop by SIGTERM, and what a kill
// leaves behind for the next run to clean up.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "components/office/child_process.h"

namespace hexia {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SplitProgramWithHungOffice : public testing::Test {
protected:
    fs::path root;

    void SetUp() override {
        root = fs::temp_directory_path() / ("hexia-cli-office-" + std::to_string(getpid()));
        fs::remove_all(root);
        for (const char* folder : {"bin", "program", "tmp", "docs"})
            fs::create_directories(root / folder);
        // soffice without soffice.bin beside it: one process per conversion.
        // It records its pid and then hangs.
        const fs::path soffice = root / "bin" / "soffice";
        std::ofstream(soffice) << "#!/bin/sh\necho $$ > '" << (root / "soffice.pid").string()
                               << "'\nexec sleep 60\n";
        fs::permissions(soffice, fs::perms::owner_all);
        fs::copy_file(fs::path(HEXIA_FIXTURE_DIR) / "split" / "申请草稿.docx",
                      root / "docs" / "申请草稿.docx");
        fs::copy_file(fs::path(HEXIA_FIXTURE_DIR) / "split" / "申请定稿.pdf", root / "docs" / "申请定稿.pdf");
    }
    void TearDown() override { fs::remove_all(root); }

    // Starts hexia-split on one document, with the fake office first on the
    // PATH and a TMPDIR of its own; its log goes to log.txt.
    void Start(office::ChildProcess& program, const std::string& document, const std::string& timeout) {
        std::vector<std::string> argv = {"sh",
                                         "-c",
                                         "exec \"$@\" > '" + (root / "log.txt").string() + "'",
                                         "sh",
                                         "env",
                                         "PATH=" + (root / "bin").string() + ":/usr/bin:/bin",
                                         "HEXIA_HOME=" + (root / "program").string(),
                                         "TMPDIR=" + (root / "tmp").string(),
                                         "HEXIA_OFFICE_TIMEOUT=" + timeout,
                                         HEXIA_SPLIT_PROGRAM,
                                         (root / "docs" / document).string()};
        ASSERT_EQ(program.Start(argv), office::OfficeStatus::Ok);
    }

    // The pid of the fake office once it runs, or -1.
    pid_t WaitForOffice() {
        for (int i = 0; i < 1000; ++i) {
            std::ifstream in(root / "soffice.pid");
            long pid = -1;
            if (in >> pid)
                return static_cast<pid_t>(pid);
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

    static bool Gone(pid_t pid) {
        for (int i = 0; i < 300; ++i) {
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string line;
            if (!std::getline(stat, line) || line.find(") Z") != std::string::npos)
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // Everything in the folder but the temp folder's lock file.
    std::vector<std::string> Left(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().filename() != ".lock")
                names.push_back(fs::relative(entry.path(), folder).string());
        return names;
    }
};

TEST_F(SplitProgramWithHungOffice, TheTimeLimitComesFromTheEnvironment) {
    office::ChildProcess program;
    Start(program, "申请草稿.docx", "0.5");
    // The default of 120 s would outlast this wait by far.
    const office::ProcessOutcome outcome = program.Wait(20s);
    EXPECT_EQ(outcome.status, office::OfficeStatus::ExitFailed);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_TRUE(Gone(WaitForOffice()));
}

TEST_F(SplitProgramWithHungOffice, SigtermStopsTheOfficeAndRemovesTheTempFiles) {
    office::ChildProcess program;
    Start(program, "申请草稿.docx", "60");
    const pid_t office = WaitForOffice();
    ASSERT_GT(office, 0);
    ASSERT_EQ(kill(program.Pid(), SIGTERM), 0);
    const office::ProcessOutcome outcome = program.Wait(10s);
    EXPECT_EQ(outcome.exitCode, 128 + SIGTERM);
    EXPECT_TRUE(Gone(office));
    EXPECT_EQ(Left(root / "program" / "temp"), std::vector<std::string>());
    EXPECT_EQ(Left(root / "tmp"), std::vector<std::string>());
    // The log says that the batch was stopped, not that the office failed.
    std::ifstream in(root / "log.txt", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(log.find("PDF化失败"), std::string::npos) << log;
    EXPECT_NE(log.find("申请草稿.docx-"), std::string::npos) << log;
    EXPECT_NE(log.find("\n××××处理已被停止，剩余1项未处理！\n\n\n处理结束，共用时"), std::string::npos)
        << log;
}

TEST_F(SplitProgramWithHungOffice, WhatAKillLeavesGoesWithTheNextRun) {
    office::ChildProcess program;
    Start(program, "申请草稿.docx", "60");
    const pid_t office = WaitForOffice();
    ASSERT_GT(office, 0);
    program.Kill(); // SIGKILL: nothing of the program runs any more
    EXPECT_TRUE(Gone(office));
    // The office's files lie in the batch's own folder, nowhere else.
    EXPECT_EQ(Left(root / "tmp"), std::vector<std::string>());
    EXPECT_FALSE(Left(root / "program" / "temp").empty());

    office::ChildProcess next;
    Start(next, "申请定稿.pdf", "60");
    EXPECT_EQ(next.Wait(60s).exitCode, 0);
    EXPECT_EQ(Left(root / "program" / "temp"), std::vector<std::string>());
    EXPECT_EQ(Left(root / "tmp"), std::vector<std::string>());
}

} // namespace
} // namespace hexia
