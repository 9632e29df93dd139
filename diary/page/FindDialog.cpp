#include "diary/page/FindDialog.h"

#include "diary/page/DBRichEdit.h"
#include "platform/Prompts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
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
    setModal(false);

    findText = new QLineEdit(this);
    findText->setObjectName(QStringLiteral("findText"));
    findText->setAccessibleName(QStringLiteral("Find what:"));
    matchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    wholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    up = new QRadioButton(QStringLiteral("&Up"), direction);
    down = new QRadioButton(QStringLiteral("&Down"), direction);
    down->setChecked(true);
    auto* directionRow = new QHBoxLayout(direction);
    directionRow->addWidget(up);
    directionRow->addWidget(down);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    findNextButton = buttons->addButton(QStringLiteral("&Find Next"), QDialogButtonBox::ActionRole);
    findNextButton->setObjectName(QStringLiteral("findNextButton"));
    findNextButton->setDefault(true);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    connect(findNextButton, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Fi&nd what:"), findText);
    auto* options = new QVBoxLayout;
    options->addLayout(form);
    options->addWidget(matchCase);
    options->addWidget(wholeWord);
    options->addWidget(direction);
    auto* row = new QHBoxLayout(this);
    row->addLayout(options, 1);
    row->addWidget(buttons);
}

void FindDialog::start() {
    const QString selected = editor_->textCursor().selectedText();
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        findText->setText(selected);
    show();
    raise();
    activateWindow();
    findText->setFocus();
    findText->selectAll();
}

void FindDialog::findNext() {
    if (findText->text().isEmpty())
        return;
    QTextDocument::FindFlags flags;
    if (matchCase->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (wholeWord->isChecked())
        flags |= QTextDocument::FindWholeWords;
    if (up->isChecked())
        flags |= QTextDocument::FindBackward;
    if (!editor_->findNext(findText->text(), flags))
        Prompts::current().message(QStringLiteral("Cannot find \"%1\".").arg(findText->text()));
}

} // namespace hl
