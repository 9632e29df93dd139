#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace hl {

class DBRichEdit;

// The editor's find: a small window beside the text that selects each occurrence in turn.
// It stays open while the user goes on writing; Find Next (F3) repeats the last search.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    FindDialog(DBRichEdit* editor, QWidget* parent = nullptr);

    // Shows the window with the editor's selection (when it is one line) as the text to find.
    void start();
    // Looks for the text again; says so when there is none.
    void findNext();

    QLineEdit* findText = nullptr;
    QCheckBox* matchCase = nullptr;
    QCheckBox* wholeWord = nullptr;
    QRadioButton* up = nullptr;
    QRadioButton* down = nullptr;
    QPushButton* findNextButton = nullptr;

private:
    DBRichEdit* editor_;
};

} // namespace hl
