#pragma once

#include "platform/InstanceLock.h"

#include <QDialog>

class QPlainTextEdit;

namespace hl {

// The help window shown when the database cannot be opened: what the error means and how to
// give the user the rights over the program's folder. One at a time per user.
class TfError : public QDialog {
    Q_OBJECT
public:
    explicit TfError(QWidget* parent = nullptr);

    // Shows the window modally; when another process shows one already, says so instead.
    int exec() override;

    // The 21 lines of help text.
    static QStringList helpLines();

    QPlainTextEdit* Memo1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    InstanceLock lock_;
    InstanceLock::Outcome lockOutcome_ = InstanceLock::Outcome::Unavailable;
};

} // namespace hl
