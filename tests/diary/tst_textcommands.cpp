/*
 * Tests for the editor command set run on a DBRichEdit bound to the Notes field of a "Diary" table
 * fixture. Editor posts a page body and selects a range. The command then runs by its action name,
 * and ScriptedPrompts supplies the colour or dialog answers, which are queued before the command
 * runs. Each data row checks its effect in the editor document and again after the record is
 * posted and read back with a fresh style table. Further tests cover style numbering, checked
 * action states, indent limits, font-size steps, case cycling, direction marks, read-only editors
 * and cancelled prompts.
 */
#include "diary/DocumentStyles.h"
#include "diary/PageBody.h"
#include "diary/commands/EditorCommands.h"
#include "diary/commands/TextFormatting.h"
#include "diary/page/DBRichEdit.h"
#include "diary/rtf/PlainText.h"
#include "tests/dbcontrols/Fixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QtTest>

#include <functional>

using namespace hl;
using hl::test::ScriptedPrompts;
using Check = std::function<bool(const QTextDocument&)>;
using Script = std::function<void(ScriptedPrompts&)>;
// Registering both std::function types lets them serve as QTest data columns.
Q_DECLARE_METATYPE(Check)
Q_DECLARE_METATYPE(Script)

namespace {

// "Hello world" over a second paragraph, 10 points; "world" is selected.
const QString kPage = QStringLiteral(
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Hello world\\par Second line\\par}");
// "Hello " has six characters, so "world" runs from position 6 up to 11.
constexpr int kWorld = 6;
constexpr int kWorldEnd = 11;

TextStyle textAt(const QTextDocument& document, int position) {
    // QTextCursor needs a non-const document; this cursor only reads the format.
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    // charFormat gives the format of the character before the cursor, so adding 1 gives the format
    // of the character at the position.
    cursor.setPosition(position + 1);
    return textStyleOf(cursor.charFormat());
}

ParaStyle paraAt(const QTextDocument& document, int block) {
    return paraStyleOf(document.findBlockByNumber(block).blockFormat());
}

// The selected word has the attribute, the text before it has not.
Check word(std::function<bool(const TextStyle&)> has) {
    // Position 0 is the "H" of "Hello", which the command must leave untouched.
    return [has](const QTextDocument& d) { return has(textAt(d, kWorld)) && !has(textAt(d, 0)); };
}

Check firstParagraph(std::function<bool(const ParaStyle&)> has) {
    return [has](const QTextDocument& d) { return has(paraAt(d, 0)) && !has(paraAt(d, 1)); };
}

QString firstLine(const QTextDocument& d) {
    return d.firstBlock().text();
}

template <typename Widget> Widget* child(QDialog& dialog, const char* name) {
    auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
    // qFatal stops the run if a widget name is missing, instead of letting a check pass without
    // the field.
    if (!widget)
        qFatal("no %s in the dialog", name);
    return widget;
}

const QString kNotes = QStringLiteral("Notes");

// A diary page in an editor bound to its record, with the command set on it.
struct Editor {
    Editor() {
        f.dataSet.open();
        commands.addEditor(&editor);
        // The lambda captures this, so the commands always act on this Editor's own editor.
        commands.defaultEditor = [this] { return &editor; };
    }
    // A new page with this body, the range selected.
    void select(const QString& rtf, int from, int to) {
        // The body is posted before the selection is made, so the positions refer to the text the
        // editor shows for the new record.
        f.dataSet.append();
        f.dataSet.fieldByName(kNotes).setAsString(rtf);
        f.dataSet.post();
        QTextCursor cursor(editor.document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
    }

    // The page as stored once posted, read back with a style table of its own.
    void storeAndReadBack(QTextDocument& back) {
        // A command leaves the record in edit mode, so it is posted first; the fresh StyleTable
        // makes the check depend only on what the stored text carries.
        if (f.dataSet.isEditing())
            f.dataSet.post();
        StyleTable fresh;
        readPageBody(f.dataSet.fieldByName(kNotes).asString(), back, fresh);
    }
    // The body as it would be stored, built with the editor's own style table, is used to compare
    // before and after.
    QString body() { return pageBodyText(*editor.document(), styles); }

    // Members are built in declaration order, so the fixture and the styles exist before the
    // editor and the commands that take them.
    hl::test::TableFixture f{QStringLiteral("Diary")};
    StyleTable styles;
    DBRichEdit editor{&f.source, kNotes, styles};
    EditorCommands commands{nullptr, styles};
};

} // namespace

class TestTextCommands : public QObject {
    Q_OBJECT

private slots:
    void commandTakesEffectAndIsStored_data();
    void commandTakesEffectAndIsStored();
    void formatsStayNumberedInTheTable();
    void toggleFollowsTheCaret();
    void indentStopsAtItsLimits();
    void fontSizeSteps_data();
    void fontSizeSteps();
    void caseCyclesAndKeepsFormats();
    void directionMarksAreReplacedNotNested();
    void readOnlyEditorIsNotChanged();
    void cancelledPromptChangesNothing();
};

void TestTextCommands::commandTakesEffectAndIsStored_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("command");
    QTest::addColumn<Script>("script");
    QTest::addColumn<Check>("check");

