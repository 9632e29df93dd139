/*
 * Qt Test suite for the editor command set on a diary page: find, find next and replace, table
 * dialogs and cell actions, view settings, picture position and properties, and action captions
 * and shortcuts. The Page fixture adds two rows of RTF page bodies, binds a DBRichEdit to the body
 * field and gives an EditorCommands instance that editor. ScopedPrompts records messages and
 * supplies scripted answers to colour prompts and dialogs. Tests run commands by action name, then
 * check the text and whether the data set went from Browse to Edit. They then move to the next row
 * and read the body stored for row 1 back through readPageBody.
 */
#include "dbcontrols/DataSource.h"
#include "diary/DocumentStyles.h"
#include "diary/PageBody.h"
#include "diary/Pictures.h"
#include "diary/commands/DocumentDialogs.h"
#include "diary/commands/DocumentEditing.h"
#include "diary/commands/EditorCommands.h"
#include "diary/commands/TableDialogs.h"
#include "diary/commands/TextSearch.h"
#include "diary/commands/ViewSettings.h"
#include "diary/page/DBRichEdit.h"
#include "diary/page/FindDialog.h"
#include "diary/rtf/PlainText.h"
#include "tests/dbcontrols/Fixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextTable>
#include <QtTest>

using namespace hl;
using hl::test::ScopedPrompts;
using hl::test::TableFixture;

namespace {

// The body field's name, used both to bind the editor and to look up stored bodies.
const QString kBody = QStringLiteral("Notes");

// Two diary pages and an editor on the first, with the command set acting on it.
struct Page : TableFixture {
    // The first body reads "apple Pear apple", with only the last word bold. Positions used later:
    // "apple" at 0, "Pear" at 6 and "apple" at 11.
    Page()
        : TableFixture(QStringLiteral("Diary")) {
        dataSet.open();
        for (const char* body :
             {"{\\rtf1\\ansi apple Pear {\\b apple}\\par}", "{\\rtf1 two\\par}"}) {
            dataSet.append();
            dataSet.fieldByName(kBody).setAsString(QString::fromLatin1(body));
            dataSet.post();
        }
        // moveTo(1) and the later stored(kBody, 1) refer to the same row, the first one appended.
        dataSet.moveTo(1);
        editor = std::make_unique<DBRichEdit>(&source, kBody, styles);
        commands = std::make_unique<EditorCommands>(nullptr, styles);
        commands->addEditor(editor.get());
        // Commands act on this editor without needing focus. shortcutsWhileTheEditorHasTheFocus
        // swaps this for a lambda that returns nullptr and relies on keyboard focus instead.
        commands->defaultEditor = [this] { return editor.get(); };
    }

    // Trimmed so that the closing paragraph break does not count.
    QString text() const { return rtf::plainText(*editor->document()).trimmed(); }
    // Parses the row's stored RTF into a scratch document with the shared styles.
    QString storedText(int row) {
        QTextDocument document;
        readPageBody(stored(kBody, row), document, styles);
        return rtf::plainText(document).trimmed();
    }
    // The find window is a child of the editor; this returns null until a command creates it.
    FindDialog* dialog() { return editor->findChild<FindDialog*>(); }

    // Members are destroyed in reverse order, so commands and editor go before prompts and the
    // styles they were given.
    StyleTable styles;
    ScopedPrompts prompts;
    std::unique_ptr<DBRichEdit> editor;
    std::unique_ptr<EditorCommands> commands;
};

} // namespace

class TestSearchDocumentCommands : public QObject {
    Q_OBJECT
private slots:
    void replaceAllInText_data();
    void replaceAllInText();
    void findNextGoesRound();
    void replaceAllIsOneEditToStore();
    void replaceOneAtATime();
    void readOnlyTextIsNotReplaced();
    void tableDialogs();
    void viewSettingsAreNoEdit();
    void documentCommandsSurviveTheRoundTrip();
    void commandNames();
    void shortcutsWhileTheEditorHasTheFocus();
};

