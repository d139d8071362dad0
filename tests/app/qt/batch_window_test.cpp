// The window during a batch that runs on its own thread, with a stand-in
// office (soffice, one process per conversion) that takes a while for each
// document: the window answers, shows how far the batch has come, can stop
// it, and asks before it is closed.
#include <signal.h>

#include <chrono>
#include <iostream>
#include <set>

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/batch_thread.h"
#include "app/drop_intake.h"
#include "app/qt/gui_test_support.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_progress_log.h"
#include "app/shared_objects.h"
#include "batch/batch_text.h"
#include "components/office/libreoffice/libreoffice_word.h"
#include "fakes/recording_ports.h"

namespace hexia {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

const std::vector<std::string> Names = {"甲.docx", "乙.docx", "丙.docx", "丁.docx"};

// soffice as the batch runs it: "--convert-to FORMAT --outdir DIR SOURCE".
// Each run records its pid; a PDF export takes 1.5 s and gives the fixture's
// finished PDF, a DOCX export gives the source back.
std::string StandInSoffice(const fs::path& pids) {
    const fs::path pdf = fs::path(HEXIA_FIXTURE_DIR) / "split" / "申请定稿.pdf";
    return "#!/bin/sh\n"
           "touch '" +
           pids.string() +
           "'/$$\n"
           "while [ $# -gt 1 ]; do\n"
           "  case \"$1\" in --convert-to) format=$2; shift;; --outdir) out=$2; shift;; esac; shift\n"
           "done\n"
           "name=$(basename \"$1\"); name=${name%.*}\n"
           "case \"$format\" in\n"
           "  pdf*) sleep 1.5; cp '" +
           pdf.string() +
           "' \"$out/$name.pdf\";;\n"
           "  *) cp \"$1\" \"$out/$name.docx\";;\n"
           "esac\n";
}

class BatchWindow : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(home.path / "temp");
        fs::create_directories(pids);
        const fs::path soffice = home.path / "soffice";
        testing_support::StoreFile(soffice, StandInSoffice(pids));
        fs::permissions(soffice, fs::perms::owner_all);
        for (const std::string& name : Names) {
            fs::copy_file(fs::path(HEXIA_FIXTURE_DIR) / "split" / "申请草稿.docx", work.path / name);
            files.push_back(work.path / name);
        }
        Wire(context, home, clock);
        window.SetDropHandler([](const std::string&) { FAIL() << "the batch thread takes the drops"; });
        window.AttachBatchThread(&batchThread);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override { ReleaseSharedObjects(context); }

    // The program in `programDirectory`, with the stand-in office, one
    // process per conversion.
    void Wire(AppContext& target, const TempFolder& programDirectory, Clock& ticks) {
        office::LibreOfficeOptions options;
        options.sofficePath = (home.path / "soffice").string();
        options.profileFolder = (programDirectory.path / "profile").string();
        options.mode = office::LibreOfficeOptions::Mode::ProcessPerConversion;
        options.officeProcesses = 1;
        target.ProgramDirectory = programDirectory.String();
        CreateSharedObjects(target);
        target.wordFactory = [options] { return office::CreateWordApplication(options); };
        target.clock = &ticks;
    }

    void Drop() {
        QList<QUrl> urls;
        for (const fs::path& file : files)
            urls << QUrl::fromLocalFile(QString::fromStdString(file.string()));
        ASSERT_TRUE(testing_support::DropUrls(window, urls));
    }
    bool WaitForEnd() {
        return QTest::qWaitFor([this] { return !window.IsHandlingDrop(); }, 120000);
    }
    bool WaitForBar(const QString& shown) {
        return QTest::qWaitFor([&] { return window.ProgressBar()->format() == shown; }, 60000);
    }
    std::string WindowLog() const { return window.ProgressLogBox()->toPlainText().toStdString(); }