    const Script none = [](ScriptedPrompts&) {};
    auto color = [](QColor c) { return [c](ScriptedPrompts& p) { p.answer(c); }; };
    // The helper fills in the dialog and then accepts it, as if the user had pressed OK.
    auto dialog = [](std::function<void(QDialog&)> fill) {
        return [fill](ScriptedPrompts& p) {
            p.inDialog([fill](QDialog& d) {
                fill(d);
                return int(QDialog::Accepted);
            });
        };
    };
    // This page's first paragraph has a left indent of 720, a line spacing other than single and
    // right-to-left direction; \pard resets the second paragraph.
    const QString indented = QStringLiteral(
        "{\\rtf1\\ansi\\fs20\\li720\\sl480\\slmult1\\rtlpar Hello world\\par\\pard Second\\par}");

    auto row = [&](const char* command, Check check, Script script = {}) {
        // A row given no script gets the empty one, so every row can call its script without a
        // check.
        QTest::newRow(command) << kPage << QString::fromLatin1(command) << (script ? script : none)
                               << check;
    };
    row("actBold", word([](const TextStyle& s) { return s.bold; }));
    row("actItalic", word([](const TextStyle& s) { return s.italic; }));
    row("actUnderline",
        word([](const TextStyle& s) { return s.underline == TextStyle::SingleUnderline; }));
    row("actStrikeOut", word([](const TextStyle& s) { return s.strikeOut; }));
    row("actAllCapitals", word([](const TextStyle& s) { return s.allCaps; }));
    row("actOverline", word([](const TextStyle& s) { return s.overline; }));
    row("actSubscript",
        word([](const TextStyle& s) { return s.vertical == TextStyle::Subscript; }));
    row("actSuperscript",
        word([](const TextStyle& s) { return s.vertical == TextStyle::Superscript; }));
    // From the page's 10 points, both grow commands give 11 and both shrink commands give 9.
    row("actGrowFont", word([](const TextStyle& s) { return s.size == 11; }));
    row("actShrinkFont", word([](const TextStyle& s) { return s.size == 9; }));
    row("actGrowFontByOnePoint", word([](const TextStyle& s) { return s.size == 11; }));
    row("actShrinkFontByOnePoint", word([](const TextStyle& s) { return s.size == 9; }));
    row("actTextColor", word([](const TextStyle& s) { return s.color == QColor(200, 0, 0); }),
        color(QColor(200, 0, 0)));
    row("actTextBackgroundColor",
        word([](const TextStyle& s) { return s.backColor == QColor(255, 255, 0); }),
        color(QColor(255, 255, 0)));
    row("actCharacterCase",
        [](const QTextDocument& d) { return firstLine(d) == QStringLiteral("Hello World"); });
    // Only bold and size are set in the dialog, so italic must stay off.
    row("actFont", word([](const TextStyle& s) { return s.bold && s.size == 14 && !s.italic; }),
        dialog([](QDialog& d) {
            child<QCheckBox>(d, "bold")->setChecked(true);
            child<QDoubleSpinBox>(d, "size")->setValue(14);
        }));
    row("actFontEx", word([](const TextStyle& s) {
            return s.allCaps && s.vertical == TextStyle::Superscript && s.size == 10;
        }),
        dialog([](QDialog& d) {
            child<QCheckBox>(d, "allCaps")->setChecked(true);
            // Index 2 of "vertical" gives superscript, and the size stays at the page's 10.
            child<QComboBox>(d, "vertical")->setCurrentIndex(2);
        }));

