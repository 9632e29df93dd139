/*
 * Drives the main window's format bar through a fixture that starts the window before each test
 * and stops it after. The tests check that the font, size, colour, character and alignment
 * controls change the diary page, that the bar shows the format at the caret, and that a locked
 * diary is left unchanged. Most tests begin with openPage, which unlocks the diary, inserts a
 * record and fills it with a style 0 run and a style 1 run, both selected. Results are read at a
 * position inside each run with styleAt. Where persistence matters, the Notes field is fetched
 * through stored and reparsed into a fresh style table.
 */
#include "app/Unit1.h"
#include "dbcontrols/DBNavigator.h"
#include "diary/DocumentStyles.h"
#include "diary/PageBody.h"
#include "diary/StyleConversion.h"
#include "diary/commands/FormatBar.h"
#include "diary/commands/Pickers.h"
#include "diary/page/DBRichEdit.h"
#include "diary/page/DiaryPage.h"
#include "store/DataSet.h"
#include "tests/support/MainWindowFixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextTable>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace hl;
using hl::test::MainWindowFixture;
using Button = navigator::Button;

namespace {

// Index of the Diary tab in PageControl1; lockedDiaryIsLeftAlone leaves this tab and comes back to
// it.
constexpr int kDiaryTab = 3;

// A cursor's charFormat is the format of the character before it, so the cursor is placed at
// position + 1 to read the character at position. For example, position 8 reads the second letter
// of "Heading", which starts at 7 after the seven characters of "Normal ". The const_cast is only
// there because QTextCursor needs a non-const document; the cursor only reads.
TextStyle styleAt(const QTextDocument& document, int position) {
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(position + 1);
    return textStyleOf(cursor.charFormat());
}

// Uses the same position + 1 offset, but returns the style number stored in the format rather than
// the decoded style.
int styleNoAt(const QTextDocument& document, int position) {
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(position + 1);
    return textStyleNo(cursor.charFormat());
}

} // namespace

class TestFormatBar : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fontForTwoStyles();
    void sizeBox_data();
    void sizeBox();
    void passingThroughTheSizeBoxChangesNothing();
    void caretShowsItsFormat();
    void alignmentButtonsFollowTheParagraph();
    void screenReaderActivateIsAClick_data();
    void screenReaderActivateIsAClick();
    void colourPickers();
    void characterPicker();
    void lockedDiaryIsLeftAlone();

private:
    TfrmMain& w() { return *f_.window; }
    DBRichEdit& editor() { return *w().diaryPage->DBRichEdit1; }
    FormatBar& bar() { return *w().formatBar; }
    QToolButton* button(const char* name) {
        return w().findChild<QToolButton*>(QString::fromLatin1(name));
    }
    // A new page unlocked on the Diary tab holding "Normal " then a "Heading" run, all
    // selected.
    void openPage();
    // entry is -1 when the font is not in the combo. setCurrentIndex alone does not emit
    // activated, which Qt sends only for a user's choice, so chooseFont emits it by hand to run
    // the bar's handler.
    int entry(const QString& font) { return w().cmbFont->findText(font); }
    void chooseFont(const QString& font) {
        w().cmbFont->setCurrentIndex(entry(font));
        emit w().cmbFont->activated(entry(font));
    }
    void selectAll() {
        QTextCursor cursor(editor().document());
        cursor.select(QTextCursor::Document);
        editor().setTextCursor(cursor);
    }
    // Posts the pending edit first, so the returned Notes text is what the page saves rather than
    // its last stored state.
    QString stored() {
        DataSet& table = *w().ADOTable3;
        table.post();
        return table.fieldByName(QStringLiteral("Notes")).asString();
    }

    // Owns the main window between init and cleanup; every accessor above reads f_.window and is
    // valid only in that span.
    MainWindowFixture f_;
};

void TestFormatBar::init() {
    f_.start();
}

void TestFormatBar::cleanup() {
    f_.stop();
}

