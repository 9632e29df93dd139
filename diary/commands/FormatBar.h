#pragma once

#include <QObject>

#include <functional>

class QComboBox;
class QWidget;

namespace hl {

class DBRichEdit;
class EditorCommands;

// The Format and Alignment tool bars over the diary editor: the font list and size box with
// their style conversion, the colour and special-character pickers, and the buttons that
// follow the caret's text and paragraph.
class FormatBar : public QObject {
    Q_OBJECT
public:
    FormatBar(QWidget* formatBar, QWidget* alignmentBar, QComboBox* cmbFont, QComboBox* cmbFontSize,
              DBRichEdit* diaryEditor, EditorCommands* commands, QObject* parent = nullptr);

    // Whether the main window is shown; the editor takes the focus back only then.
    std::function<bool()> windowVisible = [] { return true; };

private:
    QWidget* formatBar_;
    QWidget* alignmentBar_;
    QComboBox* cmbFont_;
    QComboBox* cmbFontSize_;
    DBRichEdit* editor_;
    EditorCommands* commands_;
};

} // namespace hl
