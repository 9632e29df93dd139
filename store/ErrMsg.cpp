/*
 * Builds and shows a fixed help window for the database-open error, guarded by an instance lock
 * named "Error Message" so that only one such window runs at a time. The constructor lays out the
 * text box, centres the window and tries the lock. exec() then uses that stored outcome: it
 * refuses to show the window when the lock is held elsewhere. closeEvent() gives the lock back.
 * The lock outcome is therefore settled at construction, before exec() is ever called.
 */
#include "store/ErrMsg.h"

#include "platform/Prompts.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace hl {

// Empty strings become blank lines between paragraphs once joined with '\n'; the last one leaves a
// line break after the final step.
QStringList TfError::helpLines() {
    return {
        QStringLiteral("If you have this error message:"),
        QString(),
        QStringLiteral("     The Microsoft Jet database engine cannot open the file.. "),
        QStringLiteral("     It is already opened exclusively by another user, or you "),
        QStringLiteral("     need permission to view its data.\""),
        QString(),
        QStringLiteral("It means you do not have permission or admin right over "),
        QStringLiteral("the installed folder. What you need to do is Right Click on "),
        QStringLiteral("the installed folder in order to edit its properties to give "),
        QStringLiteral("you the authority."),
        QString(),
        QStringLiteral("Follow these steps to resolve this issue:"),
        QString(),
        QStringLiteral("1.    Use Windows Explorer to find the installed folder "),
        QStringLiteral("       on the disk. This is usually the \"Pellam\" folder."),
        QStringLiteral("2.    Right-click on the Pellam folder and select Properties."),
        QStringLiteral("3.    Uncheck the Read-only property."),
        QStringLiteral("4.    Click on the Security tab in the properties window."),
        QStringLiteral("5.    Click Edit button    "),
        QStringLiteral("6.    Click the check box \"full control\" on your chosen user ID"),
        QString(),
    };
}

TfError::TfError(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , Memo1(new QPlainTextEdit(this))
    , lock_(QStringLiteral("Error Message")) {
    setObjectName(QStringLiteral("fError"));
    setWindowTitle(QStringLiteral("Error Message"));
    // Off, so closing hides the dialog without deleting it, and the object is still usable after
    // exec() returns.
    setAttribute(Qt::WA_DeleteOnClose, false);

    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Error Message"));
    // Wrapping to the widget width with both scroll bars off keeps the text inside the window;
    // nothing in it can be scrolled.
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);
    Memo1->setFont(font);
    QPalette palette = Memo1->palette();
    // A pale cream background under black text, set through the palette so that only this text box
    // changes.
    palette.setColor(QPalette::Base, QColor(0xFF, 0xFB, 0xF0));
    palette.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(palette);
    Memo1->setPlainText(helpLines().join(QLatin1Char('\n')));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
    resize(447, 390);
    // Centres the 447 by 390 window on the primary screen's available area; with no primary
    // screen, Qt's own placement is kept.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // Tried here rather than in exec(), so exec() can decide at once whether to show anything; a
    // lock taken here stays held until closeEvent().
    lockOutcome_ = lock_.tryAcquire();
}

int TfError::exec() {
    // Another holder means another window is already open: the user is told and nothing is shown.
    if (lockOutcome_ == InstanceLock::Outcome::HeldElsewhere) {
        Prompts::current().message(QStringLiteral("This function is already running."));
        return QDialog::Rejected;
    }
    // Without a lock file the window is shown as a single one would be, after saying why.
    if (lockOutcome_ == InstanceLock::Outcome::Unavailable)
        Prompts::current().message(lock_.error());
    return QDialog::exec();
}

void TfError::closeEvent(QCloseEvent* event) {
    // Every close gives the lock back, so the next TfError constructed can take it.
    lock_.release();
    QDialog::closeEvent(event);
}

} // namespace hl