void TestSearchDocumentCommands::replaceAllInText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");

    QTest::newRow("any case") << "Apple apple"
                              << "apple"
                              << "pear" << 0 << "pear pear" << 2;
    QTest::newRow("matching case")
        << "Apple apple"
        << "apple"
        << "pear" << int(QTextDocument::FindCaseSensitively) << "Apple pear" << 1;
    QTest::newRow("whole words") << "apple pineapple"
                                 << "apple"
                                 << "fig" << int(QTextDocument::FindWholeWords) << "fig pineapple"
                                 << 1;
    // The inserted text is not searched again, so each of the two "a" is replaced once and the
    // count stays at 2.
    QTest::newRow("replacement holds the text") << "a b a"
                                                << "a"
                                                << "aa" << 0 << "aa b aa" << 2;
    QTest::newRow("to nothing") << "x-y-z"
                                << "-"
                                << "" << 0 << "xyz" << 2;
    QTest::newRow("none") << "apple"
                          << "plum"
                          << "fig" << 0 << "apple" << 0;
    // FindBackward makes no difference: both matches are still replaced.
    QTest::newRow("backward flag ignored") << "a a"
                                           << "a"
                                           << "b" << int(QTextDocument::FindBackward) << "b b" << 2;
}

// The return value is the number of replacements. When there are any, one undo restores the
// original text, which shows that all the replacements form a single undo step.
void TestSearchDocumentCommands::replaceAllInText() {
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(int, flags);
    QFETCH(QString, expected);
    QFETCH(int, count);
    QTextDocument document(text);
    QCOMPARE(replaceAll(document, find, replacement, QTextDocument::FindFlags(flags)), count);
    QCOMPARE(document.toPlainText(), expected);
    if (count > 0) {
        document.undo();
        QCOMPARE(document.toPlainText(), text);
    }
}

// Positions follow the first body: F3 stops at 0 and then 11, and wraps back to 0. With match case
// on, lowercase "pear" is not found and a message reports it. Selecting 6 to 10 picks "Pear" as
// the starting text. Searching must leave the data set in Browse.
void TestSearchDocumentCommands::findNextGoesRound() {
    Page p;
    // F3 with nothing to find yet opens the window.
    p.commands->run(QStringLiteral("actFindNext"));
    QVERIFY(p.dialog() && p.dialog()->isVisible());
    QCOMPARE(p.dialog()->windowTitle(), QStringLiteral("Find"));
    QVERIFY(!p.dialog()->replaceText->isVisible());
    p.dialog()->findText->setText(QStringLiteral("apple"));
    p.dialog()->hide();
    p.editor->moveCursor(QTextCursor::Start);
    p.commands->run(QStringLiteral("actFindNext"));
    QCOMPARE(p.editor->textCursor().selectionStart(), 0);
    p.commands->run(QStringLiteral("actFindNext"));
    QCOMPARE(p.editor->textCursor().selectionStart(), 11);
    p.commands->run(QStringLiteral("actFindNext"));
    QCOMPARE(p.editor->textCursor().selectionStart(), 0);
    // Matching case finds "Pear" only as written.
    p.dialog()->matchCase->setChecked(true);
    p.dialog()->findText->setText(QStringLiteral("pear"));
    p.commands->run(QStringLiteral("actFindNext"));
    QCOMPARE(p.prompts->texts(QStringLiteral("message")).last(),
             QStringLiteral("Cannot find \"pear\"."));
    // Ctrl+F starts with the selection; the same window each time.
    FindDialog* first = p.dialog();
    QTextCursor cursor = p.editor->textCursor();
    cursor.setPosition(6);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    p.editor->setTextCursor(cursor);
    p.commands->run(QStringLiteral("actFind"));
    QCOMPARE(p.dialog(), first);
    QCOMPARE(p.editor->findChildren<FindDialog*>().size(), 1);
    QCOMPARE(p.dialog()->findText->text(), QStringLiteral("Pear"));
    QCOMPARE(p.dataSet.state(), DataSet::State::Browse);
}