// The navigator's Insert button starts a new record. Selecting the whole document first makes the
// two insertions replace whatever it held, leaving "Normal " at positions 0 to 6 in style 0 and
// "Heading" at 7 to 13 in style 1.
void TestFormatBar::openPage() {
    f_.unlockDiary();
    w().DBNavigator4->button(Button::Insert)->click();
    QTextCursor cursor(editor().document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(QStringLiteral("Normal "), charFormatFor(w().RVStyle1, 0));
    cursor.insertText(QStringLiteral("Heading"), charFormatFor(w().RVStyle1, 1));
    selectAll();
}

// Choosing one font over a selection that spans two styles must derive a new style from each,
// which is why count + 2 is expected. Heading must keep its bold and Normal must stay plain. Focus
// must return to the editor.
void TestFormatBar::fontForTwoStyles() {
    openPage();
    StyleTable& styles = w().RVStyle1;
    const int count = styles.textStyleCount();
    QVERIFY(entry(QStringLiteral("Default")) >= 0);
    chooseFont(QStringLiteral("Default"));
    QCOMPARE(PendingFontName, QStringLiteral("Default"));
    // One result derived from each style met, each appended.
    QCOMPARE(styles.textStyleCount(), count + 2);
    const TextStyle normal = styleAt(*editor().document(), 0);
    const TextStyle heading = styleAt(*editor().document(), 8);
    QCOMPARE(normal.fontName, QStringLiteral("Default"));
    QCOMPARE(heading.fontName, QStringLiteral("Default"));
    QVERIFY(heading.bold && !normal.bold);
    // textStyle(count) is the first of the two appended styles. It is derived, so it must not be
    // marked standard.
    QVERIFY(!styles.textStyle(count).standard);
    QCOMPARE(QApplication::focusWidget(), &editor());
    // The same font again appends nothing.
    chooseFont(QStringLiteral("Default"));
    QCOMPARE(styles.textStyleCount(), count + 2);
    // And the page keeps it.
    StyleTable fresh;
    QTextDocument back;
    // Reading the stored body into a new table proves the font is saved with the page, not only
    // held in the live style table.
    readPageBody(stored(), back, fresh);
    QCOMPARE(styleAt(back, 8).fontName, QStringLiteral("Default"));
}

// A size of 0 means no conversion is expected, and sizeBox then compares with the size the text
// had before. Rows that cannot be read as a number expect 10, "100000" expects 1638, and "-5"
// expects 1. Committing by Enter and by leaving the box are each covered.
void TestFormatBar::sizeBox_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<double>("size"); // 0: nothing converted
    QTest::newRow("number, Enter") << QStringLiteral("14") << true << 14.0;
    QTest::newRow("number, leaving") << QStringLiteral("16") << false << 16.0;
    QTest::newRow("letters, leaving") << QStringLiteral("abc") << false << 10.0;
    QTest::newRow("letters, Enter") << QStringLiteral("1x") << true << 10.0;
    QTest::newRow("empty") << QString() << true << 0.0;
    QTest::newRow("too large") << QStringLiteral("100000") << true << 1638.0;
    QTest::newRow("negative") << QStringLiteral("-5") << false << 1.0;
}

// Text is typed into the combo's line edit and committed either by Return or by moving focus to
// the font box. In both cases the focus must end in the editor, and the size must reach both runs.
void TestFormatBar::sizeBox() {
    QFETCH(QString, typed);
    QFETCH(bool, byEnter);
    QFETCH(double, size);
    openPage();
    const int count = w().cmbFontSize->count();
    const TextStyle before = styleAt(*editor().document(), 0);
    w().cmbFontSize->setFocus();
    w().cmbFontSize->lineEdit()->clear();
    QTest::keyClicks(w().cmbFontSize, typed);
    if (byEnter)
        QTest::keyClick(w().cmbFontSize, Qt::Key_Return);
    else
        w().cmbFont->setFocus();
    QCOMPARE(QApplication::focusWidget(), &editor());
    // An editable QComboBox may add typed text as a new item on Return, so an unchanged count
    // shows that the typed size is applied, not stored as an item.
    QCOMPARE(w().cmbFontSize->count(), count); // Enter adds nothing to the list
    // For the "empty" row, size is 0, so expected becomes the size the first run had before
    // typing.
    const double expected = size == 0 ? before.size : size;
    QCOMPARE(styleAt(*editor().document(), 0).size, expected);
    QCOMPARE(styleAt(*editor().document(), 8).size, expected);
}

// With a mixed selection the size box shows no single size. Entering and leaving the box without
// typing must not apply whatever it shows to the whole selection, so both runs keep their own
// sizes.
void TestFormatBar::passingThroughTheSizeBoxChangesNothing() {
    openPage();
    // "Heading" at 18 points beside "Normal " at 10, then all of it selected.
    QTextCursor heading(editor().document());
    // Position 7 is where "Heading" begins. Moving to End with KeepAnchor selects just that run
    // before its size is set to 18.
    heading.setPosition(7);
    heading.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    editor().setTextCursor(heading);
    w().cmbFontSize->setFocus();
    w().cmbFontSize->lineEdit()->clear();
    QTest::keyClicks(w().cmbFontSize, QStringLiteral("18"));
    QTest::keyClick(w().cmbFontSize, Qt::Key_Return);
    selectAll();
    QCOMPARE(styleAt(*editor().document(), 0).size, 10.0);
    QCOMPARE(styleAt(*editor().document(), 8).size, 18.0);

    w().cmbFontSize->setFocus();
    w().cmbFont->setFocus();
    QCOMPARE(styleAt(*editor().document(), 0).size, 10.0);
    QCOMPARE(styleAt(*editor().document(), 8).size, 18.0);
}

