#include "app/qt/main_window.h"

#include <utility>

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QResizeEvent>

#include "app/drop_intake.h"
#include "app/qt/main_window_layout.h"
#include "app/qt/settings_button.h"
#include "app/qt/settings_window.h"
#include "app/qt/window_geometry.h"

namespace hexia {

namespace {

const QRect MainWindowOuterRect(50, 50, 599, 475);
const QRect ProgressLogDesignRect(0, 0, 592, 410);
const QRect SettingsButtonDesignRect(560, 412, 30, 30);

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
      settingsButton(new SettingsButton(this)) {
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

    PlaceByOuterRect(this, MainWindowOuterRect);
}

void MainWindow::SetDropHandler(DropHandler handler) {
    dropHandler = std::move(handler);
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
    if (dropHandler) {
        dropHandler(droppedText);
    }
    handlingDrop = false;
}

} // namespace hexia
