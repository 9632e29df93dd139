/*
 * Qt Test cases for DBRichEdit, a rich text editor bound through a DataSource to the body field of
 * a diary data set. Each test builds a Pages fixture, constructs the editor on the fixture's
 * source, then acts through keys, the clipboard, the accessibility interface or data set moves. It
 * checks what the editor shows against what the data set holds or has stored. The editor shows
 * whatever row is current when it is built and follows later moves. A change puts the data set
 * into Edit, and moving to another row posts first. Helpers build RTF pages with pictures, an
 * oversize bitmap header or overlong text to drive the limits.
 */
#include "dbcontrols/DataSource.h"
#include "diary/DocumentStyles.h"
#include "diary/PageBody.h"
#include "diary/Pictures.h"
#include "diary/page/DBRichEdit.h"
#include "diary/rtf/PlainText.h"
#include "diary/rtf/RtfReader.h"
#include "store/DataError.h"
#include "tests/dbcontrols/Fixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QTextCursor>
#include <QtTest>

#include <functional>

using namespace hl;
using hl::test::TableFixture;
using Change = std::function<void(DBRichEdit&)>;
// Registers the change lambdas as a metatype so addColumn<Change> and QFETCH can carry them as
// test data.
Q_DECLARE_METATYPE(Change)

namespace {

// Field the editor is bound to; the fixture writes it and storedText reads it back.
const QString kBody = QStringLiteral("Notes");

// Inserts the text raw, so RTF groups in it stay live: rtfOf("{\\b third}") gives {\rtf1\ansi {\b
// third}\par} with "third" bold.
QString rtfOf(const QString& text) {
    return QStringLiteral("{\\rtf1\\ansi %1\\par}").arg(text);
}

// Three pages with bodies "first", "second" and a bold "third".
struct Pages : TableFixture {
    // Rows end up indexed 0 for the supplied row and 1 to 3 for the three pages, which is why
    // tests read row 1 and later appended pages are row 4.
    Pages()
        : TableFixture(QStringLiteral("Diary")) {
        dataSet.open();
        for (const QString& body : {rtfOf(QStringLiteral("first")), rtfOf(QStringLiteral("second")),
                                    rtfOf(QStringLiteral("{\\b third}"))}) {
            dataSet.append();
            dataSet.fieldByName(kBody).setAsString(body);
            // Each row is posted before the next append starts.
            dataSet.post();
        }
        // The supplied first row holds the password and no page.
        dataSet.moveTo(1);
    }

    // The stored body of a row as the editor would show it.
    QString storedText(int row) {
        // Decodes the stored RTF into a scratch document with the fixture's style table; trimming
        // drops the trailing paragraph mark so results compare equal to shown().
        QTextDocument document;
        readPageBody(stored(kBody, row), document, styles);
        return rtf::plainText(document).trimmed();
    }

    // One style table shared by the fixture's editors and by storedText.
    StyleTable styles;
};

// RTF of a page holding a bitmap whose header declares 10000 x 10000 pixels.
QString pageWithHugeBitmap() {
    // Builds a 40-byte BITMAPINFOHEADER by hand, with no file header.
    QByteArray dib;
    // Header size 40, then width and height 10000, each written as four little-endian bytes.
    for (const quint32 v : {40u, 10000u, 10000u})
        for (int i = 0; i < 4; ++i)
            dib.append(char(v >> (8 * i) & 0xFF));
    dib.append("\x01\x00\x18\x00", 4); // one plane, 24 bits
    // Zeros the remaining 24 header bytes: compression, image size, resolutions and colour counts.
    dib.append(24, '\0');
    // Only four bytes of pixels follow, so the picture's size comes from the header alone.
    dib.append(4, '\x7f');
    // The header bytes go into the \pict group as hex.
    return QStringLiteral(
               "{\\rtf1\\ansi big {\\pict\\dibitmap0\\picwgoal1500\\pichgoal1500 %1}\\par}")
        .arg(QString::fromLatin1(dib.toHex()));
}

// RTF of a page that starts with a red picture of 400 x 300 pixels in the given format, shown
// 200 x 150 (3000 x 2250 twips).
QString pageWithRedPicture(const char* format, const char* rtfKind) {
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(200, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG encoding shifts the colour slightly, which is why redPixels uses thresholds rather than
    // an exact match.
    image.save(&buffer, format);
    // Text after the picture gives the page a second paragraph, so the picture stays at position
    // 0.
    return QStringLiteral("{\\rtf1\\ansi {\\pict\\%1\\picw400\\pich300\\picwgoal3000"
                          "\\pichgoal2250 %2}\\par after\\par}")
        .arg(QLatin1String(rtfKind), QString::fromLatin1(bytes.toHex()));
}

// How many of the editor's pixels are the picture's red.
int redPixels(DBRichEdit& editor) {
    // Grabs only the viewport, so frame and scroll bars are not counted.
    const QImage shot = editor.viewport()->grab().toImage();
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // A pixel counts when red is above 150 and green and blue are both below 60; JPEG's
            // near-(200,0,0) passes while white background and black text do not.
            n += c.red() > 150 && c.green() < 60 && c.blue() < 60;
        }
    return n;
}

// The editor's document reduced the same way storedText reduces a stored body.
QString shown(const DBRichEdit& editor) {
    return rtf::plainText(*editor.document()).trimmed();
}

} // namespace