    row("actAlignCenter",
        firstParagraph([](const ParaStyle& s) { return s.alignment == Qt::AlignHCenter; }));
    row("actAlignRight",
        firstParagraph([](const ParaStyle& s) { return s.alignment == Qt::AlignRight; }));
    row("actJustify",
        firstParagraph([](const ParaStyle& s) { return s.alignment == Qt::AlignJustify; }));
    // One step from no indent gives 360.
    row("actIncreaseIndent",
        firstParagraph([](const ParaStyle& s) { return s.leftIndent == 360; }));
    row("actOneAndHalfLineSpacing", firstParagraph([](const ParaStyle& s) {
            return s.lineSpacing == 150 && s.lineSpacingKind == ParaStyle::Proportional;
        }));
    row("actDoubleLineSpacing", firstParagraph([](const ParaStyle& s) {
            return s.lineSpacing == 200 && s.lineSpacingKind == ParaStyle::Proportional;
        }));
    row("actParagraphBackgroundColor",
        firstParagraph([](const ParaStyle& s) { return s.background == QColor(0, 128, 0); }),
        color(QColor(0, 128, 0)));
    row("actRightToLeft", firstParagraph([](const ParaStyle& s) { return s.rightToLeft; }));
    row("actParagraph", firstParagraph([](const ParaStyle& s) {
            return s.leftIndent == 720 && s.spaceAfter == 240 && s.alignment == Qt::AlignRight;
        }),
        dialog([](QDialog& d) {
            // 36 and 12 in the dialog read back as 720 and 240, twenty to one; index 2 of
            // "alignment" gives right alignment.
            child<QDoubleSpinBox>(d, "leftIndent")->setValue(36);
            child<QDoubleSpinBox>(d, "spaceAfter")->setValue(12);
            child<QComboBox>(d, "alignment")->setCurrentIndex(2);
        }));
    row("actParagraphBorders", firstParagraph([](const ParaStyle& s) {
            return s.borderTop.widthTwips == 30 && s.borderTop.style == BorderLine::Double &&
                   s.borderBottom.widthTwips == 30 && s.borderLeft.widthTwips == 0 &&
                   s.background == QColor(Qt::cyan);
        }),
        [](ScriptedPrompts& p) {
            p.inDialog([&p](QDialog& d) {
                child<QCheckBox>(d, "top")->setChecked(true);
                child<QCheckBox>(d, "bottom")->setChecked(true);
                child<QComboBox>(d, "lineStyle")->setCurrentIndex(1);
                // Index 1 of "lineStyle" gives Double, and a width of 1.5 reads back as 30; the
                // left side is not ticked, so it stays 0.
                child<QDoubleSpinBox>(d, "width")->setValue(1.5);
                // The colour answer is queued before the menu action fires, so the prompt it opens
                // finds cyan waiting.
                p.answer(QColor(Qt::cyan));
                // The second action of the Background button's menu is the one that asks for a
                // colour.
                child<QPushButton>(d, "Background")->menu()->actions().at(1)->trigger();
                return int(QDialog::Accepted);
            });
        });
    auto listed = [](QTextListFormat::Style style) -> Check {
        return [style](const QTextDocument& d) {
            const QTextList* list = d.firstBlock().textList();
            // Only the first paragraph may be in a list; the second must stay outside it.
            return list && list->format().style() == style && !d.firstBlock().next().textList();
        };
    };
    row("actBullets", listed(QTextListFormat::ListDisc));
    row("actNumbering", listed(QTextListFormat::ListDecimal));
    // Index 5 of "kind" gives a lower-case alphabetic list.
    row("actBulletsAndNumbering", listed(QTextListFormat::ListLowerAlpha),
        dialog([](QDialog& d) { child<QComboBox>(d, "kind")->setCurrentIndex(5); }));
    row("actRightToLeftText", [](const QTextDocument& d) {
        // "world" is wrapped in the Unicode isolates U+2067 (right-to-left) and U+2069 (pop), and
        // the text outside them is untouched.
        return firstLine(d) == QStringLiteral("Hello \u2067world\u2069");
    });

