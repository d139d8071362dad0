// The main window: the progress log, the settings button, and the drop target
// for files. What a drop does is up to the handler that the program gives it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <QList>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include "app/main_window_texts.h"
#include "context/app_context.h"

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace hexia {

class SettingsButton;
class BatchThread;
class QtProgressLog;
class QtMessageBoxDisplay;

// Asked when the window is closed while a batch runs.
inline constexpr std::string_view CloseDuringBatchText = "处理尚未结束，确定停止并退出吗？";
inline constexpr std::string_view StopButtonText = "停止";

// The dropped text for a list of dropped URLs: the local file paths, a single
// one alone, several each followed by "\r\n". "" when none is a local file.
std::string DroppedTextOf(const QList<QUrl>& urls);

class MainWindow : public QWidget, private BatchProgress {
    Q_OBJECT
public:
    // Receives the dropped text; runs to completion before the window takes
    // another drop.
    using DropHandler = std::function<void(const std::string& droppedText)>;

    // The settings are stored under programDirectory.
    explicit MainWindow(std::string programDirectory, QWidget* parent = nullptr);

    ~MainWindow() override;

    void SetDropHandler(DropHandler handler);
    // Drops go to the batch thread instead of the drop handler: the window
    // keeps answering, shows the batch's progress and lets it be stopped.
    // `batchThread` must be made with a wake that calls WakeForBatch.
    void AttachBatchThread(BatchThread* batchThread);
    // Callable from any thread: has the window take what the batch queued.
    void WakeForBatch();

    QPlainTextEdit* ProgressLogBox() const { return progressLog; }
    SettingsButton* SettingsButtonWidget() const { return settingsButton; }
    QProgressBar* ProgressBar() const { return progressBar; }
    QPushButton* StopButton() const { return stopButton; }
    bool IsHandlingDrop() const { return handlingDrop; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ApplyLayout();
    void OpenSettings();
    void HandleDrop(const std::string& droppedText);
    void DeliverBatch();
    void ShowBatchRow(bool shown);
    void DocumentsDone(int done, int count) override;
    void MoveBar();

    std::string programDirectory;
    DropHandler dropHandler;
    bool handlingDrop = false;
    bool placedWithFrame = false;
    QPlainTextEdit* progressLog;
    SettingsButton* settingsButton;
    QProgressBar* progressBar;
    QPushButton* stopButton;

    BatchThread* batchThread = nullptr;
    std::unique_ptr<QtProgressLog> batchLog;
    std::unique_ptr<QtMessageBoxDisplay> batchBox;
    // The bar counts hundredths of a document; while one is in hand it creeps
    // towards the next whole one, so that a long conversion shows motion.
    QTimer motion;
    int documentsDone = 0;
    int documentCount = 0;
    int creep = 0;
    bool closeAfterBatch = false;
};

} // namespace hexia