// One Replace All replaces both matches, reports the count and puts the row into Edit. Position 12
// falls inside the second "plum" (11 to 15), which took the bold of the "apple" it replaced. A
// single undo restores both words. After redo, moving to the next row stores the edited text.
void TestSearchDocumentCommands::replaceAllIsOneEditToStore() {
    Page p;
    p.commands->run(QStringLiteral("actReplace"));
    FindDialog* d = p.dialog();
    QVERIFY(d->isVisible());
    QCOMPARE(d->windowTitle(), QStringLiteral("Replace"));
    QVERIFY(d->replaceText->isVisible() && d->replaceAllButton->isVisible());
    d->findText->setText(QStringLiteral("apple"));
    d->replaceText->setText(QStringLiteral("plum"));
    d->replaceAllButton->click();
    QCOMPARE(p.text(), QStringLiteral("plum Pear plum"));
    QCOMPARE(p.prompts->texts(QStringLiteral("message")).last(),
             QStringLiteral("2 occurrences replaced."));
    QCOMPARE(p.dataSet.state(), DataSet::State::Edit);
    // The bold stays with the word that replaced a bold one.
    QTextCursor last(p.editor->document());
    last.setPosition(12);
    QVERIFY(last.charFormat().fontWeight() >= QFont::Bold);
    p.editor->undo();
    QCOMPARE(p.text(), QStringLiteral("apple Pear apple"));
    p.editor->redo();
    p.dataSet.next();
    QCOMPARE(p.storedText(1), QStringLiteral("plum Pear plum"));
}

// "APPLE" matches "apple" because match case is off. The first click only selects a match. Each
// later click replaces the selection and selects the next match: after "fig Pear apple", the next
// "apple" starts at 9.
void TestSearchDocumentCommands::replaceOneAtATime() {
    Page p;
    p.commands->run(QStringLiteral("actReplace"));
    FindDialog* d = p.dialog();
    d->findText->setText(QStringLiteral("APPLE"));
    d->replaceText->setText(QStringLiteral("fig"));
    d->wholeWord->setChecked(true);
    p.editor->moveCursor(QTextCursor::Start);
    // The first press finds, the next ones replace and find on.
    d->replaceButton->click();
    QCOMPARE(p.text(), QStringLiteral("apple Pear apple"));
    QCOMPARE(p.editor->textCursor().selectedText(), QStringLiteral("apple"));
    d->replaceButton->click();
    QCOMPARE(p.text(), QStringLiteral("fig Pear apple"));
    QCOMPARE(p.editor->textCursor().selectionStart(), 9);
    d->replaceButton->click();
    QCOMPARE(p.text(), QStringLiteral("fig Pear fig"));
    QCOMPARE(p.dataSet.state(), DataSet::State::Edit);
}

// Replace does not open on read-only text, but Find does, and its replace buttons must then change
// nothing and leave the row in Browse.
void TestSearchDocumentCommands::readOnlyTextIsNotReplaced() {
    Page p;
    p.editor->setReadOnly(true);
    p.commands->run(QStringLiteral("actReplace"));
    QVERIFY(!p.dialog()); // the command does not open on text that cannot change
    p.commands->run(QStringLiteral("actFind"));
    FindDialog* d = p.dialog();
    d->findText->setText(QStringLiteral("apple"));
    d->replaceText->setText(QStringLiteral("fig"));
    d->replaceAllButton->click();
    d->replaceButton->click();
    QCOMPARE(p.text(), QStringLiteral("apple Pear apple"));
    QCOMPARE(p.dataSet.state(), DataSet::State::Browse);
}