    // Commands that undo a format the page has.
    QTest::newRow("actDecreaseIndent")
        << indented << QStringLiteral("actDecreaseIndent") << none
        << Check([](const QTextDocument& d) { return paraAt(d, 0).leftIndent == 360; });
    QTest::newRow("actSingleLineSpacing")
        << indented << QStringLiteral("actSingleLineSpacing") << none
        << Check([](const QTextDocument& d) { return paraAt(d, 0).lineSpacing == 100; });
    QTest::newRow("actLeftToRight")
        << indented << QStringLiteral("actLeftToRight") << none
        << Check([](const QTextDocument& d) { return !paraAt(d, 0).rightToLeft; });
    QTest::newRow("actAlignLeft") << QStringLiteral("{\\rtf1\\ansi\\qc Hello world\\par}")
                                  << QStringLiteral("actAlignLeft") << none
                                  << Check([](const QTextDocument& d) {
                                         return paraAt(d, 0).alignment == Qt::AlignLeft;
                                     });
    QTest::newRow("actLeftToRightText")
        << QStringLiteral("{\\rtf1\\ansi Hello \\u8295?world\\u8297?\\par}")
        << QStringLiteral("actLeftToRightText") << none << Check([](const QTextDocument& d) {
               return firstLine(d) == QStringLiteral("Hello \u2066world\u2069");
           });
}

void TestTextCommands::commandTakesEffectAndIsStored() {
    QFETCH(QString, page);
    QFETCH(QString, command);
    QFETCH(Script, script);
    QFETCH(Check, check);

    Editor e;
    // Answers are queued before the command runs, because it prompts during run.
    script(*e.f.prompts);
    // On the marked page the opening mark comes before "world", which moves the word one position
    // to the right.
    const bool marked = command == QLatin1String("actLeftToRightText");
    e.select(page, marked ? kWorld + 1 : kWorld, marked ? kWorldEnd + 1 : kWorldEnd);
    QVERIFY(e.commands.action(command));
    e.commands.run(command);
    QVERIFY2(check(*e.editor.document()), "in the editor");

    // The command must have put the record into edit mode, or its change would never be stored.
    QVERIFY(e.f.dataSet.isEditing());
    QTextDocument back;
    e.storeAndReadBack(back);
    QVERIFY2(check(back), qPrintable(QStringLiteral("after storing: ") + e.body()));
}

void TestTextCommands::formatsStayNumberedInTheTable() {
    // "Hello" normal, "world" bold: both become italic, each from its own style.
    Editor e;
    // The selection covers plain "Hello " and bold "world", so two source styles are converted.
    e.select(QStringLiteral("{\\rtf1\\ansi\\fs20 Hello {\\b world}\\par}"), 0, kWorldEnd);
    const int before = e.styles.textStyleCount();
    e.commands.run(QStringLiteral("actItalic"));
    // Two styles are appended, one derived from each source style.
    QCOMPARE(e.styles.textStyleCount(), before + 2);
    for (int position : {0, kWorld}) {
        QTextCursor cursor(e.editor.document());
        cursor.setPosition(position + 1);
        const int no = textStyleNo(cursor.charFormat());
        QVERIFY(no >= before);
        // Each character's style number must point to a table entry whose format matches the
        // character.
        QVERIFY(e.styles.textStyle(no).sameFormat(textStyleOf(cursor.charFormat())));
        QVERIFY(e.styles.textStyle(no).italic);
    }
    // Back and forth: the styles found again, nothing appended.
    e.commands.run(QStringLiteral("actItalic"));
    // Turning italic off and on again finds the same two styles, so the count does not grow.
    e.commands.run(QStringLiteral("actItalic"));
    QCOMPARE(e.styles.textStyleCount(), before + 2);
    // The paragraph styles likewise.
    e.commands.run(QStringLiteral("actDoubleLineSpacing"));
    const int paras = e.styles.paraStyleCount();
    const int doubled = paraStyleNo(e.editor.document()->firstBlock().blockFormat());
    e.commands.run(QStringLiteral("actSingleLineSpacing"));
    e.commands.run(QStringLiteral("actDoubleLineSpacing"));
    QCOMPARE(e.styles.paraStyleCount(), paras);
    // Single and then double spacing returns the same paragraph style number, with nothing
    // appended.
    QCOMPARE(paraStyleNo(e.editor.document()->firstBlock().blockFormat()), doubled);
    QCOMPARE(e.styles.paraStyle(doubled).lineSpacing, 200);
}