void TestFormatBar::caretShowsItsFormat() {
    openPage();
    // The size the text already has: the same style, nothing appended.
    const int count = w().RVStyle1.textStyleCount();
    const int normalNo = styleNoAt(*editor().document(), 0);
    w().cmbFontSize->setEditText(QString::number(w().RVStyle1.textStyle(normalNo).size));
    bar().cmbFontSizeClick();
    QCOMPARE(w().RVStyle1.textStyleCount(), count);
    QCOMPARE(styleNoAt(*editor().document(), 0), normalNo);

    QTextCursor cursor(editor().document());
    // A caret at 9 has no selection and reads the character at 8, inside the bold "Heading" run,
    // so the bar must show Bold checked and size 10.
    cursor.setPosition(9);
    editor().setTextCursor(cursor);
    QVERIFY(button("Bold")->isChecked());
    QVERIFY(!button("Italic")->isChecked());
    QCOMPARE(w().cmbFontSize->currentText(), QStringLiteral("10"));
    // An installed font chosen for the selection shows when the caret comes back to it.
    const QString installed = w().cmbFont->itemText(0) == QLatin1String("Default")
                                  ? w().cmbFont->itemText(1)
                                  : w().cmbFont->itemText(0);
    selectAll();
    chooseFont(installed);
    cursor.setPosition(3);
    editor().setTextCursor(cursor);
    // Clearing the combo's index means the next comparison passes only if moving the caret back
    // into the run sets the font again.
    w().cmbFont->setCurrentIndex(-1);
    cursor.setPosition(9);
    editor().setTextCursor(cursor);
    QCOMPARE(w().cmbFont->currentText(), installed);
    QVERIFY(button("Bold")->isChecked());

    // A font that is not installed: no entry but its name in grey, the size still shown.
    TextStyle missing;
    missing.fontName = QStringLiteral("No Such Font Anywhere");
    missing.size = 13;
    missing.italic = true;
    missing.underline = TextStyle::SingleUnderline;
    // Moving to End without KeepAnchor drops the selection. After " odd" is inserted, the caret
    // sits just past it and reads the missing font's style.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" odd"),
                      charFormatFor(w().RVStyle1, w().RVStyle1.textStyleFor(missing)));
    editor().setTextCursor(cursor);
    QCOMPARE(w().cmbFont->currentIndex(), -1);
    QCOMPARE(w().cmbFont->placeholderText(), missing.fontName);
    QCOMPARE(w().cmbFontSize->currentText(), QStringLiteral("13"));
    QVERIFY(!button("Bold")->isChecked());
    QVERIFY(button("Italic")->isChecked());
    QVERIFY(button("Underline")->isChecked());

    // Inside a table cell.
    QTextTable* table = cursor.insertTable(1, 2);
    QTextCursor cell = table->cellAt(0, 1).firstCursorPosition();
    cell.insertText(QStringLiteral("bold"), charFormatFor(w().RVStyle1, 1));
    editor().setTextCursor(cell);
    QVERIFY(button("Bold")->isChecked());
    QVERIFY(!button("Italic")->isChecked());
}

// A second paragraph is added and centred. Moving the caret back to the first paragraph, which is
// left-aligned, must check Left and release Center.
void TestFormatBar::alignmentButtonsFollowTheParagraph() {
    openPage();
    QTextCursor cursor = editor().textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("second"));
    editor().setTextCursor(cursor);
    button("btnCenter")->click();
    QVERIFY(button("btnCenter")->isChecked());
    QVERIFY(!button("btnLeft")->isChecked());
    QCOMPARE(paraStyleOf(cursor.blockFormat()).alignment, Qt::AlignHCenter);
    // To the left-aligned paragraph: the left button pressed, the centre one released by its
    // command.
    cursor.movePosition(QTextCursor::Start);
    editor().setTextCursor(cursor);
    QVERIFY(button("btnLeft")->isChecked());
    QVERIFY(!button("btnCenter")->isChecked());
    // PressAlignmentButton only presses.
    bar().PressAlignmentButton(Qt::AlignRight);
    QVERIFY(button("btnRight")->isChecked());
    QVERIFY(button("btnLeft")->isChecked());
}

using CheckFormat = std::function<bool(const QTextDocument&)>;
Q_DECLARE_METATYPE(CheckFormat)

