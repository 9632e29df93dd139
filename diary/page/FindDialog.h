#pragma once

#include <QDialog>
#include <QTextDocument>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace hl {

class DBRichEdit;

// The editor's find and replace: a small window beside the text that selects each
// occurrence in turn, going round the text. It stays open while the user goes on writing;
// Find Next (F3) repeats the last search.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    FindDialog(DBRichEdit* editor, QWidget* parent = nullptr);

    // The editor's find window among the parent's children, made there when it has none.
    static FindDialog* of(DBRichEdit* editor, QWidget* parent);

    // Shows the window with the editor's selection (when it is one line) as the text to find;
    // with the replace box and buttons when replacing.
    void start(bool replacing = false);
    // Looks for the text again; says so when there is none.
    void findNext();
    // The occurrence selected becomes the replacement, and the next one is selected.
    void replace();
    // Every occurrence becomes the replacement, as one step to undo; says how many.
    void replaceAll();
    bool hasSearch() const;

    QLineEdit* findText = nullptr;
    QCheckBox* matchCase = nullptr;
    QCheckBox* wholeWord = nullptr;
    QRadioButton* up = nullptr;
    QRadioButton* down = nullptr;
    QPushButton* findNextButton = nullptr;
    QLineEdit* replaceText = nullptr;
    QPushButton* replaceButton = nullptr;
    QPushButton* replaceAllButton = nullptr;

private:
    QTextDocument::FindFlags flags() const;

    DBRichEdit* editor_;
    QWidget* replaceLabel_ = nullptr;
};

} // namespace hl
