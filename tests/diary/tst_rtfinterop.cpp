/*
 * Checks that RTF from our writer reads back as the same text in other programs and in the
 * command-line tool. initTestCase writes three documents to temporary RTF files and records each
 * file's path in files_ and its plain text in expected_, at matching indexes. The LibreOffice,
 * pandoc and unrtf tests run the installed program on those files, or on one of their own, and
 * compare only letters and digits. Each of those tests skips itself when its program is not on the
 * path.
 */
#include "SampleDocument.h"

#include "diary/StyleTable.h"
#include "diary/rtf/PlainText.h"
#include "diary/rtf/RtfReader.h"
#include "diary/rtf/RtfWriter.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace hl;

namespace {

// The letters and digits of a text in order, for comparing what different programs make of
// one document. List markers (numbers, roman numerals) and the word pandoc puts in place of a
// picture differ between programs and are left out, as are spaces and punctuation.
QStringList words(const QString& text) {
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}]+"));
    // A run made only of the letters i, v, x, l and c counts as a roman numeral and is dropped, so
    // a word such as "civil" goes too; so do runs of digits.
    static const QRegularExpression marker(QStringLiteral("^([ivxlc]+|\\d+|image)$"));
    QStringList out;
    // Compatibility normalisation folds forms such as ligatures and full-width digits before
    // lowercasing. Two programs that emit different code points for one character therefore still
    // compare equal.
    const QString normal = text.normalized(QString::NormalizationForm_KC).toLower();
    for (auto it = word.globalMatch(normal); it.hasNext();) {
        const QString w = it.next().captured();
        if (!marker.match(w).hasMatch())
            out.append(w);
    }
    // The kept words are joined with no separator into a one-element list, so differences in
    // spacing or line breaks do not matter: "Cell A1" and "CellA1" both give "cella1".
    return {out.join(QString())};
}

// Returns standard output decoded as UTF-8. It returns an empty string when the program fails to
// start, runs past the timeout (two minutes by default) or exits with a non-zero code.
QString run(const QString& program, const QStringList& arguments, int timeoutMs = 120000) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestRtfInterop : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Written in the order sample, LibreOffice fixture, sample without tables.
    QStringList files_;
    QStringList expected_;