void TestFormatBar::screenReaderActivateIsAClick_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<CheckFormat>("applied");
    QTest::newRow("Bold") << "Bold"
                          << CheckFormat([](const QTextDocument& d) { return styleAt(d, 0).bold; });
    QTest::newRow("Italic") << "Italic" << CheckFormat([](const QTextDocument& d) {
        return styleAt(d, 0).italic;
    });
    QTest::newRow("Underline") << "Underline" << CheckFormat([](const QTextDocument& d) {
        return styleAt(d, 0).underline != TextStyle::NoUnderline;
    });
    QTest::newRow("Center") << "btnCenter" << CheckFormat([](const QTextDocument& d) {
        return paraStyleOf(d.begin().blockFormat()).alignment == Qt::AlignHCenter;
    });
    QTest::newRow("Justify") << "btnJustify" << CheckFormat([](const QTextDocument& d) {
        return paraStyleOf(d.begin().blockFormat()).alignment == Qt::AlignJustify;
    });
}

// What a screen reader's "activate" runs is the button's first accessible action: it must
// change the text as a click does, not only the button's pressed state.
void TestFormatBar::screenReaderActivateIsAClick() {
    QFETCH(QString, button);
    QFETCH(CheckFormat, applied);
    openPage();
    QTextCursor cursor(editor().document());
    // The cursor starts at 0, so KeepAnchor to 6 selects positions 0 to 5. That is "Normal"
    // without its space, all in style 0, so none of the buttons starts out checked.
    cursor.setPosition(6, QTextCursor::KeepAnchor); // "Normal", in the plain style
    editor().setTextCursor(cursor);
    auto* control = w().findChild<QToolButton*>(button);
    QVERIFY(control && !control->isChecked());
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(control);
    QVERIFY(access && access->actionInterface());
    const QStringList actions = access->actionInterface()->actionNames();
    QVERIFY(!actions.isEmpty());
    // The name a screen reader speaks must be the button's tool tip.
    QCOMPARE(access->text(QAccessible::Name), control->toolTip());
    QVERIFY(access->state().checkable);
    // doAction runs the first action name as a screen reader's activate would. The check then
    // needs both the text change and the checked state, in the widget and in its accessible state.
    access->actionInterface()->doAction(actions.first());
    QVERIFY(applied(*editor().document()));
    QVERIFY(control->isChecked());
    QVERIFY(access->state().checked);
}

// Each colour button opens a menu holding a picker. The palette has 40 swatches, and each swatch
// is named by its hex value and tipped with its RGB numbers. The font picker starts at black and
// the background picker at the palette's Base colour.
void TestFormatBar::colourPickers() {
    openPage();
    QToolButton* font = bar().ColorSelector1;
    QToolButton* back = bar().ColorSelector2;
    QVERIFY(font && back && font->menu() && back->menu());
    QCOMPARE(font->toolTip(), QStringLiteral("Font Color"));
    QCOMPARE(ColorPicker::palette().size(), 40);
    QCOMPARE(bar().colorPicker1->selected(), QColor(Qt::black));
    QCOMPARE(bar().colorPicker2->selected(), QApplication::palette().color(QPalette::Base));
    auto* red = bar().colorPicker1->findChild<QToolButton*>(QStringLiteral("#ff0000"));
    QVERIFY(red);
    QCOMPARE(red->toolTip(), QStringLiteral("RGB(255, 0, 0)"));
    QVERIFY(bar().colorPicker1->findChild<QToolButton*>(QStringLiteral("Automatic")));
    QVERIFY(bar().colorPicker1->findChild<QToolButton*>(QStringLiteral("MoreColors")));

    red->click();
    QCOMPARE(styleAt(*editor().document(), 0).color, QColor(Qt::red));
    QCOMPARE(styleAt(*editor().document(), 8).color, QColor(Qt::red));
    // Automatic: the window-text colour again.
    bar().colorPicker1->findChild<QToolButton*>(QStringLiteral("Automatic"))->click();
    // Automatic leaves no colour set, so the text falls back to the window-text colour.
    QVERIFY(!styleAt(*editor().document(), 0).color.isValid());
    // The button applies the selected colour; More Colors asks for any.
    (*f_.prompts)->answer(QColor(1, 2, 3));
    bar().colorPicker2->findChild<QToolButton*>(QStringLiteral("MoreColors"))->click();
    QCOMPARE(styleAt(*editor().document(), 0).backColor, QColor(1, 2, 3));
    selectAll();
    QTextCursor cursor = editor().textCursor();
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    editor().setTextCursor(cursor);
    // Yellow is chosen through the swatch on the first three characters, which makes it the
    // background picker's selection. The button press on positions 3 to 5 then applies that same
    // yellow without opening the menu.
    bar().colorPicker2->findChild<QToolButton*>(QStringLiteral("#ffff00"))->click();
    cursor.setPosition(3);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    editor().setTextCursor(cursor);
    back->click();
    QCOMPARE(styleAt(*editor().document(), 4).backColor, QColor(Qt::yellow));

    StyleTable fresh;
    QTextDocument stored_;
    readPageBody(stored(), stored_, fresh);
    QCOMPARE(styleAt(stored_, 4).backColor, QColor(Qt::yellow));
    // Position 8 was never covered by the later selections, so it still holds the colour from More
    // Colors in the stored page.
    QCOMPARE(styleAt(stored_, 8).backColor, QColor(1, 2, 3));
}

