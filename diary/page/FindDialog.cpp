/*
 * A non-modal find and replace window bound to one rich-text editor. start takes a one-line
 * selection as the search text and shows or hides the replace controls; findNext, replace and
 * replaceAll then read the search text and flags(), built from the check boxes and the direction
 * buttons at the moment of each click. findNext hands the search to the editor's own findNext,
 * replace first tests the editor's current selection with selectionMatches, and replaceAll works
 * on the editor's whole document in one call. Results that need the user's attention go through
 * Prompts::current().
 */
#include "diary/page/FindDialog.h"

#include "diary/commands/TextSearch.h"
#include "diary/page/DBRichEdit.h"
#include "platform/Prompts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace hl {

FindDialog::FindDialog(DBRichEdit* editor, QWidget* parent)
    : QDialog(parent)
    , editor_(editor) {
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(QStringLiteral("Find"));
    // Non-modal, so the user can keep typing in the editor while it is open.
    setModal(false);

    findText = new QLineEdit(this);
    findText->setObjectName(QStringLiteral("findText"));
    findText->setAccessibleName(QStringLiteral("Find what:"));
    matchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    wholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    up = new QRadioButton(QStringLiteral("&Up"), direction);
    down = new QRadioButton(QStringLiteral("&Down"), direction);
    // Down is the default, so flags() adds FindBackward only when Up is checked.
    down->setChecked(true);
    auto* directionRow = new QHBoxLayout(direction);
    directionRow->addWidget(up);
    directionRow->addWidget(down);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    findNextButton = buttons->addButton(QStringLiteral("&Find Next"), QDialogButtonBox::ActionRole);
    findNextButton->setObjectName(QStringLiteral("findNextButton"));
    // Default, so Enter in the text boxes runs Find Next.
    findNextButton->setDefault(true);
    replaceButton = buttons->addButton(QStringLiteral("&Replace"), QDialogButtonBox::ActionRole);
    replaceButton->setObjectName(QStringLiteral("replaceButton"));
    replaceAllButton =
        buttons->addButton(QStringLiteral("Replace &All"), QDialogButtonBox::ActionRole);
    replaceAllButton->setObjectName(QStringLiteral("replaceAllButton"));
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    connect(findNextButton, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(replaceButton, &QPushButton::clicked, this, &FindDialog::replace);
    connect(replaceAllButton, &QPushButton::clicked, this, &FindDialog::replaceAll);
    // Cancel only hides, so the texts and options are kept for the next start.
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);

    // The replace controls always exist; start shows them only when replacing.
    replaceText = new QLineEdit(this);
    replaceText->setObjectName(QStringLiteral("replaceText"));
    replaceText->setAccessibleName(QStringLiteral("Replace with:"));
    auto* replaceLabel = new QLabel(QStringLiteral("Re&place with:"), this);
    replaceLabel->setBuddy(replaceText);
    replaceLabel_ = replaceLabel;

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Fi&nd what:"), findText);
    form->addRow(replaceLabel, replaceText);
    auto* options = new QVBoxLayout;
    options->addLayout(form);
    options->addWidget(matchCase);
    options->addWidget(wholeWord);
    options->addWidget(direction);
    auto* row = new QHBoxLayout(this);
    row->addLayout(options, 1);
    row->addWidget(buttons);
}

// A null parent means the editor itself. findChildren searches the whole subtree, so repeated
// calls with the same editor and parent return the window made first.
FindDialog* FindDialog::of(DBRichEdit* editor, QWidget* parent) {
    if (!parent)
        parent = editor;
    for (FindDialog* dialog : parent->findChildren<FindDialog*>())
        if (dialog->editor_ == editor)
            return dialog;
    return new FindDialog(editor, parent);
}

void FindDialog::start(bool replacing) {
    const QString selected = editor_->textCursor().selectedText();
    // selectedText marks paragraph breaks with U+2029, so a selection spanning paragraphs is not
    // taken as the search text.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        findText->setText(selected);
    setWindowTitle(replacing ? QStringLiteral("Replace") : QStringLiteral("Find"));
    // The casts give the initializer list one element type.
    for (QWidget* w :
         {replaceLabel_, static_cast<QWidget*>(replaceText), static_cast<QWidget*>(replaceButton),
          static_cast<QWidget*>(replaceAllButton)})
        w->setVisible(replacing);
    // Raising and activating bring back a window that is already open; selecting all lets new
    // typing replace the old search.
    show();
    raise();
    activateWindow();
    findText->setFocus();
    findText->selectAll();
}

bool FindDialog::hasSearch() const {
    return !findText->text().isEmpty();
}

// Example: Match case and Up checked give FindCaseSensitively | FindBackward; nothing checked
// gives no flags, a case-blind forward search.
QTextDocument::FindFlags FindDialog::flags() const {
    QTextDocument::FindFlags flags;
    if (matchCase->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (wholeWord->isChecked())
        flags |= QTextDocument::FindWholeWords;
    if (up->isChecked())
        flags |= QTextDocument::FindBackward;
    return flags;
}

// An empty search does nothing and shows no message.
void FindDialog::findNext() {
    if (findText->text().isEmpty())
        return;
    if (!editor_->findNext(findText->text(), flags()))
        Prompts::current().message(QStringLiteral("Cannot find \"%1\".").arg(findText->text()));
}

// The selection is replaced only when it matches the search under the same flags, so the first
// click just selects an occurrence and the next replaces it. The changed cursor is set back on the
// editor, so findNext starts after the inserted text. A read-only editor gets neither step.
void FindDialog::replace() {
    if (findText->text().isEmpty() || editor_->isReadOnly())
        return;
    QTextCursor cursor = editor_->textCursor();
    if (selectionMatches(cursor, findText->text(), flags())) {
        cursor.insertText(replaceText->text());
        editor_->setTextCursor(cursor);
    }
    findNext();
}

// Example: 3 replacements show "3 occurrences replaced."; 1 shows the singular message; 0 shows
// the same message as a failed Find Next.
void FindDialog::replaceAll() {
    if (findText->text().isEmpty() || editor_->isReadOnly())
        return;
    const int count =
        hl::replaceAll(*editor_->document(), findText->text(), replaceText->text(), flags());
    if (count == 0)
        Prompts::current().message(QStringLiteral("Cannot find \"%1\".").arg(findText->text()));
    else
        Prompts::current().message(count == 1
                                       ? QStringLiteral("1 occurrence replaced.")
                                       : QStringLiteral("%1 occurrences replaced.").arg(count));
}

} // namespace hl
