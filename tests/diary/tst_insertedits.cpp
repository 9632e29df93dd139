/*
 * Tests the edits commands, the export functions and reading of inserted files on plain documents
 * and style tables, without the main window. editAndRoundTrip runs each row's edit on a document
 * built from the row's text and selection and checks the result. It then writes the document to
 * RTF, reads it back with the same table and checks it again, so every row also covers the RTF
 * writer and reader. The export tests write into temporary directories and inspect the files they
 * leave: content, the picture beside an HTML page, failure messages that leave old files whole,
 * and owner-only modes whatever the umask.
 */
#include "diary/DocumentStyles.h"
#include "diary/Pictures.h"
#include "diary/StyleTable.h"
#include "diary/commands/DocumentExport.h"
#include "diary/commands/InsertEdits.h"
#include "diary/rtf/PlainText.h"
#include "diary/rtf/RtfReader.h"
#include "diary/rtf/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <functional>
#include <sys/stat.h>

using namespace hl;

namespace {

using Edit = std::function<void(QTextCursor&, StyleTable&)>;
using Check = std::function<void(const QTextDocument&)>;

// One entry per paragraph, empty paragraphs included. This lets a check see the empty block a
// horizontal line adds.
QStringList blocks(const QTextDocument& document) {
    QStringList out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        out.append(block.text());
    return out;
}

QTextBlock blockAt(const QTextDocument& document, int number) {
    return document.findBlockByNumber(number);
}

// The href of the run holding the position, or empty.
QString linkAt(const QTextDocument& document, int position) {
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    // charFormat reads the character before the cursor, so position + 1 reads the character at
    // position.
    cursor.setPosition(position + 1);
    return cursor.charFormat().anchorHref();
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // An unreadable or missing file gives empty bytes rather than an error, so a test fails
    // through its comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each document goes through assignStyleNumbers with the same table that is later handed to the
// edit and to writeRtf.
void makeDocument(QTextDocument& document, StyleTable& styles, const QString& text) {
    document.setPlainText(text);
    assignStyleNumbers(document, styles);
}

} // namespace

Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Check)

class TestInsertEdits : public QObject {
    Q_OBJECT
private slots:
    void editAndRoundTrip_data();
    void editAndRoundTrip();
    void removePageBreakOnlyWhereAsked();
    void exportFormats();
    void exportFailureKeepsTheOldFile();
    void exportsAreOwnerOnly_data();
    void exportsAreOwnerOnly();
    void readInsertedFileRefusals();
};