void TestFormatBar::characterPicker() {
    openPage();
    CharacterPicker* picker = bar().characterPicker;
    auto* grid = qobject_cast<QGridLayout*>(picker->layout());
    QVERIFY(grid);
    // The grid holds one cell per character, 24 in all. Each cell must sit at row i / 10 and
    // column i % 10; for example, cell 13 is at row 1, column 3.
    QCOMPARE(grid->count(), 24);
    const QList<char16_t>& characters = CharacterPicker::characters();
    QCOMPARE(characters.size(), 24);
    QCOMPARE(characters.first(), u'\u00A9');
    QCOMPARE(characters.last(), u'\u00A7');
    for (int i = 0; i < grid->count(); ++i) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(i, &row, &column, &rows, &columns);
        QCOMPARE(row * 10 + column, i);
        auto* cell = qobject_cast<QToolButton*>(grid->itemAt(i)->widget());
        // Only the cell holding the control character U+0090 is disabled. Every cell must have an
        // accessible name.
        QCOMPARE(cell->isEnabled(), characters[i] != u'\u0090');
        QVERIFY(!cell->accessibleName().isEmpty());
    }
    QCOMPARE(picker->selected(), u'\u00A9');

    QTextCursor cursor(editor().document());
    cursor.setPosition(0);
    editor().setTextCursor(cursor);
    // Open, two choices, still open.
    QMenu* menu = bar().CharacterSelector1->menu();
    menu->popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    // Each click inserts its character at the caret, and the menu must stay open between clicks.
    picker->findChild<QToolButton*>(QStringLiteral("U+2665"))->click();
    picker->findChild<QToolButton*>(QStringLiteral("U+00BD"))->click();
    QVERIFY(menu->isVisible());
    menu->close();
    // The control character inserts nothing; the button inserts the selected one.
    bar().CharacterSelector1SelectChar(QChar(0x90));
    bar().CharacterSelector1->click();
    QVERIFY(
        editor().document()->toPlainText().startsWith(QStringLiteral("\u2665\u00BD\u00BDNormal")));
    StyleTable fresh;
    QTextDocument back;
    readPageBody(stored(), back, fresh);
    QVERIFY(back.toPlainText().startsWith(QStringLiteral("\u2665\u00BD\u00BDNormal")));
}

void TestFormatBar::lockedDiaryIsLeftAlone() {
    openPage();
    // stored posts the page here, so "before" is the saved text from before the lock.
    const QString before = stored();
    // Leaving the Diary tab and returning locks the diary, as the next check requires.
    w().PageControl1->setCurrentIndex(0);
    w().PageControl1->setCurrentIndex(kDiaryTab);
    QVERIFY(w().diaryPage->isLocked());
    const int count = w().RVStyle1.textStyleCount();
    chooseFont(QStringLiteral("Default"));
    w().cmbFontSize->setEditText(QStringLiteral("30"));
    bar().cmbFontSizeClick();
    bar().CharacterSelector1SelectChar(QChar(0xA9));
    bar().colorPicker1->findChild<QToolButton*>(QStringLiteral("#ff0000"))->click();
    // None of the font, size, character or colour commands may add a style, change the stored
    // Notes after moving to the last record, or leave the table in editing.
    QCOMPARE(w().RVStyle1.textStyleCount(), count);
    w().ADOTable3->last();
    QCOMPARE(w().ADOTable3->fieldByName(QStringLiteral("Notes")).asString(), before);
    QVERIFY(!w().ADOTable3->isEditing());
    // The hidden editor never takes the focus, through which the commands would reach it.
    w().cmbFontSize->setFocus();
    w().cmbFont->setFocus();
    QVERIFY(QApplication::focusWidget() != &editor());
}

QTEST_MAIN(TestFormatBar)
#include "tst_formatbar.moc"