// Each dialog is answered by a lambda. The reference dynamic_cast throws if a different dialog
// appears, so an unexpected dialog type fails the test.
void TestSearchDocumentCommands::tableDialogs() {
    Page p;
    p.editor->moveCursor(QTextCursor::End);
    p.prompts->inDialog([](QDialog& dialog) {
        auto& d = dynamic_cast<InsertTableDialog&>(dialog);
        d.rows->setValue(3);
        d.columns->setValue(4);
        d.columnWidth->setValue(90);
        return int(QDialog::Accepted);
    });
    p.commands->run(QStringLiteral("actInsertTable"));
    QTextTable* table = p.editor->textCursor().currentTable();
    QVERIFY(table);
    QCOMPARE(table->rows(), 3);
    QCOMPARE(table->columns(), 4);
    QCOMPARE(p.dataSet.state(), DataSet::State::Edit);

    p.prompts->inDialog([](QDialog& dialog) {
        auto& d = dynamic_cast<SplitCellsDialog&>(dialog);
        d.rows->setValue(2);
        d.columns->setValue(1);
        return int(QDialog::Accepted);
    });
    // Splitting the current cell into two rows and one column takes the table from 3 rows to 4.
    p.commands->run(QStringLiteral("actSplitCells"));
    QCOMPARE(table->rows(), 4);

    p.prompts->inDialog([](QDialog& dialog) {
        auto& d = dynamic_cast<TablePropertiesDialog&>(dialog);
        // The table's own settings are shown.
        if (d.columnWidth->value() != 90)
            return int(QDialog::Rejected);
        d.cellPadding->setValue(6);
        return int(QDialog::Accepted);
    });
    p.commands->run(QStringLiteral("actTableProperties"));
    QCOMPARE(table->format().cellPadding(), 6.0);
    QCOMPARE(table->format().columnWidthConstraints().value(0),
             QTextLength(QTextLength::FixedLength, 90));

    // Cancel changes nothing.
    p.prompts->inDialog([](QDialog&) { return int(QDialog::Rejected); });
    p.commands->run(QStringLiteral("actInsertTable"));
    // The cancelled insert leaves the single table as the only child frame.
    QCOMPARE(p.editor->document()->rootFrame()->childFrames().size(), 1);

    // The checked state of the alignment and border actions follows the current cell: No Borders
    // clears Left Border, and Left Border sets it again.
    p.commands->run(QStringLiteral("actAlignCellBottom"));
    QVERIFY(p.commands->action(QStringLiteral("actAlignCellBottom"))->isChecked());
    QVERIFY(!p.commands->action(QStringLiteral("actDefaultCellVerticalAlignment"))->isChecked());
    p.commands->run(QStringLiteral("actNoBorders"));
    QVERIFY(!p.commands->action(QStringLiteral("actLeftBorder"))->isChecked());
    p.commands->run(QStringLiteral("actLeftBorder"));
    QVERIFY(p.commands->action(QStringLiteral("actLeftBorder"))->isChecked());

    // Moving to the next row stores the page. Cell (0, 0) must keep bottom alignment, a left
    // border and no top border.
    p.dataSet.next();
    QTextDocument stored;
    readPageBody(p.stored(kBody, 1), stored, p.styles);
    auto* read = qobject_cast<QTextTable*>(stored.rootFrame()->childFrames().value(0));
    QVERIFY(read);
    QCOMPARE(read->rows(), 4);
    QCOMPARE(read->columns(), 4);
    const QTextTableCellFormat cell = read->cellAt(0, 0).format().toTableCellFormat();
    QCOMPARE(cell.verticalAlignment(), QTextCharFormat::AlignBottom);
    QVERIFY(cell.leftBorder() > 0);
    QCOMPARE(cell.topBorder(), 0.0);
}