private slots:
    // Our RTF of three documents: the sample holding everything the editor can hold, the
    // LibreOffice fixture after it went through our reader and writer, and the sample without
    // tables, for pandoc, whose RTF reader shuffles table cells.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        StyleTable table;
        QTextDocument sample;
        test::buildEverything(sample, table);
        // Other programs show hidden text in their plain text; leave it out here.
        for (QTextBlock b = sample.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().boolProperty(HiddenProperty)) {
                    QTextCursor c(&sample);
                    c.setPosition(it.fragment().position());
                    c.setPosition(it.fragment().position() + it.fragment().length(),
                                  QTextCursor::KeepAnchor);
                    c.removeSelectedText();
                    // The fragment iterator is stale after the removal, so each block loses only
                    // its first hidden fragment before the loop moves on.
                    break;
                }
        QTextDocument fromLo;
        rtf::readRtf(test::fixture("lo-interop.rtf"), fromLo, table);
        QTextDocument flat;
        test::buildEverything(flat, table, false);
        const QList<const QTextDocument*> docs{&sample, &fromLo, &flat};
        for (int i = 0; i < docs.size(); ++i) {
            const QString path = dir_.filePath(QStringLiteral("doc%1.rtf").arg(i));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(rtf::writeRtf(*docs[i], table));
            files_.append(path);
            // The expected text comes from the document in memory, not from reading the file back,
            // so anything the writer loses shows up as a mismatch.
            expected_.append(rtf::plainText(*docs[i]));
        }
    }

    void libreOfficeReadsTheSameText() {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("LibreOffice is not installed (scripts/install-deps.sh test installs it)");
        // One start of LibreOffice for both files, with a profile of its own.
        QStringList arguments{QStringLiteral("-env:UserInstallation=") +
                                  QUrl::fromLocalFile(dir_.filePath("lo-profile")).toString(),
                              QStringLiteral("--headless"),
                              QStringLiteral("--convert-to"),
                              QStringLiteral("txt:Text:UTF8"),
                              QStringLiteral("--outdir"),
                              dir_.path()};
        // Only the first two files go to LibreOffice; the table-free third one is for pandoc.
        arguments += files_.mid(0, 2);
        // The exit status is ignored here. The checks below rely on doc0.txt and doc1.txt
        // appearing in the output directory, named after the input files.
        run(soffice, arguments);
        for (int i = 0; i < 2; ++i) {
            QFile f(dir_.filePath(QStringLiteral("doc%1.txt").arg(i)));
            QVERIFY2(f.open(QIODevice::ReadOnly), "LibreOffice wrote no text");
            QCOMPARE(words(QString::fromUtf8(f.readAll())), words(expected_[i]));
        }
    }

    void pandocReadsTheSameText() {
        const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
        if (pandoc.isEmpty())
            QSKIP("pandoc is not installed (scripts/install-deps.sh test installs it)");
        // An empty result means pandoc failed, timed out or produced nothing, and the next line
        // fails on it.
        const QString text = run(pandoc, {"-f", "rtf", "-t", "plain", "--wrap=none", files_[2]});
        QVERIFY(!text.isEmpty());
        QCOMPARE(words(text), words(expected_[2]));
    }

    // unrtf reads no Unicode: it shows the ANSI stand-ins and the plain ASCII words.
    void unrtfReadsTheAsciiText() {
        const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
        if (unrtf.isEmpty())
            QSKIP("unrtf is not installed (scripts/install-deps.sh test installs it)");
        StyleTable table;
        QTextDocument doc;
        rtf::readRtf("{\\rtf1 {\\b Bold} words and {\\i italic} caf\\u233\\'e9 text\\par "
                     "Second paragraph, \\u1071\\'3f Cyrillic\\par}",
                     doc, table);
        const QString path = dir_.filePath(QStringLiteral("ascii.rtf"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(rtf::writeRtf(doc, table));
        f.close();
        QString text = run(unrtf, {"--text", path});
        // Lines starting with ### or ----- are removed before collecting words, so only the body
        // text is compared.
        text.remove(QRegularExpression(QStringLiteral("^(###|-----)[^\\n]*\\n"),
                                       QRegularExpression::MultilineOption));
        // Only ASCII letters are collected, so "café" contributes "caf" and the Cyrillic letter
        // contributes nothing.
        const QRegularExpression ascii(QStringLiteral("[A-Za-z]+"));
        QStringList seen;
        for (auto it = ascii.globalMatch(text); it.hasNext();)
            seen.append(it.next().captured());
        QCOMPARE(seen.join(QLatin1Char(' ')),
                 QStringLiteral("Bold words and italic caf text Second paragraph Cyrillic"));
    }

    void commandLineTool() {
        const QString tool =
            qEnvironmentVariable("HL_BINARY_DIR") + QStringLiteral("/hearthledger-rtf");
        const QString lo = qEnvironmentVariable("HL_SOURCE_DIR") +
                           QStringLiteral("/tests/fixtures/rtf/lo-interop.rtf");
        const QString text = run(tool, {"--text", lo});
        QVERIFY(text.contains(QStringLiteral("Зима\tΛευκό\n")));
        QVERIFY(text.startsWith(QStringLiteral("Diary interop\n")));
        const QString rtf = run(tool, {"--rtf", files_[0]});
        QVERIFY(rtf.startsWith(QStringLiteral("{\\rtf1")));
        // Unlike the other tests, this compares the tool's text output exactly with plainText of
        // the sample, whitespace included.
        QCOMPARE(run(tool, {"--text", files_[0]}), expected_[0]);
        QProcess bad;
        bad.start(tool, {"--nonsense"});
        QVERIFY(bad.waitForFinished());
        QCOMPARE(bad.exitCode(), 2);
    }
};

QTEST_MAIN(TestRtfInterop)
#include "tst_rtfinterop.moc"
