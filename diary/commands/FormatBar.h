#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QComboBox;
class QToolButton;
class QWidget;

namespace hl {

class CharacterPicker;
class ColorPicker;
class DBRichEdit;
class EditorCommands;

// The Format and Alignment tool bars over the diary editor: the font list and size box with
// their style conversion, the colour and special-character pickers, and the buttons that
// follow the caret's text and paragraph. Nothing acts while the diary is locked or read-only.
class FormatBar : public QObject {
    Q_OBJECT
public:
    FormatBar(QWidget* formatBar, QWidget* alignmentBar, QComboBox* cmbFont, QComboBox* cmbFontSize,
              DBRichEdit* diaryEditor, EditorCommands* commands, QObject* parent = nullptr);

    // Whether the main window is shown; the editor takes the focus back only then.
    std::function<bool()> windowVisible = [] { return true; };

    // The font list: these families and "Default", in alphabetical order whatever the case.
    void fillFontList(QStringList families);
    void cmbFontClick();
    void cmbFontSizeClick();
    // Leaving the size box applies the size typed there, however it was typed.
    void cmbFontSizeExit();
    // Enter runs the size and goes no further; true when the key was taken.
    bool cmbFontSizeKeyPress(int key);
    int DBRichEdit1StyleConversion(int StyleNo, int UserData);
    void DBRichEdit1CurTextStyleChanged();
    void DBRichEdit1CurParaStyleChanged();
    void PressAlignmentButton(Qt::Alignment alignment);
    void CharacterSelector1SelectChar(QChar c);

    QToolButton* ColorSelector1 = nullptr;
    QToolButton* ColorSelector2 = nullptr;
    QToolButton* CharacterSelector1 = nullptr;
    ColorPicker* colorPicker1 = nullptr;
    ColorPicker* colorPicker2 = nullptr;
    CharacterPicker* characterPicker = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The diary editor when the commands may change it: its tab chosen and open, not read-only.
    DBRichEdit* editable() const;
    void convert(int code);
    void focusEditor();
    void applyColor(bool background, const QColor& color);
    // Shows the caret's size in the size box.
    void showSize(const QString& size);

    QWidget* formatBar_;
    QWidget* alignmentBar_;
    QComboBox* cmbFont_;
    QComboBox* cmbFontSize_;
    QPointer<DBRichEdit> editor_;
    EditorCommands* commands_;
    // The size last shown in the size box for the caret's text.
    QString shownSize_;
};

} // namespace hl