class TestDBRichEdit : public QObject {
    Q_OBJECT

private slots:
    void showingARecordIsNoEdit();
    void everyChangeIsAnEdit_data();
    void everyChangeIsAnEdit();
    void bodyKeepsItsFormatsAcrossAReread();
    void postKeepsCaretAndUndo();
    void cancelShowsTheStoredBody();
    void concealedShowsNothingAndKeepsTheTyping();
    void refusedPostKeepsEverything();
    void readOnlyViewerTakesNoInput();
    void copyCarriesRtfAndText();
    void picturesTooLargeToShowAreToldOnce();
    void shownPictureIsDecodedOncePerSize_data();
    void shownPictureIsDecodedOncePerSize();
    void pageTooLongIsShownCutAndKeptWhole();
    void overlongWordWrapsAnywhere();
};

// Two next() calls step from "first" to "third". Position 1 reads the format of the character
// before it, the bold "t". Loading records must leave the data set in Browse and the editor
// writable.
void TestDBRichEdit::showingARecordIsNoEdit() {
    Pages f;
    DBRichEdit editor(&f.source, kBody, f.styles);
    QCOMPARE(shown(editor), QStringLiteral("first"));
    f.dataSet.next();
    f.dataSet.next();
    QCOMPARE(shown(editor), QStringLiteral("third"));
    QTextCursor at(editor.document());
    at.setPosition(1);
    QVERIFY(at.charFormat().fontWeight() >= QFont::Bold);
    QCOMPARE(f.dataSet.state(), DataSet::State::Browse);
    QVERIFY(!editor.isReadOnly());
}

void TestDBRichEdit::everyChangeIsAnEdit_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("expected");

    // Each row reaches the text by a different input path and gives the plain text expected
    // afterwards.
    QTest::newRow("typed") << Change([](DBRichEdit& e) {
        e.moveCursor(QTextCursor::End);
        QTest::keyClicks(&e, QStringLiteral(" day"));
    }) << QStringLiteral("first day");
    // Two Right moves put the caret after "fi", so the tab lands inside the word.
    QTest::newRow("tab typed") << Change([](DBRichEdit& e) {
        e.moveCursor(QTextCursor::Start);
        e.moveCursor(QTextCursor::Right);
        e.moveCursor(QTextCursor::Right);
        QTest::keyClick(&e, Qt::Key_Tab);
    }) << QStringLiteral("fi\trst");
    QTest::newRow("pasted rtf") << Change([](DBRichEdit& e) {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/rtf"), "{\\rtf1 {\\i pasted }}");
        QApplication::clipboard()->setMimeData(data);
        e.moveCursor(QTextCursor::Start);
        e.paste();
    }) << QStringLiteral("pasted first");
    // The text does not change, yet a format change alone must still count as an edit.
    QTest::newRow("formatted only") << Change([](DBRichEdit& e) {
        e.selectAll();
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        e.mergeCurrentCharFormat(bold);
    }) << QStringLiteral("first");
    QTest::newRow("through the accessibility interface") << Change([](DBRichEdit& e) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&e);
        QVERIFY(a && a->editableTextInterface());
        a->editableTextInterface()->insertText(0, QStringLiteral("read aloud "));
    }) << QStringLiteral("read aloud first");
}