    // Stand-in office processes still running.
    std::vector<std::string> OfficesLeft() const {
        std::vector<std::string> running;
        for (const auto& entry : fs::directory_iterator(pids)) {
            const std::string pid = entry.path().filename().string();
            if (kill(std::stoi(pid), 0) == 0)
                running.push_back(pid);
        }
        return running;
    }
    std::vector<std::string> FilesUnder(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.path().filename() != ".lock")
                names.push_back(fs::relative(entry.path(), folder).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder home;
    TempFolder work;
    fs::path pids = home.path / "pids";
    std::vector<fs::path> files;
    MainWindow window{home.String()};
    fakes::FakeClock clock{1000, 3500};
    AppContext context;
    BatchThread batchThread{context, [this] { window.WakeForBatch(); }};
};

TEST_F(BatchWindow, AnswersDuringTheConversionsShowsProgressAndLogsAsBefore) {
    EXPECT_FALSE(window.ProgressBar()->isVisible());
    EXPECT_FALSE(window.StopButton()->isVisible());
    Drop();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.ProgressBar()->isVisible(); }));
    EXPECT_TRUE(window.StopButton()->isVisible());
    EXPECT_EQ(window.ProgressBar()->geometry(), QRect(5, 411, 449, 22));
    EXPECT_EQ(window.StopButton()->geometry(), QRect(459, 411, 70, 22));
    // One batch at a time: a second drop is not taken.
    EXPECT_FALSE(
        testing_support::DropUrls(window, {QUrl::fromLocalFile(QString::fromStdString(files[0].string()))}));
    EXPECT_EQ(window.StopButton()->text(), QStringLiteral("停止"));

    // An event posted to the window is handled at once, also while the
    // office converts.
    qint64 slowest = 0;
    int answered = 0;
    std::set<QString> shown;
    while (window.IsHandlingDrop()) {
        QElapsedTimer timer;
        timer.start();
        bool handled = false;
        QMetaObject::invokeMethod(
            &window, [&handled] { handled = true; }, Qt::QueuedConnection);
        if (!QTest::qWaitFor([&] { return handled; }, 5000))
            break;
        slowest = std::max(slowest, timer.elapsed());
        ++answered;
        shown.insert(window.ProgressBar()->format());
        QTest::qWait(20);
    }
    ASSERT_TRUE(WaitForEnd());
    RecordProperty("slowest_answer_ms", static_cast<int>(slowest));
    std::cout << "slowest answer during the batch: " << slowest << " ms over " << answered << " events\n";
    EXPECT_LT(slowest, 100) << "over " << answered << " posted events";
    EXPECT_GT(answered, 50);
    // After document 2 of 4 the bar shows 2 of 4.
    EXPECT_TRUE(shown.count("2/4")) << answered;
    EXPECT_FALSE(window.ProgressBar()->isVisible());
    EXPECT_FALSE(window.StopButton()->isVisible());

    // The same drop handled on this thread, as the window did it before.
    TempFolder otherHome;
    fs::create_directories(otherHome.path / "temp");
    fakes::RecordingLog recorded;
    fakes::RecordingMessageBox box;
    fakes::FakeClock otherClock{1000, 3500};
    AppContext other;
    Wire(other, otherHome, otherClock);
    other.progressLog = &recorded;
    other.messageBox = &box;
    std::vector<std::string> paths;
    for (const fs::path& file : files)
        paths.push_back(file.string());
    for (const std::string& name : Names)
        fs::remove_all(work.path / fs::path(name).stem());
    ProcessDroppedFiles(other, DroppedTextFor(paths));
    ReleaseSharedObjects(other);
    // The edit box shows each line break as a paragraph end.
    std::string expected = recorded.text;
    for (std::size_t at; (at = expected.find("\r\n")) != std::string::npos;)
        expected.replace(at, 2, "\n");
    EXPECT_EQ(WindowLog(), expected);
    EXPECT_TRUE(box.shown.empty());
}

TEST_F(BatchWindow, StopDuringTheThirdOfFourKeepsTheFirstTwoAndLeavesNothingRunning) {
    Drop();
    ASSERT_TRUE(WaitForBar("2/4"));
    QTest::mouseClick(window.StopButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitForEnd());

    const std::vector<std::string> left = FilesUnder(work.path);
    const auto booksOf = [&](const std::string& stem) {
        return std::count_if(left.begin(), left.end(),
                             [&](const std::string& name) { return name.starts_with(stem + "/"); });
    };
    EXPECT_GT(booksOf("甲"), 0);
    EXPECT_EQ(booksOf("甲"), booksOf("乙"));
    EXPECT_FALSE(fs::exists(work.path / "丙"));
    EXPECT_FALSE(fs::exists(work.path / "丁"));
    for (const std::string& name : left)
        EXPECT_FALSE(name.ends_with(".part")) << name;
    EXPECT_EQ(FilesUnder(home.path / "temp"), std::vector<std::string>());
    EXPECT_EQ(OfficesLeft(), std::vector<std::string>());

    const std::string log = WindowLog();
    const std::string stopLine = "××××处理已被停止，剩余2项未处理！";
    const std::string header3 = FileHeaderLine(3, 4, "丙.docx");
    EXPECT_TRUE(log.ends_with(header3 + "\n\n" + stopLine + "\n\n\n处理结束，共用时2.5秒！")) << log;
    EXPECT_FALSE(window.ProgressBar()->isVisible());
}