void TestTextCommands::toggleFollowsTheCaret() {
    Editor e;
    // The caret at 8 sits inside the bold "world".
    e.select(QStringLiteral("{\\rtf1\\ansi\\fs20 Hello {\\b world}\\par}"), 8, 8);
    QAction* bold = e.commands.action(QStringLiteral("actBold"));
    e.commands.run(QStringLiteral("actAlignLeft"));
    // After a command at this caret, the bold action shows as checked because the text there is
    // bold, and align left shows as checked too.
    QVERIFY(bold->isChecked());
    QVERIFY(e.commands.action(QStringLiteral("actAlignLeft"))->isChecked());
    // A bare caret: the text typed next is not bold, the text there stays bold.
    e.commands.run(QStringLiteral("actBold"));
    QVERIFY(!bold->isChecked());
    // "X" goes in at 8, and the "r" moves from 8 to 9, so the bold text on both sides stays bold
    // while the typed text is not.
    e.editor.insertPlainText(QStringLiteral("X"));
    QVERIFY(!textAt(*e.editor.document(), 8).bold);
    QVERIFY(textAt(*e.editor.document(), 7).bold);
    QVERIFY(textAt(*e.editor.document(), 9).bold);
}

void TestTextCommands::indentStopsAtItsLimits() {
    Editor e;
    e.select(kPage, 0, 0);
    // Twelve steps are enough to reach the limit; the indent stops at kMaxIndentTwips, and twelve
    // steps back stop at 0 rather than going below it.
    for (int i = 0; i < 12; ++i)
        e.commands.run(QStringLiteral("actIncreaseIndent"));
    QCOMPARE(paraAt(*e.editor.document(), 0).leftIndent, kMaxIndentTwips);
    for (int i = 0; i < 12; ++i)
        e.commands.run(QStringLiteral("actDecreaseIndent"));
    QCOMPARE(paraAt(*e.editor.document(), 0).leftIndent, 0);
}

void TestTextCommands::fontSizeSteps_data() {
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("grown");
    QTest::addColumn<double>("shrunk");
    // A listed size moves to its neighbours in the list; 13, which lies between listed sizes, goes
    // to 14 or 12.
    QTest::newRow("listed") << 12.0 << 14.0 << 11.0;
    QTest::newRow("between") << 13.0 << 14.0 << 12.0;
    QTest::newRow("smallest") << 8.0 << 9.0 << 7.0;
    // Below 8, growing goes to 8 and shrinking goes down one point, with 1 as the floor.
    QTest::newRow("below the list") << 2.0 << 8.0 << 1.0;
    QTest::newRow("at the bottom") << 1.0 << 8.0 << 1.0;
    QTest::newRow("largest") << 72.0 << 80.0 << 48.0;
    // Past 72, sizes step by 10, and 1638 is the top.
    QTest::newRow("beyond the list") << 100.0 << 110.0 << 90.0;
    QTest::newRow("at the top") << 1638.0 << 1638.0 << 1630.0;
}

