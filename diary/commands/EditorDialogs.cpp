/*
 * Builds the dialogs behind Paste Special, Hypertext Link and Symbol. Each ends with the shared OK
 * and Cancel buttons. The two list dialogs also accept on a double-click. Callers read chosen() or
 * the public line edits after an accepted run.
 */
#include "diary/commands/EditorDialogs.h"

#include "diary/commands/DialogButtons.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace hl {

namespace {

// Punctuation, Latin letters with marks, Greek, currency, arrows and mathematics.
const std::pair<char16_t, char16_t> kSymbolRanges[] = {
    {0x00A1, 0x00FF}, {0x0391, 0x03C9}, {0x2013, 0x2026}, {0x20A0, 0x20BF},
    {0x2122, 0x2122}, {0x2190, 0x2199}, {0x2200, 0x22FF}, {0x25A0, 0x25FF},
};

} // namespace

PasteSpecialDialog::PasteSpecialDialog(const QStringList& forms, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("PasteSpecialDialog"));
    setWindowTitle(QStringLiteral("Paste Special"));
    auto* layout = new QVBoxLayout(this);
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("lstForms"));
    list->setAccessibleName(QStringLiteral("Paste as"));
    list->addItems(forms);
    // The first row is current, so OK without clicking picks the first form. With no forms,
    // currentRow stays -1.
    list->setCurrentRow(0);
    layout->addWidget(list);
    layout->addWidget(okCancel(this));
    connect(list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

int PasteSpecialDialog::chosen() const {
    // -1 when no row is current.
    return list->currentRow();
}

HyperlinkDialog::HyperlinkDialog(const QString& shown, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("HyperlinkDialog"));
    setWindowTitle(QStringLiteral("Hypertext Link"));
    auto* layout = new QFormLayout(this);
    text = new QLineEdit(shown, this);
    text->setObjectName(QStringLiteral("edtText"));
    text->setAccessibleName(QStringLiteral("Text to show"));
    address = new QLineEdit(this);
    address->setObjectName(QStringLiteral("edtAddress"));
    address->setAccessibleName(QStringLiteral("Address"));
    layout->addRow(QStringLiteral("&Text:"), text);
    layout->addRow(QStringLiteral("&Address:"), address);
    QDialogButtonBox* buttons = okCancel(this);
    layout->addRow(buttons);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // OK is enabled only while the address holds something besides spaces. The direct call below
    // sets the starting state, disabled for an empty address.
    const auto update = [this, ok] { ok->setEnabled(!address->text().trimmed().isEmpty()); };
    connect(address, &QLineEdit::textChanged, this, update);
    update();
}

SymbolDialog::SymbolDialog(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("SymbolDialog"));
    setWindowTitle(QStringLiteral("Symbol"));
    auto* layout = new QVBoxLayout(this);
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("lstSymbols"));
    list->setAccessibleName(QStringLiteral("Symbols"));
    list->setViewMode(QListView::IconMode);
    list->setUniformItemSizes(true);
    list->setGridSize(QSize(28, 28));
    list->setResizeMode(QListView::Adjust);
    // Both bounds are included. No range ends at 0xFFFF, so the 16-bit counter cannot wrap.
    for (const auto& [first, last] : kSymbolRanges)
        for (char16_t c = first; c <= last; ++c)
            if (QChar(c).isPrint() && QChar(c).category() != QChar::Other_NotAssigned) {
                auto* item = new QListWidgetItem(QString(QChar(c)), list);
                // Four hexadecimal digits, zero-padded and uppercased: 0x3A9 gives "U+03A9".
                item->setToolTip(
                    QStringLiteral("U+%1").arg(int(c), 4, 16, QLatin1Char('0')).toUpper());
            }
    list->setCurrentRow(0);
    // A starting size that fits a few rows of 28-pixel cells. The Adjust mode re-flows the grid
    // when the dialog is resized.
    resize(420, 320);
    layout->addWidget(list);
    layout->addWidget(okCancel(this));
    connect(list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

QString SymbolDialog::chosen() const {
    // With no current item, for example an empty list, the result is an empty string.
    const QListWidgetItem* item = list->currentItem();
    return item ? item->text() : QString();
}

} // namespace hl