// The anchor is set first and the caret is then moved with KeepAnchor. Caret 4 with anchor 2
// selects "cd" of "abcdef", and equal values give a bare caret.
void TestInsertEdits::editAndRoundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<Check>("check");

    // Splitting "abcdef" at 3 must leave an empty block carrying the ruler property between the
    // halves. The second half must not carry that property.
    QTest::newRow("horizontal line in the middle of a paragraph")
        << "abcdef" << 3 << 3
        << Edit([](QTextCursor& c, StyleTable&) { edits::insertHorizontalLine(c); })
        << Check([](const QTextDocument& d) {
               QCOMPARE(blocks(d), (QStringList{"abc", "", "def"}));
               QVERIFY(blockAt(d, 1).blockFormat().hasProperty(
                   QTextFormat::BlockTrailingHorizontalRulerWidth));
               QVERIFY(!blockAt(d, 2).blockFormat().hasProperty(
                   QTextFormat::BlockTrailingHorizontalRulerWidth));
           });
    // The selected "cd" is replaced, so only "ab" and "ef" remain around the ruler block.
    QTest::newRow("horizontal line replaces the selection")
        << "abcdef" << 4 << 2
        << Edit([](QTextCursor& c, StyleTable&) { edits::insertHorizontalLine(c); })
        << Check([](const QTextDocument& d) {
               QCOMPARE(blocks(d), (QStringList{"ab", "", "ef"}));
           });
    // The break splits the paragraph. Only the block after the break is marked to start a new
    // page.
    QTest::newRow("page break") << "abcdef" << 3 << 3 << Edit([](QTextCursor& c, StyleTable&) {
        edits::insertPageBreak(c);
    }) << Check([](const QTextDocument& d) {
        QCOMPARE(blocks(d), (QStringList{"abc", "def"}));
        QVERIFY(
            !(blockAt(d, 0).blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore));
        QVERIFY(blockAt(d, 1).blockFormat().pageBreakPolicy() &
                QTextFormat::PageBreak_AlwaysBefore);
    });
    // The link text "link" fills positions 1 to 4 of "alinkXb". The X typed straight after it, at
    // 5, must carry no anchor.
    QTest::newRow("hyperlink") << "ab" << 1 << 1 << Edit([](QTextCursor& c, StyleTable& s) {
        edits::insertHyperlink(c, QStringLiteral("link"), QStringLiteral("https://example.org/"),
                               s);
        c.insertText(QStringLiteral("X"));
    }) << Check([](const QTextDocument& d) {
        QCOMPARE(blocks(d), QStringList{"alinkXb"});
        QCOMPARE(linkAt(d, 1), QStringLiteral("https://example.org/"));
        QCOMPARE(linkAt(d, 4), QStringLiteral("https://example.org/"));
        // The text typed after the link is no link.
        QCOMPARE(linkAt(d, 5), QString());
    });
    // With empty link text, the address itself becomes the visible text, and it is linked.
    QTest::newRow("hyperlink without text shows the address")
        << "" << 0 << 0 << Edit([](QTextCursor& c, StyleTable& s) {
               edits::insertHyperlink(c, {}, QStringLiteral("mailto:me@example.org"), s);
           })
        << Check([](const QTextDocument& d) {
               QCOMPARE(blocks(d), QStringList{"mailto:me@example.org"});
               QCOMPARE(linkAt(d, 0), QStringLiteral("mailto:me@example.org"));
           });
    // After clearSelection there is no selection, and removeHyperlinks strips every link. The loop
    // covers all 9 characters of "aone twob".
    QTest::newRow("remove hyperlinks from the whole page")
        << "ab" << 1 << 1 << Edit([](QTextCursor& c, StyleTable& s) {
               edits::insertHyperlink(c, QStringLiteral("one"), QStringLiteral("https://a/"), s);
               c.insertText(QStringLiteral(" "));
               edits::insertHyperlink(c, QStringLiteral("two"), QStringLiteral("https://b/"), s);
               c.clearSelection();
               edits::removeHyperlinks(c, s);
           })
        << Check([](const QTextDocument& d) {
               QCOMPARE(blocks(d), QStringList{"aone twob"});
               for (int i = 0; i < 9; ++i)
                   QCOMPARE(linkAt(d, i), QString());
           });
    // Positions 0 to 3 cover "one" and its space. "two" starts at 4, so position 5 keeps its link.
    QTest::newRow("remove hyperlinks from the selection only")
        << "" << 0 << 0 << Edit([](QTextCursor& c, StyleTable& s) {
               edits::insertHyperlink(c, QStringLiteral("one"), QStringLiteral("https://a/"), s);
               c.insertText(QStringLiteral(" "));
               edits::insertHyperlink(c, QStringLiteral("two"), QStringLiteral("https://b/"), s);
               c.setPosition(0);
               c.setPosition(3, QTextCursor::KeepAnchor);
               edits::removeHyperlinks(c, s);
           })
        << Check([](const QTextDocument& d) {
               QCOMPARE(linkAt(d, 1), QString());
               QCOMPARE(linkAt(d, 5), QStringLiteral("https://b/"));
           });
    // The RTF content goes in between "a" and "b". A cursor at 3 reads the character at 2, which
    // lies inside the bold run.
    QTest::newRow("RTF file at the caret")
        << "ab" << 1 << 1 << Edit([](QTextCursor& c, StyleTable& s) {
               edits::insertFileContent(c, "{\\rtf1\\ansi {\\b bold}}", s);
           })
        << Check([](const QTextDocument& d) {
               QCOMPARE(blocks(d), QStringList{"aboldb"});
               QTextCursor at(const_cast<QTextDocument*>(&d));
               at.setPosition(3);
               QVERIFY(at.charFormat().fontWeight() >= QFont::Bold);
           });
    // The CR LF pair ends the first paragraph, so the file becomes two blocks.
    QTest::newRow("UTF-8 text file") << "" << 0 << 0 << Edit([](QTextCursor& c, StyleTable& s) {
        edits::insertFileContent(c, "caf\xc3\xa9\r\nline", s);
    }) << Check([](const QTextDocument& d) {
        QCOMPARE(blocks(d), (QStringList{"café", "line"}));
    });
    // These bytes are not valid UTF-8, and the expected text shows they are read as code page
    // 1252.
    QTest::newRow("code-page 1252 text file")
        << "" << 0 << 0 << Edit([](QTextCursor& c, StyleTable& s) {
               edits::insertFileContent(c, QByteArray("caf\xe9 \x80", 6), s);
           })
        << Check([](const QTextDocument& d) { QCOMPARE(blocks(d), QStringList{"café €"}); });
}

