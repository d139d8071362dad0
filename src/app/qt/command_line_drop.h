// Files named on the command line, as a file manager's "Open with" hands them
// over, are handled exactly as a drop of the same files in the same order.
#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

class QWidget;

namespace hexia {

// The files named by the arguments (the program's name not among them), made
// absolute from the working folder, in their order. Empty arguments name no file.
QList<QUrl> CommandLineFileUrls(const QStringList& arguments);

// Drops the files on the window as the desktop does, through its drop event;
// nothing happens when there are none.
void DropOnWindow(QWidget& window, const QList<QUrl>& urls);

} // namespace hexia