TEST_F(BatchWindow, ClosingDuringTheBatchAsksAndYesStopsItBeforeTheWindowGoes) {
    Drop();
    ASSERT_TRUE(WaitForBar("1/4"));
    QString asked;
    const auto answer = [&](QMessageBox::StandardButton button) {
        return testing_support::WithNextModal(
            [&] { window.close(); }, [&](QWidget* box) { asked = static_cast<QMessageBox*>(box)->text(); },
            [button](QWidget* box) {
                QTest::mouseClick(static_cast<QMessageBox*>(box)->button(button), Qt::LeftButton);
            });
    };
    ASSERT_TRUE(answer(QMessageBox::No));
    EXPECT_EQ(asked, QStringLiteral("处理尚未结束，确定停止并退出吗？"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.IsHandlingDrop());

    ASSERT_TRUE(answer(QMessageBox::Yes));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window.isVisible(); }, 60000));
    EXPECT_FALSE(window.IsHandlingDrop());
    EXPECT_EQ(OfficesLeft(), std::vector<std::string>());
    EXPECT_EQ(FilesUnder(home.path / "temp"), std::vector<std::string>());
    EXPECT_NE(WindowLog().find("××××处理已被停止，剩余"), std::string::npos);
}

TEST_F(BatchWindow, TheRefusalBoxIsShownByTheWindowAndTheNextDropIsTaken) {
    const fs::path text = work.path / "说明.txt";
    testing_support::StoreFile(text, "x");
    QString title;
    QString shownText;
    const bool seen = testing_support::WithNextModal(
        [&] {
            ASSERT_TRUE(testing_support::DropUrls(
                window, {QUrl::fromLocalFile(QString::fromStdString(text.string()))}));
            ASSERT_TRUE(WaitForEnd());
        },
        [&](QWidget* box) {
            title = box->windowTitle();
            shownText = static_cast<QMessageBox*>(box)->text();
        });
    ASSERT_TRUE(seen);
    EXPECT_EQ(title, QStringLiteral("文件类型错误！"));
    EXPECT_EQ(shownText.toStdString(), RefusalText);
    EXPECT_EQ(window.ProgressLogBox()->toPlainText().toStdString().rfind("本程序", 0), 0u);
    EXPECT_FALSE(window.ProgressBar()->isVisible());
}

// The settings' third box is read when a batch starts: saved between two
// drops, it holds for the second.
TEST_F(BatchWindow, EachBatchTakesTheWordFilesOptionAsTheSettingsHoldItThen) {
    const fs::path pdf = work.path / "申请定稿.pdf";
    fs::copy_file(fs::path(HEXIA_FIXTURE_DIR) / "split" / "申请定稿.pdf", pdf);
    fs::create_directories(home.path / "config");
    for (const auto& [file, expected] :
         {std::pair{"[config]\nxz1=0\nxz2=0\nxz3=1\n", true}, std::pair{"[config]\nxz3=0\n", false},
          std::pair{"[config]\nxz3=1\n", true}, std::pair{"[config]\nxz1=1\nxz2=1\n", false}}) {
        SCOPED_TRACE(file);
        testing_support::StoreFile(home.path / "config" / "config.ini", file);
        fs::remove_all(work.path / "申请定稿");
        ASSERT_TRUE(
            testing_support::DropUrls(window, {QUrl::fromLocalFile(QString::fromStdString(pdf.string()))}));
        ASSERT_TRUE(WaitForEnd());
        EXPECT_EQ(context.writeWordBooks, expected);
        EXPECT_TRUE(fs::exists(work.path / "申请定稿" / "100002说明书_一种AC／DC转换器.pdf"));
    }
}

} // namespace
} // namespace hexia
