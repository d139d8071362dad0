// The progress log over the main window's log box.
#pragma once

#include <QPointer>

#include "context/app_context.h"

class QPlainTextEdit;

namespace hexia {

class QtProgressLog final : public ProgressLog {
public:
    explicit QtProgressLog(QPlainTextEdit* box);

    void Empty() override;
    // Adds the text after the last character, unchanged, and keeps the end in
    // view. The window is repainted here for a batch that runs on the
    // window's own thread (a drop handler without the batch thread).
    void Append(std::string_view text) override;

private:
    void Repaint();

    QPointer<QPlainTextEdit> box;
};

} // namespace hexia