// Every change must switch the data set to Edit. next() then posts the page, so row 1 holds the
// expected text while the editor moves on to "second".
void TestDBRichEdit::everyChangeIsAnEdit() {
    QFETCH(Change, change);
    QFETCH(QString, expected);
    Pages f;
    DBRichEdit editor(&f.source, kBody, f.styles);
    change(editor);
    QCOMPARE(f.dataSet.state(), DataSet::State::Edit);
    QCOMPARE(shown(editor), expected);
    // Moving on posts the page first.
    f.dataSet.next();
    QCOMPARE(f.storedText(1), expected);
    QCOMPARE(shown(editor), QStringLiteral("second"));
}

void TestDBRichEdit::bodyKeepsItsFormatsAcrossAReread() {
    Pages f;
    {
        // The inner scope destroys this editor once its page is posted.
        DBRichEdit editor(&f.source, kBody, f.styles);
        QTextCursor cursor = editor.textCursor();
        cursor.movePosition(QTextCursor::End);
        // Text style 1 from the style table, applied to the inserted run.
        QTextCharFormat heading = charFormatFor(f.styles, 1);
        cursor.insertText(QStringLiteral(" Heading"), heading);
        f.dataSet.post();
    }
    // A new run: a fresh data set and a fresh style table.
    DataSet again(f.db.get(), QStringLiteral("Diary"), schema::diary());
    again.open();
    again.moveTo(1);
    DataSource source(&again);
    StyleTable styles;
    DBRichEdit editor(&source, kBody, styles);
    QCOMPARE(shown(editor), QStringLiteral("first Heading"));
    QTextCursor at(editor.document());
    // Position 8 sits after "first He", so the format read is that of the "e" in the heading.
    at.setPosition(8);
    // The style must come back both as the same format and as the same style number through a
    // table that started empty.
    QVERIFY(textStyleOf(at.charFormat()).sameFormat(f.styles.textStyle(1)));
    QCOMPARE(textStyleNo(at.charFormat()), 1);
}

// Posting must neither move the caret nor clear undo history; only re-showing the record resets
// it.
void TestDBRichEdit::postKeepsCaretAndUndo() {
    Pages f;
    DBRichEdit editor(&f.source, kBody, f.styles);
    editor.moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor, QStringLiteral("ly"));
    const int caret = editor.textCursor().position();
    f.dataSet.post();
    QCOMPARE(f.storedText(1), QStringLiteral("firstly"));
    QCOMPARE(editor.textCursor().position(), caret);
    QVERIFY(editor.document()->isUndoAvailable());
    // Moving away and back shows the stored page afresh, with nothing to undo into.
    f.dataSet.next();
    f.dataSet.prior();
    QCOMPARE(shown(editor), QStringLiteral("firstly"));
    QVERIFY(!editor.document()->isUndoAvailable());
}

void TestDBRichEdit::cancelShowsTheStoredBody() {
    Pages f;
    DBRichEdit editor(&f.source, kBody, f.styles);
    QTest::keyClicks(&editor, QStringLiteral("not this "));
    // Pushes the typing into the field first, so cancel has a changed value to throw away.
    editor.link().updateRecord();
    f.dataSet.cancel();
    QCOMPARE(shown(editor), QStringLiteral("first"));
    QCOMPARE(f.dataSet.state(), DataSet::State::Browse);
}

// While concealed, the view is empty and read-only and the accessible value is blank. Undo cannot
// bring the text back, and typing is ignored. The data set still holds the earlier typing in Edit.
void TestDBRichEdit::concealedShowsNothingAndKeepsTheTyping() {
    Pages f;
    DBRichEdit editor(&f.source, kBody, f.styles);
    editor.moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor, QStringLiteral(" secret"));
    f.source.setConcealed(true);

    QCOMPARE(editor.document()->isEmpty(), true);
    QVERIFY(editor.isReadOnly());
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&editor);
    QVERIFY(a->text(QAccessible::Value).isEmpty());
    QCOMPARE(a->textInterface()->characterCount(), 0);
    editor.undo();
    QVERIFY(editor.document()->isEmpty());
    QTest::keyClicks(&editor, QStringLiteral("x"));
    QVERIFY(editor.document()->isEmpty());

    // The page table still works behind it, and posts what was typed.
    QCOMPARE(f.dataSet.state(), DataSet::State::Edit);
    f.dataSet.next();
    QVERIFY(editor.document()->isEmpty());
    QCOMPARE(f.storedText(1), QStringLiteral("first secret"));

    // Unconcealing shows the row now current, "second", and writing is allowed again.
    f.source.setConcealed(false);
    QCOMPARE(shown(editor), QStringLiteral("second"));
    QVERIFY(!editor.isReadOnly());
}