void TestSearchDocumentCommands::viewSettingsAreNoEdit() {
    Page p;
    // Inserting the table is an edit; posting it returns the row to Browse, so any later Edit
    // state would come from the view settings.
    p.editor->textCursor().insertTable(2, 2); // an edit of its own, then stored
    p.dataSet.post();
    QCOMPARE(p.dataSet.state(), DataSet::State::Browse);
    for (const QString& name :
         {QStringLiteral("actShowGridLines"), QStringLiteral("actNonprintingCharacters")}) {
        QAction* action = p.commands->action(name);
        QVERIFY(action->isCheckable());
        QVERIFY(!action->isChecked());
        p.commands->run(name);
        QVERIFY2(action->isChecked(), qPrintable(name));
    }
    // Word wrap starts on, and turning it off sets the editor to NoWrap.
    QVERIFY(p.commands->action(QStringLiteral("actWordWrap"))->isChecked());
    p.commands->run(QStringLiteral("actWordWrap"));
    QVERIFY(!p.commands->action(QStringLiteral("actWordWrap"))->isChecked());
    QCOMPARE(p.editor->lineWrapMode(), QTextEdit::NoWrap);
    QVERIFY(gridLinesShown(*p.editor->document()));
    QVERIFY(nonprintingShown(*p.editor->document()));
    p.editor->resize(300, 200);
    // grab() forces a paint, which records the cell rectangles: a 2×2 table gives 4.
    p.editor->grab(); // paints the grid
    QCOMPARE(tableCellRects(*p.editor->document()).size(), 4);
    // The colour prompt is answered with yellow. Changing the editor background is not an edit
    // either.
    p.prompts->answer(QColor(Qt::yellow));
    p.commands->run(QStringLiteral("actBackgroundColor"));
    QCOMPARE(p.editor->background(), QColor(Qt::yellow));
    QCOMPARE(p.prompts->shown.back().kind, QStringLiteral("color"));
    QCOMPARE(p.dataSet.state(), DataSet::State::Browse);
    // They stay with the editor from page to page.
    p.dataSet.next();
    QVERIFY(gridLinesShown(*p.editor->document()));
    QVERIFY(nonprintingShown(*p.editor->document()));
    QVERIFY(!wordWrapOn(*p.editor->document()));
    QCOMPARE(p.dataSet.state(), DataSet::State::Browse);
}

// The picture goes at the end of the first block with the caret just after it, where the picture
// commands find it.
void TestSearchDocumentCommands::documentCommandsSurviveTheRoundTrip() {
    Page p;
    // A picture after the text, then a table.
    QTextCursor cursor = p.editor->textCursor();
    cursor.movePosition(QTextCursor::End);
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QTextImageFormat picture;
    picture.setName(addPicture(*p.editor->document(), image));
    picture.setWidth(8);
    picture.setHeight(6);
    cursor.insertImage(picture);
    p.editor->setTextCursor(cursor); // the caret just after the picture

    p.prompts->inDialog([](QDialog& dialog) {
        auto& d = dynamic_cast<ObjectPositionDialog&>(dialog);
        d.flow->setCurrentIndex(FlowRight);
        return int(QDialog::Accepted);
    });
    p.commands->run(QStringLiteral("actObjectPosition"));
    QVERIFY(!p.commands->action(QStringLiteral("actObjectPosition"))->statusTip().isEmpty());
    // The dialog is rejected unless it shows the current width of 8, then the picture is set to
    // 16×12.
    p.prompts->inDialog([](QDialog& dialog) {
        auto& d = dynamic_cast<ObjectPropertiesDialog&>(dialog);
        if (d.pictureWidth->value() != 8)
            return int(QDialog::Rejected);
        d.pictureWidth->setValue(16);
        d.pictureHeight->setValue(12);
        return int(QDialog::Accepted);
    });
    p.commands->run(QStringLiteral("actObjectProperties"));
    // Text-flow clearing and the fill colour go into the paragraph style, not onto the picture.
    p.commands->run(QStringLiteral("actClearTextFlowAtBothSides"));
    QVERIFY(p.commands->action(QStringLiteral("actClearTextFlowAtBothSides"))->isChecked());
    QVERIFY(!p.commands->action(QStringLiteral("actNormalTextFlow"))->isChecked());
    p.prompts->answer(QColor(Qt::cyan));
    p.commands->run(QStringLiteral("actFillColor"));
    QCOMPARE(p.dataSet.state(), DataSet::State::Edit);
    const int para = paraStyleNo(p.editor->textCursor().blockFormat());
    QCOMPARE(p.styles.paraStyle(para).clear, ParaStyle::ClearBoth);
    QCOMPARE(p.styles.paraStyle(para).background, QColor(Qt::cyan));

    // The stored page must keep the paragraph's ClearBoth and cyan background, and the picture
    // found from the block's end must keep FlowRight and 16×12.
    p.dataSet.next();
    QTextDocument stored;
    readPageBody(p.stored(kBody, 1), stored, p.styles);
    const QTextBlock block = stored.firstBlock();
    QCOMPARE(paraStyleOf(block.blockFormat()).clear, ParaStyle::ClearBoth);
    QCOMPARE(block.blockFormat().background().color(), QColor(Qt::cyan));
    QTextCursor at(block);
    at.movePosition(QTextCursor::EndOfBlock);
    const QTextCursor read = pictureAt(at);
    QVERIFY(!read.isNull());
    QCOMPARE(pictureFlow(read), int(FlowRight));
    QCOMPARE(read.charFormat().toImageFormat().width(), 16.0);
    QCOMPARE(read.charFormat().toImageFormat().height(), 12.0);
}

