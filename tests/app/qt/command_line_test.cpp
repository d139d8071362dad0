// Files named on hexia's command line are handled as a drop of the same files
// in the same order, relative paths taken from the working folder.
#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include "app/drop_intake.h"
#include "app/qt/command_line_drop.h"
#include "app/qt/gui_test_support.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_progress_log.h"
#include "app/shared_objects.h"
#include "fakes/recording_ports.h"

namespace hexia {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

const fs::path SamplePdf = fs::path(HEXIA_SOURCE_DIR) / "samples" / "一种智能温控装置.pdf";

// Runs in the folder for as long as it lives.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& folder) : saved(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(saved); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path saved;
};

TEST(CommandLineDrop, ArgumentsBecomeAbsoluteFilesInTheirOrder) {
    TempFolder work;
    const WorkingFolder in(work.path);
    const QList<QUrl> urls =
        CommandLineFileUrls({QStringLiteral("b.pdf"), QString(), QStringLiteral("sub/../a 甲.docx"),
                             QStringLiteral("/abs/c.doc")});
    ASSERT_EQ(urls.size(), 3);
    EXPECT_EQ(urls[0].toLocalFile().toStdString(), (work.path / "b.pdf").string());
    EXPECT_EQ(urls[1].toLocalFile().toStdString(), (work.path / "sub/../a 甲.docx").string());
    EXPECT_EQ(urls[2].toLocalFile().toStdString(), "/abs/c.doc");
    EXPECT_EQ(DroppedTextOf(urls), (work.path / "b.pdf").string() + "\r\n" +
                                       (work.path / "a 甲.docx").string() + "\r\n/abs/c.doc\r\n");
    EXPECT_TRUE(CommandLineFileUrls({}).isEmpty());
}

TEST(CommandLineDrop, TheFilesRunTheBatchAsADropDoes) {
    TempFolder home;
    TempFolder work;
    fs::create_directories(home.path / "temp");
    fs::create_directories(work.path / "案卷");
    fs::copy_file(SamplePdf, work.path / "案卷" / SamplePdf.filename());
    MainWindow window(home.String());
    QtProgressLog log(window.ProgressLogBox());
    fakes::RecordingMessageBox messageBox;
    fakes::FakeClock clock{1000, 3500};
    AppContext context;
    context.ProgramDirectory = home.String();
    CreateSharedObjects(context);
    context.progressLog = &log;
    context.messageBox = &messageBox;
    context.clock = &clock;
    window.SetDropHandler([&](const std::string& text) { ProcessDroppedFiles(context, text); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    {
        const WorkingFolder in(work.path);
        DropOnWindow(window,
                     CommandLineFileUrls({QString::fromStdString("案卷/" + SamplePdf.filename().string())}));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.IsHandlingDrop(); }, 10000) ||
                window.ProgressLogBox()->toPlainText().contains("处理结束"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.IsHandlingDrop(); }, 120000));
    ReleaseSharedObjects(context);
    const QString text = window.ProgressLogBox()->toPlainText();
    EXPECT_TRUE(messageBox.shown.empty());
    for (const char* line :
         {"--------当前处理第1/1项：一种智能温控装置.pdf", "100004 说明书摘要  页码范围：1-1，共1页",
          "100001 权利要求书  页码范围：3-4，共2页", "100003 说明书附图  页码范围：8-10，共3页",
          "处理结束，共用时2.5秒！"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    EXPECT_EQ(std::distance(fs::directory_iterator(work.path / "案卷" / "一种智能温控装置"),
                            fs::directory_iterator()),
              5);
}

// The batches' own folders in the temp folder: none once a batch has ended.
std::ptrdiff_t BatchFoldersIn(const fs::path& temp) {
    std::error_code error;
    std::ptrdiff_t count = 0;
    for (fs::directory_iterator entry(temp, error), end; !error && entry != end; entry.increment(error))
        count += entry->is_directory();
    return error ? -1 : count;
}

// The program itself, started as a file manager starts it: with a file
// relative to its working folder. It splits the file without a drop, keeps
// its temp and config folders in its home, and ends on SIGTERM.
TEST(CommandLineDrop, TheProgramSplitsTheFileNamedOnItsCommandLine) {
    TempFolder home;
    TempFolder work;
    fs::copy_file(SamplePdf, work.path / SamplePdf.filename());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HEXIA_HOME", QString::fromStdString(home.String()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QString::fromStdString(work.String()));
    program.start(HEXIA_GUI_PROGRAM, {QString::fromStdString(SamplePdf.filename().string())});
    ASSERT_TRUE(program.waitForStarted(30000));
    const fs::path books = work.path / "一种智能温控装置";
    const auto bookCount = [&] {
        std::error_code error;
        return fs::is_directory(books, error)
                   ? std::distance(fs::directory_iterator(books), fs::directory_iterator())
                   : std::ptrdiff_t{0};
    };
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return bookCount() == 5 && BatchFoldersIn(home.path / "temp") == 0; }, 120000));
    EXPECT_TRUE(fs::is_directory(home.path / "temp"));
    EXPECT_TRUE(fs::is_directory(home.path / "config"));
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(bookCount(), 5);
}

} // namespace
} // namespace hexia