void TestDBRichEdit::refusedPostKeepsEverything() {
    Pages f;
    DBRichEdit editor(&f.source, kBody, f.styles);
    editor.moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor, QStringLiteral(" kept"));
    {
        // Another connection holds the file for writing.
        const std::unique_ptr<Database> other = f.home.open();
        // BEGIN IMMEDIATE takes SQLite's write lock on the other connection, so this post must
        // fail with DataError.
        other->exec("BEGIN IMMEDIATE");
        QVERIFY_THROWS_EXCEPTION(DataError, f.dataSet.post());
        other->exec("ROLLBACK");
    }
    // After the refused post, the data set stays in Edit and the editor keeps the typed text, so
    // more typing and a later post both succeed.
    QCOMPARE(f.dataSet.state(), DataSet::State::Edit);
    QCOMPARE(shown(editor), QStringLiteral("first kept"));
    QTest::keyClicks(&editor, QStringLiteral("!"));
    f.dataSet.post();
    QCOMPARE(f.storedText(1), QStringLiteral("first kept!"));
}

void TestDBRichEdit::readOnlyViewerTakesNoInput() {
    Pages f;
    DBRichEdit viewer(&f.source, kBody, f.styles);
    // Read-only set on the link must reach the widget. Typing then changes neither the text nor
    // the data set state, while record moves still show each row.
    viewer.link().setReadOnly(true);
    QVERIFY(viewer.isReadOnly());
    QTest::keyClicks(&viewer, QStringLiteral("typed"));
    QCOMPARE(shown(viewer), QStringLiteral("first"));
    QCOMPARE(f.dataSet.state(), DataSet::State::Browse);
    f.dataSet.next();
    QCOMPARE(shown(viewer), QStringLiteral("second"));
}

void TestDBRichEdit::copyCarriesRtfAndText() {
    Pages f;
    // Row 3 is the page whose word is bold.
    f.dataSet.moveTo(3);
    DBRichEdit editor(&f.source, kBody, f.styles);
    editor.selectAll();
    // Copying must put both plain text and RTF on the clipboard without starting an edit.
    editor.copy();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QCOMPARE(data->text(), QStringLiteral("third"));
    QTextDocument pasted;
    StyleTable styles;
    // Reads the clipboard RTF with a fresh style table; the bold must survive the round trip.
    readPageBody(QString::fromLatin1(data->data(QStringLiteral("text/rtf"))), pasted, styles);
    QCOMPARE(rtf::plainText(pasted).trimmed(), QStringLiteral("third"));
    QTextCursor at(&pasted);
    at.setPosition(1);
    QVERIFY(at.charFormat().fontWeight() >= QFont::Bold);
    QCOMPARE(f.dataSet.state(), DataSet::State::Browse);
}

void TestDBRichEdit::picturesTooLargeToShowAreToldOnce() {
    Pages f;
    f.dataSet.append();
    f.dataSet.fieldByName(kBody).setAsString(pageWithHugeBitmap());
    f.dataSet.post();
    // Captures prompts for the rest of the test.
    hl::test::ScopedPrompts prompts;
    DBRichEdit editor(&f.source, kBody, f.styles);
    f.dataSet.last();
    // QTRY waits because the message may arrive after the move returns.
    QTRY_COMPARE(prompts->texts(QStringLiteral("message")).size(), 1);
    QVERIFY(prompts->texts(QStringLiteral("message")).first().contains(QLatin1String("grey box")));
    QCOMPARE(f.dataSet.state(), DataSet::State::Browse);
    // Shown again, the page is not told of again.
    f.dataSet.first();
    f.dataSet.last();
    // Gives any queued message time to arrive before the count is checked.
    QTest::qWait(10);
    QCOMPARE(prompts->texts(QStringLiteral("message")).size(), 1);
    // Another such picture pasted in is.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/rtf"), pageWithHugeBitmap().toLatin1());
    QApplication::clipboard()->setMimeData(data);
    editor.paste();
    // A pasted picture is reported even though the page's own picture was already reported. The
    // post then stores both \dibitmap groups, so the bytes are kept even though neither is shown.
    QTRY_COMPARE(prompts->texts(QStringLiteral("message")).size(), 2);
    f.dataSet.post();
    QVERIFY(f.stored(kBody, 4).count(QLatin1String("\\dibitmap")) == 2);
}

