#include "app/qt/main_window.h"

#include <utility>

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>

#include "app/batch_thread.h"
#include "app/drop_intake.h"
#include "app/qt/main_window_layout.h"
#include "app/qt/qt_message_box_display.h"
#include "app/qt/qt_progress_log.h"
#include "app/qt/settings_button.h"
#include "app/qt/settings_window.h"
#include "app/qt/window_geometry.h"
#include "app/settings_file.h"

namespace hexia {

namespace {

const QRect MainWindowOuterRect(50, 50, 599, 475);
const QRect ProgressLogDesignRect(0, 0, 592, 410);
const QRect SettingsButtonDesignRect(560, 412, 30, 30);
constexpr BatchRowLayout BatchRowDesign = BatchRowLayoutFor(599, 475);

// Hundredths of a document on the bar; the creep stops short of the next one.
constexpr int BarStepsPerDocument = 100;
constexpr int CreepLimit = 90;
constexpr int MotionIntervalMs = 200;

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

std::string DroppedTextOf(const QList<QUrl>& urls) {
    std::vector<std::string> paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            // A dropped folder comes without its trailing separator.
            paths.push_back(QDir::toNativeSeparators(QDir::cleanPath(url.toLocalFile())).toStdString());
        }
    }
    return paths.empty() ? std::string() : DroppedTextFor(paths);
}

MainWindow::MainWindow(std::string programDirectory, QWidget* parent)
    : QWidget(parent), programDirectory(std::move(programDirectory)), progressLog(new QPlainTextEdit(this)),
      settingsButton(new SettingsButton(this)), progressBar(new QProgressBar(this)),
      stopButton(new QPushButton(FromUtf8(StopButtonText), this)) {
    setWindowTitle(QString::fromUtf8(MainWindowTitle.data(), static_cast<qsizetype>(MainWindowTitle.size())));
    setAcceptDrops(true);

    progressLog->setObjectName("ProgressLog");
    progressLog->setReadOnly(true);
    progressLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    progressLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    progressLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    progressLog->setUndoRedoEnabled(false);
    // Drops anywhere on the window, the log included, go to the window.
    progressLog->setAcceptDrops(false);
    progressLog->viewport()->setAcceptDrops(false);
    progressLog->setPlainText(
        QString::fromUtf8(InstructionText.data(), static_cast<qsizetype>(InstructionText.size())));
    progressLog->setGeometry(ProgressLogDesignRect);

    settingsButton->setObjectName("SettingsButton");
    settingsButton->setGeometry(SettingsButtonDesignRect);
    connect(settingsButton, &QAbstractButton::clicked, this, &MainWindow::OpenSettings);

    progressBar->setObjectName("ProgressBar");
    progressBar->setGeometry(BatchRowDesign.barLeft, BatchRowDesign.barTop, BatchRowDesign.barWidth,
                             BatchRowHeight);
    progressBar->setAlignment(Qt::AlignCenter);
    stopButton->setObjectName("StopButton");
    stopButton->setGeometry(BatchRowDesign.stopLeft, BatchRowDesign.stopTop, StopButtonWidth, BatchRowHeight);
    connect(stopButton, &QAbstractButton::clicked, this, [this] {
        if (batchThread != nullptr)
            batchThread->RequestStop();
        stopButton->setEnabled(false);
    });
    // The idle window looks as it always has.
    progressBar->hide();
    stopButton->hide();
    motion.setInterval(MotionIntervalMs);
    connect(&motion, &QTimer::timeout, this, [this] {
        creep += (CreepLimit - creep + 9) / 10;
        MoveBar();
    });

    PlaceByOuterRect(this, MainWindowOuterRect);
}

MainWindow::~MainWindow() = default;

void MainWindow::SetDropHandler(DropHandler handler) {
    dropHandler = std::move(handler);
}

void MainWindow::AttachBatchThread(BatchThread* thread) {
    batchThread = thread;
    batchLog = std::make_unique<QtProgressLog>(progressLog);
    batchBox = std::make_unique<QtMessageBoxDisplay>();
}

void MainWindow::WakeForBatch() {
    QMetaObject::invokeMethod(this, &MainWindow::DeliverBatch, Qt::QueuedConnection);
}

void MainWindow::DeliverBatch() {
    if (batchThread == nullptr)
        return;
    if (!batchThread->Deliver({batchLog.get(), batchBox.get(), this}))
        return;
    ShowBatchRow(false);
    handlingDrop = false;
    if (closeAfterBatch)
        close();
}

void MainWindow::ShowBatchRow(bool shown) {
    documentsDone = 0;
    documentCount = 0;
    creep = 0;
    // Busy until the batch has counted its documents.
    progressBar->setRange(0, 0);
    progressBar->setFormat(QString());
    progressBar->setVisible(shown);
    stopButton->setEnabled(shown);
    stopButton->setVisible(shown);
    if (shown)
        motion.start();
    else
        motion.stop();
}

void MainWindow::DocumentsDone(int done, int count) {
    documentsDone = done;
    documentCount = count;
    creep = 0;
    progressBar->setRange(0, std::max(1, count) * BarStepsPerDocument);
    progressBar->setFormat(QString("%1/%2").arg(done).arg(count));
    MoveBar();
}

void MainWindow::MoveBar() {
    if (documentCount == 0)
        return;
    const int inHand = documentsDone < documentCount ? creep : 0;
    progressBar->setValue(documentsDone * BarStepsPerDocument + inHand);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (batchThread == nullptr || !batchThread->Running()) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    if (closeAfterBatch)
        return; // asked already: the window closes when the batch has stopped
    const auto answer = QMessageBox::question(this, windowTitle(), FromUtf8(CloseDuringBatchText),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    closeAfterBatch = true;
    if (!batchThread->Running()) {
        close();
        return;
    }
    batchThread->RequestStop();
    stopButton->setEnabled(false);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ApplyLayout();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    PlaceOnceFramed(this, MainWindowOuterRect, placedWithFrame);
}

void MainWindow::ApplyLayout() {
    const QSize outer = OuterSizeOf(this);
    const MainWindowLayout layout = MainWindowLayoutFor(outer.width(), outer.height());
    progressLog->setGeometry(0, 0, layout.logWidth, layout.logHeight);
    settingsButton->move(layout.buttonLeft, layout.buttonTop);
    const BatchRowLayout row = BatchRowLayoutFor(outer.width(), outer.height());
    progressBar->setGeometry(row.barLeft, row.barTop, row.barWidth, BatchRowHeight);
    stopButton->move(row.stopLeft, row.stopTop);
}

void MainWindow::OpenSettings() {
    SettingsWindow settings(programDirectory, this);
    settings.exec();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!handlingDrop && !DroppedTextOf(event->mimeData()->urls()).empty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (!handlingDrop) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    std::string droppedText = DroppedTextOf(event->mimeData()->urls());
    if (handlingDrop || droppedText.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Handled once the drag has finished, so the program the files came from
    // is not held up by the batch.
    handlingDrop = true;
    QMetaObject::invokeMethod(
        this, [this, text = std::move(droppedText)] { HandleDrop(text); }, Qt::QueuedConnection);
}

void MainWindow::HandleDrop(const std::string& droppedText) {
    if (batchThread != nullptr) {
        // handlingDrop stays set until the batch's end has been delivered.
        if (batchThread->Start(droppedText, ReadSettingsOptions(programDirectory).xz3))
            ShowBatchRow(true);
        else
            handlingDrop = false;
        return;
    }
    if (dropHandler) {
        dropHandler(droppedText);
    }
    handlingDrop = false;
}

} // namespace hexia
