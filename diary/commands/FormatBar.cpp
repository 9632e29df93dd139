/*
 * Ties the format and alignment tool bars to one diary editor. Combo and picker signals, and Enter
 * or focus loss in the size box, each run inside runUserAction and end in a style conversion, a
 * colour change or a character insertion, all of which first ask editable() for a writable editor
 * and do nothing without one. In the other direction, caret moves, character-format changes and
 * any document change refresh the font box, size box, style buttons and alignment button.
 * shownSize_ records the size last put in the size box, so leaving the box reapplies a size only
 * when its text differs.
 */
#include "diary/commands/FormatBar.h"

#include "dbcontrols/UserAction.h"
#include "diary/StyleConversion.h"
#include "diary/commands/EditorCommands.h"
#include "diary/commands/FormatCommands.h"
#include "diary/commands/Pickers.h"
#include "diary/page/DBRichEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QTextCursor>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>

namespace hl {

namespace {

// Hangs picker in a drop-down menu of the named tool button, the menu parented to the button and
// the picker to the menu. When the bar has no such button, null comes back, nothing is attached
// and the constructor skips that button's click connection.
QToolButton* withPicker(QWidget* bar, const char* name, QWidget* picker) {
    auto* button = bar->findChild<QToolButton*>(QString::fromLatin1(name));
    if (!button)
        return nullptr;
    auto* menu = new QMenu(button);
    auto* action = new QWidgetAction(menu);
    picker->setParent(menu);
    action->setDefaultWidget(picker);
    menu->addAction(action);
    button->setMenu(menu);
    // The button applies the selected entry; its arrow opens the picker.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    return button;
}

} // namespace

FormatBar::FormatBar(QWidget* formatBar, QWidget* alignmentBar, QComboBox* cmbFont,
                     QComboBox* cmbFontSize, DBRichEdit* diaryEditor, EditorCommands* commands,
                     QObject* parent)
    : QObject(parent)
    , formatBar_(formatBar)
    , alignmentBar_(alignmentBar)
    , cmbFont_(cmbFont)
    , cmbFontSize_(cmbFontSize)
    , editor_(diaryEditor)
    , commands_(commands) {
    cmbFont_->setMaxVisibleItems(20);
    connect(cmbFont_, &QComboBox::activated, this,
            [this] { runUserAction([this] { cmbFontClick(); }); });
    // Typed sizes are not added as list entries; the filter on both the combo and its line edit
    // catches Enter whichever of them has the focus.
    cmbFontSize_->setInsertPolicy(QComboBox::NoInsert);
    showSize(QStringLiteral("8"));
    connect(cmbFontSize_, &QComboBox::activated, this,
            [this] { runUserAction([this] { cmbFontSizeClick(); }); });
    cmbFontSize_->installEventFilter(this);
    if (QLineEdit* edit = cmbFontSize_->lineEdit())
        edit->installEventFilter(this);

    colorPicker1 = new ColorPicker(QColor(Qt::black));
    colorPicker2 = new ColorPicker(QApplication::palette().color(QPalette::Base));
    characterPicker = new CharacterPicker;
    ColorSelector1 = withPicker(formatBar_, "ColorSelector1", colorPicker1);
    ColorSelector2 = withPicker(formatBar_, "ColorSelector2", colorPicker2);
    CharacterSelector1 = withPicker(formatBar_, "CharacterSelector1", characterPicker);
    connect(colorPicker1, &ColorPicker::chosen, this,
            [this](const QColor& color) { runUserAction([&] { applyColor(false, color); }); });
    connect(colorPicker2, &ColorPicker::chosen, this,
            [this](const QColor& color) { runUserAction([&] { applyColor(true, color); }); });
    connect(characterPicker, &CharacterPicker::chosen, this,
            [this](QChar c) { runUserAction([&] { CharacterSelector1SelectChar(c); }); });
    if (ColorSelector1)
        connect(ColorSelector1, &QToolButton::clicked, this,
                [this] { runUserAction([this] { applyColor(false, colorPicker1->selected()); }); });
    if (ColorSelector2)
        connect(ColorSelector2, &QToolButton::clicked, this,
                [this] { runUserAction([this] { applyColor(true, colorPicker2->selected()); }); });
    if (CharacterSelector1)
        connect(CharacterSelector1, &QToolButton::clicked, this, [this] {
            runUserAction(
                [this] { CharacterSelector1SelectChar(QChar(characterPicker->selected())); });
        });

    if (editor_) {
        connect(editor_, &QTextEdit::currentCharFormatChanged, this,
                &FormatBar::DBRichEdit1CurTextStyleChanged);
        // Moving the caret can change both the text and the paragraph under it, so both refresh
        // here.
        connect(editor_, &QTextEdit::cursorPositionChanged, this, [this] {
            DBRichEdit1CurTextStyleChanged();
            DBRichEdit1CurParaStyleChanged();
        });
        // A paragraph format changed by a command moves no caret.
        connect(editor_->document(), &QTextDocument::contentsChanged, this,
                &FormatBar::DBRichEdit1CurParaStyleChanged);
    }
}

DBRichEdit* FormatBar::editable() const {
    DBRichEdit* editor = commands_->defaultEditor();
    return editor && editor == editor_ && !editor->isReadOnly() ? editor : nullptr;
}

void FormatBar::focusEditor() {
    // Never a hidden editor: on another tab or locked, the focus there would let the
    // commands reach the diary.
    if (editor_ && windowVisible() && editor_->isVisible())
        editor_->setFocus();
}

void FormatBar::convert(int code) {
    DBRichEdit* editor = editable();
    if (!editor)
        return;
    QTextCursor cursor = editor->textCursor();
    applyStyleConversion(cursor, editor->styles(), code, [this](int StyleNo, int UserData) {
        return DBRichEdit1StyleConversion(StyleNo, UserData);
    });
    // Putting the cursor back makes the conversion's changes to the selection and caret the
    // editor's own.
    editor->setTextCursor(cursor);
}

void FormatBar::cmbFontClick() {
    if (cmbFont_->currentIndex() >= 0) {
        // The family is left in PendingFontName before the font-name conversion runs; with no
        // entry selected nothing converts, but the focus still returns to the editor.
        PendingFontName = cmbFont_->currentText();
        convert(ConversionFontName);
    }
    focusEditor();
}

void FormatBar::cmbFontSizeClick() {
    // Recorded before converting, so a later focus loss sees no change and does not apply the size
    // a second time.
    shownSize_ = cmbFontSize_->currentText();
    const QString text = shownSize_.trimmed();
    if (!text.isEmpty()) {
        bool whole = false;
        const int size = text.toInt(&whole);
        // A size the page cannot hold is brought within the sizes it can.
        PendingFontSize = whole ? std::clamp(size, int(kMinFontSize), int(kMaxFontSize)) : 10;
        convert(ConversionFontSize);
    }
    focusEditor();
}

void FormatBar::cmbFontSizeExit() {
    // Only a size the user gave: passing through the box leaves a selection of several sizes
    // as it is.
    if (cmbFontSize_->currentText() != shownSize_)
        cmbFontSizeClick();
}

void FormatBar::showSize(const QString& size) {
    shownSize_ = size;
    cmbFontSize_->setEditText(size);
}

bool FormatBar::cmbFontSizeKeyPress(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    cmbFontSizeClick();
    return true;
}

bool FormatBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool taken = false;
        // A taken key is swallowed so the combo does not also handle it; any other key, from
        // either watched object, passes on.
        runUserAction([&] { taken = cmbFontSizeKeyPress(key->key()); });
        if (taken)
            return true;
    } else if (event->type() == QEvent::FocusOut && watched == cmbFontSize_) {
        // Not when the size list opens or another window is activated: the focus stays the
        // box's within this window.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Only the combo itself is watched for focus loss; its line edit's focus changes are
        // ignored.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            runUserAction([this] { cmbFontSizeExit(); });
    }
    return QObject::eventFilter(watched, event);
}