void TestDBRichEdit::shownPictureIsDecodedOncePerSize_data() {
    QTest::addColumn<QString>("page");
    // The same check runs for a JPEG and a PNG picture.
    QTest::newRow("JPEG") << pageWithRedPicture("JPEG", "jpegblip");
    QTest::newRow("PNG") << pageWithRedPicture("PNG", "pngblip");
}

void TestDBRichEdit::shownPictureIsDecodedOncePerSize() {
    QFETCH(QString, page);
    Pages f;
    f.dataSet.append();
    f.dataSet.fieldByName(kBody).setAsString(page);
    f.dataSet.post();
    f.dataSet.last();
    DBRichEdit editor(&f.source, kBody, f.styles);
    editor.resize(500, 400);
    // The editor must be shown and exposed, or nothing is painted and nothing is decoded.
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QTextCursor picture(editor.document());
    // Selects the picture character at position 0 so its image format, and with it the picture's
    // name, can be read.
    picture.setPosition(1, QTextCursor::KeepAnchor);
    QTextImageFormat format = picture.charFormat().toImageFormat();
    const QByteArray stored = pictureOf(*editor.document(), format.name()).data;
    QVERIFY(!stored.isEmpty());
    for (int i = 0; i < 3; ++i)
        editor.viewport()->repaint();
    // Three repaints but one copy made: the decoded copy for a given size is reused.
    QCOMPARE(pictureCopiesMade(*editor.document()), 1);
    // Drawn whole at its size on the page, not a corner of it nor a stand-in.
    QVERIFY2(qAbs(redPixels(editor) - 200 * 150) < 1500,
             qPrintable(QString::number(redPixels(editor))));

    // Made half as large, it is decoded again at its new size, once.
    format.setWidth(100);
    format.setHeight(75);
    picture.setCharFormat(format);
    for (int i = 0; i < 3; ++i)
        editor.viewport()->repaint();
    QCOMPARE(pictureCopiesMade(*editor.document()), 2);
    // At 100 x 75 it is 7500 pixels, with 600 allowed.
    QVERIFY2(qAbs(redPixels(editor) - 100 * 75) < 600,
             qPrintable(QString::number(redPixels(editor))));
    // The page keeps the picture's bytes as they came.
    QCOMPARE(pictureOf(*editor.document(), format.name()).data, stored);
}

void TestDBRichEdit::pageTooLongIsShownCutAndKeptWhole() {
    Pages f;
    // Lines of words, as a long page has them.
    const QString line = QStringLiteral("words on a line\n");
    // Each line is 16 characters, so the body runs 160 characters past the limit. The body is
    // plain text rather than RTF and is stored as given.
    const QString body = line.repeated(rtf::kMaxDocumentCharacters / line.size() + 10);
    f.dataSet.append();
    f.dataSet.fieldByName(kBody).setAsString(body);
    f.dataSet.post();
    hl::test::ScopedPrompts prompts;
    DBRichEdit editor(&f.source, kBody, f.styles);
    QTRY_COMPARE(prompts->texts(QStringLiteral("message")).size(), 1);
    QVERIFY(editor.isReadOnly());
    // characterCount includes the final paragraph separator, hence the minus one.
    QVERIFY(editor.document()->characterCount() - 1 <= rtf::kMaxDocumentCharacters);
    QTest::keyClicks(&editor, QStringLiteral("x"));
    QCOMPARE(f.dataSet.state(), DataSet::State::Browse);
    // The cut text is what is shown, while the stored body keeps its full length.
    QCOMPARE(f.stored(kBody, 4).size(), body.size());
    // A page of ordinary length can be changed again.
    f.dataSet.first();
    QVERIFY(!editor.isReadOnly());
}

void TestDBRichEdit::overlongWordWrapsAnywhere() {
    Pages f;
    // A run with no place to break would take minutes to lay out at word boundaries.
    const QString word(kLongestWord * 32, QLatin1Char('w'));
    f.dataSet.append();
    f.dataSet.fieldByName(kBody).setAsString(rtfOf(word));
    f.dataSet.post();
    DBRichEdit editor(&f.source, kBody, f.styles);
    editor.resize(400, 300);
    editor.show();
    // Wrapping switches to anywhere for this page and back to word boundaries for an ordinary one.
    QCOMPARE(editor.wordWrapMode(), QTextOption::WrapAnywhere);
    QCOMPARE(shown(editor), word);
    f.dataSet.first();
    QCOMPARE(editor.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

// QTEST_MAIN creates the QApplication that the widgets and clipboard need.
QTEST_MAIN(TestDBRichEdit)
#include "tst_dbrichedit.moc"