void TestTextCommands::fontSizeSteps() {
    QFETCH(double, size);
    QFETCH(double, grown);
    QFETCH(double, shrunk);
    QCOMPARE(steppedFontSize(size, 1), grown);
    QCOMPARE(steppedFontSize(size, -1), shrunk);
    // pointFontSize also stays within kMinFontSize and kMaxFontSize at both ends.
    QCOMPARE(pointFontSize(1, -1), kMinFontSize);
    QCOMPARE(pointFontSize(kMaxFontSize, 1), kMaxFontSize);
}

void TestTextCommands::caseCyclesAndKeepsFormats() {
    Editor e;
    // The selection covers "one two three", and "two", at positions 4 to 6, is bold.
    e.select(QStringLiteral("{\\rtf1\\ansi\\fs20 one {\\b two} three\\par}"), 0, 13);
    const QStringList expected = {QStringLiteral("One Two Three"), QStringLiteral("ONE TWO THREE"),
                                  QStringLiteral("one two three")};
    for (const QString& text : expected) {
        e.commands.run(QStringLiteral("actCharacterCase"));
        QCOMPARE(firstLine(*e.editor.document()), text);
        QVERIFY(textAt(*e.editor.document(), 4).bold);
        QVERIFY(!textAt(*e.editor.document(), 8).bold);
        // The selection stays over the changed text, so the next run cycles the same range.
        QCOMPARE(e.editor.textCursor().selectedText(), text);
    }
    // Mixed text goes to capitals; the word at a bare caret is the selection.
    e.select(QStringLiteral("{\\rtf1\\ansi mIxed word\\par}"), 2, 2);
    e.commands.run(QStringLiteral("actCharacterCase"));
    QCOMPARE(firstLine(*e.editor.document()), QStringLiteral("MIXED word"));
}

void TestTextCommands::directionMarksAreReplacedNotNested() {
    Editor e;
    e.select(kPage, kWorld, kWorldEnd);
    e.commands.run(QStringLiteral("actRightToLeftText"));
    e.commands.run(QStringLiteral("actLeftToRightText"));
    // The second command replaces the first pair of marks, so "world" has one left-to-right pair
    // and not a nested one.
    QCOMPARE(firstLine(*e.editor.document()), QStringLiteral("Hello \u2066world\u2069"));
    // A bare caret: typing goes between the marks.
    e.select(kPage, 5, 5);
    e.commands.run(QStringLiteral("actRightToLeftText"));
    e.editor.insertPlainText(QStringLiteral("X"));
    QCOMPARE(firstLine(*e.editor.document()), QStringLiteral("Hello\u2067X\u2069 world"));
}

void TestTextCommands::readOnlyEditorIsNotChanged() {
    Editor e;
    e.select(kPage, kWorld, kWorldEnd);
    e.editor.setReadOnly(true);
    const QString before = e.body();
    for (const char* command : {"actBold", "actIncreaseIndent", "actBullets", "actCharacterCase",
                                "actRightToLeftText", "actGrowFont"})
        e.commands.run(QString::fromLatin1(command));
    // No command run on a read-only editor may change the stored form of the page.
    QCOMPARE(e.body(), before);
}

void TestTextCommands::cancelledPromptChangesNothing() {
    Editor e;
    ScriptedPrompts& prompts = *e.f.prompts;
    e.select(kPage, kWorld, kWorldEnd);
    const QString before = e.body();
    // An invalid QVariant answers the colour prompt as cancelled.
    prompts.answer(QVariant());
    e.commands.run(QStringLiteral("actTextColor"));
    for (const char* command :
         {"actFont", "actParagraph", "actParagraphBorders", "actBulletsAndNumbering"}) {
        // Every check box is toggled and then the dialog is rejected, so nothing chosen in it may
        // reach the page.
        prompts.inDialog([](QDialog& d) {
            for (QCheckBox* box : d.findChildren<QCheckBox*>())
                box->toggle();
            return int(QDialog::Rejected);
        });
        e.commands.run(QString::fromLatin1(command));
    }
    QCOMPARE(e.body(), before);
    // A cancelled command must not even put the record into edit mode.
    QVERIFY(!e.f.dataSet.isEditing());
}

QTEST_MAIN(TestTextCommands)
#include "tst_textcommands.moc"
