#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;

namespace hl {

// "Paste Special": the forms the clipboard offers; the one chosen is pasted.
class PasteSpecialDialog : public QDialog {
    Q_OBJECT
public:
    PasteSpecialDialog(const QStringList& forms, QWidget* parent = nullptr);
    QListWidget* list = nullptr;
    // The form chosen, or -1.
    int chosen() const;
};

// "Hypertext Link": the text shown and the address it links to.
class HyperlinkDialog : public QDialog {
    Q_OBJECT
public:
    explicit HyperlinkDialog(const QString& text, QWidget* parent = nullptr);
    QLineEdit* text = nullptr;
    QLineEdit* address = nullptr;
};

// "Symbol": characters to insert, by block of the character set.
class SymbolDialog : public QDialog {
    Q_OBJECT
public:
    explicit SymbolDialog(QWidget* parent = nullptr);
    QListWidget* list = nullptr;
    // The character chosen; empty when none.
    QString chosen() const;
};

} // namespace hl