// Checks each caption, with its & accelerator, and each shortcut. Then counts the actions in
// ActionList1 whose "category" property is "RVE Table"; there must be exactly 26.
void TestSearchDocumentCommands::commandNames() {
    Page p;
    const auto check = [&](const char* name, const char* caption, const QKeySequence& key) {
        QAction* action = p.commands->action(QString::fromLatin1(name));
        QVERIFY2(action, name);
        QCOMPARE(action->text(), QString::fromLatin1(caption));
        QCOMPARE(action->shortcut(), key);
    };
    check("actFind", "&Find...", QKeySequence(Qt::CTRL | Qt::Key_F));
    check("actFindNext", "Find &Next", QKeySequence(Qt::Key_F3));
    check("actReplace", "&Replace...", QKeySequence(Qt::CTRL | Qt::Key_H));
    check("actSelectTable", "Select &Table", QKeySequence(Qt::ALT | Qt::Key_Clear));
    int table = 0;
    for (QAction* action : p.commands->ActionList1)
        table += action->property("category").toString() == QStringLiteral("RVE Table");
    QCOMPARE(table, 26);
}

// With no default editor, commands must reach the focused editor. The window must be active before
// key clicks, and it is activated again after the Replace window is hidden.
void TestSearchDocumentCommands::shortcutsWhileTheEditorHasTheFocus() {
    Page p;
    p.commands->defaultEditor = [] { return nullptr; };
    p.editor->show();
    p.editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p.editor.get()));
    p.editor->setFocus();
    QTest::keyClick(p.editor.get(), Qt::Key_H, Qt::ControlModifier);
    QVERIFY(p.dialog() && p.dialog()->isVisible());
    QCOMPARE(p.dialog()->windowTitle(), QStringLiteral("Replace"));
    p.dialog()->findText->setText(QStringLiteral("apple"));
    p.dialog()->hide();
    p.editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(p.editor.get()));
    p.editor->setFocus();
    p.editor->moveCursor(QTextCursor::Start);
    QTest::keyClick(p.editor.get(), Qt::Key_F3);
    QCOMPARE(p.editor->textCursor().selectedText(), QStringLiteral("apple"));

    QTextCursor cursor = p.editor->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertTable(2, 3);
    p.editor->setTextCursor(cursor);
    // Alt+Clear selects the whole 2×3 table: rows 0 to 1 and columns 0 to 2.
    QTest::keyClick(p.editor.get(), Qt::Key_Clear, Qt::AltModifier);
    int row = -1, rows = 0, column = -1, columns = 0;
    p.editor->textCursor().selectedTableCells(&row, &rows, &column, &columns);
    QCOMPARE((QList{row, rows, column, columns}), (QList{0, 2, 0, 3}));

    // Alt+Enter in a table shows the table's properties.
    bool shown = false;
    p.prompts->inDialog([&](QDialog& dialog) {
        shown = dynamic_cast<TablePropertiesDialog*>(&dialog) != nullptr;
        return int(QDialog::Rejected);
    });
    const int blocks = p.editor->document()->blockCount();
    // Alt+Return inside a table opens the table properties, which are rejected here. The block
    // count staying the same shows that no line break was typed as well.
    QTest::keyClick(p.editor.get(), Qt::Key_Return, Qt::AltModifier);
    QVERIFY(shown);
    QCOMPARE(p.editor->document()->blockCount(), blocks); // no new line typed
}

// QTEST_MAIN supplies main(), and the moc include is needed for the Q_OBJECT class declared in
// this file.
QTEST_MAIN(TestSearchDocumentCommands)
#include "tst_searchdocumentcommands.moc"