void TestInsertEdits::editAndRoundTrip() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, anchor);
    QFETCH(Edit, edit);
    QFETCH(Check, check);
    StyleTable styles;
    QTextDocument document;
    makeDocument(document, styles, text);
    QTextCursor cursor(&document);
    cursor.setPosition(anchor);
    cursor.setPosition(caret, QTextCursor::KeepAnchor);
    edit(cursor, styles);
    check(document);
    // A failed QCOMPARE inside the check lambda only returns from the lambda. This check stops the
    // test before the round trip reports the same fault twice.
    if (QTest::currentTestFailed())
        return;
    QTextDocument back;
    // The same style table is used to read the RTF back, so style numbers written out resolve to
    // the same styles.
    rtf::readRtf(rtf::writeRtf(document, styles), back, styles);
    check(back);
}

// Each insertPageBreak starts a new block, so "two" and "three" each begin after a break.
void TestInsertEdits::removePageBreakOnlyWhereAsked() {
    StyleTable styles;
    QTextDocument document;
    makeDocument(document, styles, QStringLiteral("one"));
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    edits::insertPageBreak(cursor);
    cursor.insertText(QStringLiteral("two"));
    edits::insertPageBreak(cursor);
    cursor.insertText(QStringLiteral("three"));
    QCOMPARE(blocks(document), (QStringList{"one", "two", "three"}));
    QTextCursor inTwo(&document);
    inTwo.setPosition(blockAt(document, 1).position() + 1);
    // Removal reports true only when a break was there. The second call on the same block finds
    // none and returns false.
    QVERIFY(edits::removePageBreak(inTwo));
    QVERIFY(!edits::removePageBreak(inTwo));

    QTextDocument back;
    rtf::readRtf(rtf::writeRtf(document, styles), back, styles);
    // After the round trip, only the break on block 1 is gone; the break before "three" must
    // remain.
    QVERIFY(
        !(blockAt(back, 1).blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore));
    QVERIFY(blockAt(back, 2).blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
}

void TestInsertEdits::exportFormats() {
    StyleTable styles;
    QTextDocument document;
    makeDocument(document, styles, QStringLiteral("Exported words"));
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::green);
    insertPicture(cursor, image);
    QTemporaryDir dir;

    // The format comes from the extension regardless of case. An unknown extension gives None, and
    // exporting with None returns a non-empty message, while success returns an empty string.
    QCOMPARE(exportFormatOf(QStringLiteral("a.RTF")), ExportFormat::Rtf);
    QCOMPARE(exportFormatOf(QStringLiteral("a.htm")), ExportFormat::Html);
    QCOMPARE(exportFormatOf(QStringLiteral("a.doc")), ExportFormat::None);
    QVERIFY(
        !exportDocument(document, styles, dir.filePath(QStringLiteral("a.doc")), ExportFormat::None)
             .isEmpty());

    const QString rtfPath = dir.filePath(QStringLiteral("page.rtf"));
    QCOMPARE(exportDocument(document, styles, rtfPath, ExportFormat::Rtf), QString());
    QTextDocument back;
    rtf::readRtf(fileBytes(rtfPath), back, styles);
    QCOMPARE(rtf::plainText(back).trimmed(), QStringLiteral("Exported words"));

    const QString textPath = dir.filePath(QStringLiteral("page.txt"));
    QCOMPARE(exportDocument(document, styles, textPath, ExportFormat::Text), QString());
    QCOMPARE(QString::fromUtf8(fileBytes(textPath)).trimmed(), QStringLiteral("Exported words"));

    // A picture file of the same name is replaced.
    {
        QFile old(dir.filePath(QStringLiteral("img1.png")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    const QString htmlPath = dir.filePath(QStringLiteral("page.html"));
    QCOMPARE(exportDocument(document, styles, htmlPath, ExportFormat::Html), QString());
    const QString html = QString::fromUtf8(fileBytes(htmlPath));
    QVERIFY(html.contains(QStringLiteral("Exported words")));
    QVERIFY(html.contains(QStringLiteral("src=\"img1.png\"")));
    QVERIFY(html.contains(QStringLiteral("width=\"40\"")));
    QImage written(dir.filePath(QStringLiteral("img1.png")));
    QCOMPARE(written.size(), QSize(40, 30));

    const QString pdfPath = dir.filePath(QStringLiteral("page.pdf"));
    QCOMPARE(exportDocument(document, styles, pdfPath, ExportFormat::Pdf), QString());
    QVERIFY(fileBytes(pdfPath).startsWith("%PDF"));
    // The PDF's text is checked with the external pdftotext tool writing to standard output, with
    // up to 60 seconds for it to finish.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdfPath, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    QVERIFY(
        QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Exported words")));
}

void TestInsertEdits::exportFailureKeepsTheOldFile() {
    StyleTable styles;
    QTextDocument document;
    makeDocument(document, styles, QStringLiteral("new"));
    QTemporaryDir dir;
    // The target directory does not exist. The message must begin with "The file ", and no file
    // may be left at that path.
    const QString nowhere = dir.filePath(QStringLiteral("missing/page.rtf"));
    QVERIFY(exportDocument(document, styles, nowhere, ExportFormat::Rtf)
                .startsWith(QStringLiteral("The file ")));
    QVERIFY(!QFile::exists(nowhere));
    // A file that is there stays whole when the new one cannot be written beside it.
    const QString kept = dir.filePath(QStringLiteral("kept.rtf"));
    {
        QFile file(kept);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    // Exporting with None fails, and the existing file must still hold its three old bytes.
    QVERIFY(!exportDocument(document, styles, kept, ExportFormat::None).isEmpty());
    QCOMPARE(fileBytes(kept), QByteArray("old"));
}

// written lists every file the directory must hold afterwards, in name order as entryList returns
// it. For example, img1.png comes before page.html.
void TestInsertEdits::exportsAreOwnerOnly_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("RTF") << "page.rtf" << QStringList{"page.rtf"};
    QTest::newRow("HTML and its picture") << "page.html" << QStringList{"img1.png", "page.html"};
    QTest::newRow("text") << "page.txt" << QStringList{"page.txt"};
    QTest::newRow("PDF") << "page.pdf" << QStringList{"page.pdf"};
}

// An export is the page in clear: no other account may read it, whatever the umask and
// whatever the mode of the files it replaces.
void TestInsertEdits::exportsAreOwnerOnly() {
    QFETCH(QString, name);
    QFETCH(QStringList, written);
    StyleTable styles;
    QTextDocument document;
    makeDocument(document, styles, QStringLiteral("Private words"));
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    insertPicture(cursor, image);
    QTemporaryDir dir;
    // Each expected file is created first with mode 0644, so an export that kept the old file's
    // mode would fail the later check.
    for (const QString& file : written) {
        QFile old(dir.filePath(file));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        QVERIFY(::chmod(QFile::encodeName(old.fileName()).constData(), 0644) == 0);
    }
    // A umask of 022 alone would give new files 0644. The old mask is restored right after the
    // export, before any comparison can return early and leave it changed.
    const mode_t previous = ::umask(022);
    const QString fault =
        exportDocument(document, styles, dir.filePath(name), exportFormatOf(name));
    ::umask(previous);
    QCOMPARE(fault, QString());
    // Hidden files are included, so any extra file in the directory makes the list differ.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), written);
    for (const QString& file : written) {
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(dir.filePath(file)).constData(), &st), 0);
        // Masking with 07777 drops the file-type bits and keeps the permission, setuid, setgid and
        // sticky bits. A size over 3 bytes shows the three-byte "old" content was replaced.
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
        QVERIFY(st.st_size > 3);
    }
}

void TestInsertEdits::readInsertedFileRefusals() {
    QString fault;
    // An unreadable path yields empty bytes, and fault gets a message that starts with that path.
    QVERIFY(edits::readInsertedFile(QStringLiteral("/nonexistent/file.rtf"), fault).isEmpty());
    QVERIFY(fault.startsWith(QStringLiteral("The file /nonexistent/file.rtf cannot be read")));
}

QTEST_MAIN(TestInsertEdits)
#include "tst_insertedits.moc"
