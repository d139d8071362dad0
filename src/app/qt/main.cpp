// hexia: the desktop program. Creates the shared objects, shows the main
// window and hands every drop to the drop intake; files named on the command
// line are dropped on the window once it is shown.
#include <QApplication>

#include "app/batch_thread.h"
#include "app/drop_intake.h"
#include "app/qt/command_line_drop.h"
#include "app/qt/main_window.h"
#include "app/qt/qt_message_box_display.h"
#include "app/qt/qt_progress_log.h"
#include "app/shared_objects.h"
#include "app/steady_clock.h"
#include "app/stop_signals.h"
#include "context/app_context.h"
#include "util/folders.h"
#include "util/program_directory.h"

namespace {

// Releases the shared objects when main returns, after the window is gone.
struct SharedObjectsRelease {
    hexia::AppContext& context;
    ~SharedObjectsRelease() { hexia::ReleaseSharedObjects(context); }
};

} // namespace

int main(int argc, char* argv[]) {
    // First, before Qt starts threads. A stop ends a running batch (office
    // stopped, temp files removed), then the event loop. Not by quit(): that
    // first closes the window, which during a batch asks the user whether to
    // stop, and a signal has already answered that.
    const hexia::StopSignals stopSignals([] {
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    QApplication application(argc, argv);

    hexia::AppContext context;
    context.ProgramDirectory = hexia::ProgramDirectory();
    context.stopToken = stopSignals.Token();
    hexia::CreateSharedObjects(context);
    SharedObjectsRelease release{context};

    // Made at start, as on Windows, so that the settings can be saved in a
    // fresh config folder of the user's own.
    const std::string configDirectory = hexia::ConfigDirectory();
    if (!configDirectory.empty())
        hexia::CreateFolderTree(configDirectory + "/config");
    hexia::MainWindow window(configDirectory);
    hexia::QtProgressLog progressLog(window.ProgressLogBox());
    hexia::QtMessageBoxDisplay messageBox;
    hexia::SteadyClock clock;
    context.progressLog = &progressLog;
    context.messageBox = &messageBox;
    context.clock = &clock;
    window.SetDropHandler(
        [&context](const std::string& droppedText) { hexia::ProcessDroppedFiles(context, droppedText); });
    // Drops run on the batch's thread; it is stopped and waited for before
    // the window goes.
    hexia::BatchThread batchThread(
        context, [&window] { window.WakeForBatch(); }, stopSignals.Token());
    window.AttachBatchThread(&batchThread);

    window.show();
    hexia::DropOnWindow(window, hexia::CommandLineFileUrls(QApplication::arguments().mid(1)));
    return application.exec();
}
