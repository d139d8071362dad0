/*
 * Turns command-line arguments into file URLs and replays them on a window as a drag-enter
 * followed by a drop, sharing one mime data and one centre point.
 */
#include "app/qt/command_line_drop.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace hexia {

QList<QUrl> CommandLineFileUrls(const QStringList& arguments) {
    QList<QUrl> urls;
    for (const QString& argument : arguments) {
        // Relative arguments are resolved against the working folder at the time of this call.
        if (!argument.isEmpty())
            urls << QUrl::fromLocalFile(QDir::current().absoluteFilePath(argument));
    }
    return urls;
}

void DropOnWindow(QWidget& window, const QList<QUrl>& urls) {
    if (urls.isEmpty())
        return;
    // The data can live on the stack because sendEvent delivers each event before it returns.
    QMimeData data;
    data.setUrls(urls);
    // Entered first: Qt delivers a drop only to the widget that a drag entered.
    const QPoint centre = window.rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
}

} // namespace hexia