int FormatBar::DBRichEdit1StyleConversion(int StyleNo, int UserData) {
    return convertTextStyle(editor_->styles(), StyleNo, UserData);
}

void FormatBar::fillFontList(QStringList families) {
    // The list is a copy, so adding "Default" leaves the caller's list alone; sorting ignores
    // case, so "arial", "Default", "Times" come out in that order.
    families.append(QStringLiteral("Default"));
    std::sort(families.begin(), families.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    cmbFont_->addItems(families);
}

void FormatBar::DBRichEdit1CurTextStyleChanged() {
    if (!editor_)
        return;
    const TextStyle style = caretTextStyle(editor_->textCursor());
    // MatchFixedString compares without case; a missing name gives -1, which clears the selection
    // so the placeholder shows the name.
    cmbFont_->setCurrentIndex(cmbFont_->findText(style.fontName, Qt::MatchFixedString));
    // A font that is not installed has no entry; its name still shows, greyed, in the box.
    cmbFont_->setPlaceholderText(style.fontName);
    // Sizes are rounded for the box, e.g. 10.5 shows as "11".
    showSize(QString::number(std::lround(style.size)));
    const std::pair<const char*, bool> pressed[] = {
        {"Bold", style.bold},
        {"Italic", style.italic},
        {"Underline", style.underline != TextStyle::NoUnderline}};
    // Buttons are found by object name; any the bar lacks are skipped.
    for (const auto& [name, on] : pressed)
        if (auto* button = formatBar_->findChild<QToolButton*>(QString::fromLatin1(name)))
            button->setChecked(on);
}

void FormatBar::DBRichEdit1CurParaStyleChanged() {
    if (editor_)
        PressAlignmentButton(caretParaStyle(editor_->textCursor()).alignment);
}

void FormatBar::PressAlignmentButton(Qt::Alignment alignment) {
    // Flags are tested in this order, so a value carrying AlignJustify wins over the others, and
    // one with none of the three tested flags presses the left button.
    const char* name = alignment & Qt::AlignJustify   ? "btnJustify"
                       : alignment & Qt::AlignHCenter ? "btnCenter"
                       : alignment & Qt::AlignRight   ? "btnRight"
                                                      : "btnLeft";
    if (auto* button = alignmentBar_->findChild<QToolButton*>(QString::fromLatin1(name)))
        button->setChecked(true);
}

void FormatBar::CharacterSelector1SelectChar(QChar c) {
    DBRichEdit* editor = editable();
    // Characters the picker does not accept as insertable are dropped without a word.
    if (!editor || !CharacterPicker::insertable(c.unicode()))
        return;
    editor->insertPlainText(QString(c));
}

void FormatBar::applyColor(bool background, const QColor& color) {
    DBRichEdit* editor = editable();
    if (!editor)
        return;
    if (background)
        setTextBackColor(*editor, color);
    else
        setTextColor(*editor, color);
    focusEditor();
}

} // namespace hl
