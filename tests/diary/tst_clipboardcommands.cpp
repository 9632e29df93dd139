/*
 * Exercises the main window's clipboard and editor commands end to end. init starts a
 * MainWindowFixture and empties the system clipboard, and cleanup stops the fixture. Most tests
 * unlock the diary with the initial password, put forms on the clipboard through offer, and queue
 * answers and dialog handlers on the scripted prompts. They then trigger a menu action or run an
 * editor command by name. The checks cover the editor's document, the prompts that were shown, and
 * whether ADOTable3 was left in edit mode. They also cover the page body after it is posted and
 * read back into a separate document, so the stored form is what gets compared.
 */
#include "app/ToolBarBox.h"
#include "app/Unit1.h"
#include "diary/DiaryBook.h"
#include "diary/PageBody.h"
#include "diary/Pictures.h"
#include "diary/StyleTable.h"
#include "diary/commands/ClipboardCommands.h"
#include "diary/commands/EditorCommands.h"
#include "diary/page/DBRichEdit.h"
#include "diary/page/DiaryPage.h"
#include "diary/page/ProgramInfoPage.h"
#include "diary/rtf/PlainText.h"
#include "store/DataSet.h"
#include "tests/support/MainWindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QToolButton>
#include <QtTest>

using namespace hl;

namespace {

// Indices of PageControl1 pages; index 0 is used as a tab with no editor.
constexpr int kDiaryTab = 3;
constexpr int kPrivacyTab = 4;
constexpr int kInfoTab = 6;
const QString kInitialPassword = QStringLiteral("7351928046");

QString fixture(const QString& name) {
    return qEnvironmentVariable("HL_SOURCE_DIR") + QStringLiteral("/tests/fixtures/pictures/") +
           name;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Extracts a PDF's text with the pdftotext tool, which writes to standard output when given '-'.
// It waits up to 60 seconds and returns whatever was printed, so a tool that cannot run gives an
// empty string.
QString pdfText(const QString& path) {
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    text.waitForFinished(60000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// Writes nothing when the file cannot be opened; the failure then shows in a later check.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Chooses the list item with this text in the next dialog and accepts it.
std::function<int(QDialog&)> choose(const QString& listName, const QString& text) {
    // The handler rejects the dialog when no item matches exactly, so a wrong name shows up as a
    // cancelled command rather than a wrong choice.
    return [listName, text](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>(listName);
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        if (found.isEmpty())
            return int(QDialog::Rejected);
        list->setCurrentItem(found.first());
        return int(QDialog::Accepted);
    };
}

int pictureCount(const QTextDocument& document) {
    int count = 0;
    // QTextDocument::begin walks every block in document order, including blocks inside table
    // cells, so pictures in tables are counted too.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                ++count;
    return count;
}

QTextImageFormat firstPicture(const QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                return it.fragment().charFormat().toImageFormat();
    // A default format, with an empty name, when there is no picture.
    return {};
}

// Puts a fresh set of forms on the system clipboard; the clipboard owns it.
void offer(const std::function<void(QMimeData&)>& fill) {
    auto* data = new QMimeData;
    fill(*data);
    QApplication::clipboard()->setMimeData(data);
}

} // namespace

class TestClipboardCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void menus();
    void pasteEachForm_data();
    void pasteEachForm();
    void hugeBitmapIsReduced();
    void insertGraphic_data();
    void insertGraphic();
    void insertDateTwice();
    void copyFromTheChosenTab();
    void lockedDiaryIsUntouched_data();
    void lockedDiaryIsUntouched();
    void pasteAsTextAndPasteSpecial();
    void insertCommandsSurviveTheStore();
    void openMakesANewPage();
    void saveAsExportAndPrint();
    void lockedDiaryIgnoresEditorCommands();

private:
    // Shortcuts into the fixture. prompts records what was shown and hands out queued answers and
    // dialog handlers.
    TfrmMain& w() { return *fixture_.window; }
    test::ScriptedPrompts& prompts() { return **fixture_.prompts; }
    ClipboardCommands& commands() { return *w().clipboardCommands; }
    // Runs a command by its action name through editorCommands.
    void run(const char* command) { w().editorCommands->run(QLatin1String(command)); }
    DBRichEdit& editor() { return *w().diaryPage->DBRichEdit1; }
    // The body field of ADOTable3's current record.
    QString storedBody() { return w().ADOTable3->fieldByName(diary::kBodyField).asString(); }
    void unlock();
    // The page stored and read back into a document of its own.
    std::unique_ptr<QTextDocument> postedAndReadBack();

    test::MainWindowFixture fixture_;
};

void TestClipboardCommands::init() {
    fixture_.start();
    // A cleared clipboard keeps one test's offer from reaching the next.
    QApplication::clipboard()->clear();
}

void TestClipboardCommands::cleanup() {
    fixture_.stop();
}

// Return in the password field unlocks the Diary tab. The prompts the unlock raised are then
// cleared, so each test counts only its own.
void TestClipboardCommands::unlock() {
    w().PageControl1->setCurrentIndex(kDiaryTab);
    w().txtPassword->setText(kInitialPassword);
    QTest::keyClick(w().txtPassword, Qt::Key_Return);
    QVERIFY(!w().diaryPage->isLocked());
    prompts().shown.clear();
}

std::unique_ptr<QTextDocument> TestClipboardCommands::postedAndReadBack() {
    DataSet& pages = *w().ADOTable3;
    // Only a record in edit mode is posted. The body is then parsed with RVStyle1 into a new
    // document, so the result reflects the stored text rather than the editor.
    if (pages.isEditing())
        pages.post();
    auto document = std::make_unique<QTextDocument>();
    readPageBody(storedBody(), *document, w().RVStyle1);
    return document;
}

// The paste menu's items and separators must appear in this order, and the toolbar's Paste button
// must open that same menu. Every non-separator item of the diary page's Paste menu must be
// enabled.
void TestClipboardCommands::menus() {
    QStringList items;
    for (QAction* a : commands().pmPaste->actions())
        items.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(items, (QStringList{"Text", "Unicode text", "RTF", "-", "Bitmap", "Metafile", "-",
                                 "Insert Graphic"}));
    auto* paste = w().AdvToolBar2->findChild<QToolButton*>(QStringLiteral("Paste"));
    QCOMPARE(paste->menu(), commands().pmPaste);
    for (QAction* a : w().diaryPage->Paste1->actions())
        QVERIFY(a->isSeparator() || a->isEnabled());
    QVERIFY(w().diaryPage->InsertDate1->isEnabled());
    QVERIFY(w().diaryPage->InsertGraphic1->isEnabled());
}

void TestClipboardCommands::pasteEachForm_data() {
    // item is the object name of a pmPaste action, and tab is the page shown when it fires.
    // clipboard fills the offered forms, and message is the joined text of every message prompt.
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("tab");
    QTest::addColumn<std::function<void(QMimeData&)>>("clipboard");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedPictures");
    QTest::addColumn<QString>("message");

    const auto text = [](QMimeData& d) { d.setText(QStringLiteral("plain words")); };
    const auto utf8 = [](QMimeData& d) {
        d.setData(QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("Grüße € ✓").toUtf8());
    };
    // The RTF wins over the plain text offered beside it, as the expected 'bold words' shows.
    const auto rtf = [](QMimeData& d) {
        d.setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi {\\b bold} words}");
        d.setText(QStringLiteral("not this"));
    };
    const auto appRtf = [](QMimeData& d) {
        d.setData(QStringLiteral("application/rtf"), "{\\rtf1\\ansi alias \\u8364?}");
    };
    // Data under the RTF type that does not parse gives a message and no text.
    const auto fakeRtf = [](QMimeData& d) {
        d.setData(QStringLiteral("text/rtf"), "<html><b>not rtf</b></html>");
    };
    const auto htmlOnly = [](QMimeData& d) {
        d.setHtml(QStringLiteral("<img src='file:///etc/passwd'><b>html</b>"));
    };
    const auto bitmap = [](QMimeData& d) {
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(Qt::blue);
        d.setImageData(image);
    };
    const auto wmf = [](QMimeData& d) {
        d.setData(QStringLiteral("image/x-wmf"), fileBytes(fixture(QStringLiteral("drawing.wmf"))));
    };
    const auto emf = [](QMimeData& d) {
        d.setData(QStringLiteral("image/x-emf"), fileBytes(fixture(QStringLiteral("drawing.emf"))));
    };
    // Half a metafile must be refused with the damage reason rather than inserted.
    const auto brokenWmf = [](QMimeData& d) {
        QByteArray bytes = fileBytes(fixture(QStringLiteral("drawing.wmf")));
        bytes.truncate(bytes.size() / 2);
        d.setData(QStringLiteral("image/x-wmf"), bytes);
    };
    const auto empty = [](QMimeData&) {};
    const QString noMessage;

    QTest::newRow("Text") << "ext1" << kDiaryTab << std::function<void(QMimeData&)>(text)
                          << "plain words" << 0 << noMessage;
    QTest::newRow("Text on the Privacy tab: nothing")
        << "ext1" << kPrivacyTab << std::function<void(QMimeData&)>(text) << "" << 0 << noMessage;
    QTest::newRow("Unicode text") << "Unicodetext1" << kDiaryTab
                                  << std::function<void(QMimeData&)>(utf8) << "Grüße € ✓" << 0
                                  << noMessage;
    // Leaving the Diary tab locks the diary: nothing goes into the hidden page.
    QTest::newRow("Unicode text on the Privacy tab")
        << "Unicodetext1" << kPrivacyTab << std::function<void(QMimeData&)>(utf8) << "" << 0
        << noMessage;
    QTest::newRow("RTF") << "RTF1" << kDiaryTab << std::function<void(QMimeData&)>(rtf)
                         << "bold words" << 0 << noMessage;
    QTest::newRow("RTF as application/rtf")
        << "RTF1" << kDiaryTab << std::function<void(QMimeData&)>(appRtf) << "alias €" << 0
        << noMessage;
    QTest::newRow("RTF that is not RTF")
        << "RTF1" << kDiaryTab << std::function<void(QMimeData&)>(fakeRtf) << "" << 0
        << "The RTF on the clipboard cannot be read.";
    // HTML alone satisfies neither the RTF item nor the Text item, and raises no message.
    QTest::newRow("RTF when only HTML is offered")
        << "RTF1" << kDiaryTab << std::function<void(QMimeData&)>(htmlOnly) << "" << 0 << noMessage;
    QTest::newRow("Text when only HTML is offered")
        << "ext1" << kDiaryTab << std::function<void(QMimeData&)>(htmlOnly) << "" << 0 << noMessage;
    QTest::newRow("Bitmap") << "Bitmap1" << kDiaryTab << std::function<void(QMimeData&)>(bitmap)
                            << "" << 1 << noMessage;
    QTest::newRow("Bitmap when only text is offered")
        << "Bitmap1" << kDiaryTab << std::function<void(QMimeData&)>(text) << "" << 0 << noMessage;
    QTest::newRow("Metafile, Windows")
        << "Metafile1" << kDiaryTab << std::function<void(QMimeData&)>(wmf) << "" << 1 << noMessage;
    QTest::newRow("Metafile, enhanced")
        << "Metafile1" << kDiaryTab << std::function<void(QMimeData&)>(emf) << "" << 1 << noMessage;
    QTest::newRow("Metafile cut short")
        << "Metafile1" << kDiaryTab << std::function<void(QMimeData&)>(brokenWmf) << "" << 0
        << "The metafile on the clipboard cannot be read. The Windows metafile is damaged.";
    // Every item on an empty clipboard changes nothing and says nothing.
    for (const char* item : {"ext1", "Unicodetext1", "RTF1", "Bitmap1", "Metafile1"})
        QTest::addRow("%s from an empty clipboard", item)
            << item << kDiaryTab << std::function<void(QMimeData&)>(empty) << "" << 0 << noMessage;
}

void TestClipboardCommands::pasteEachForm() {
    QFETCH(QString, item);
    QFETCH(int, tab);
    QFETCH(std::function<void(QMimeData&)>, clipboard);
    QFETCH(QString, expectedText);
    QFETCH(int, expectedPictures);
    QFETCH(QString, message);
    unlock();
    // The cleared page is posted so ADOTable3 is not editing before the paste. The check below can
    // then see whether the paste itself started an edit.
    editor().clear();
    w().ADOTable3->post();
    w().PageControl1->setCurrentIndex(tab);
    offer(clipboard);
    prompts().shown.clear();
    auto* action = commands().pmPaste->findChild<QAction*>(item);
    // When findChild finds nothing, the menu's own action list is searched by object name.
    if (!action) {
        for (QAction* a : commands().pmPaste->actions())
            if (a->objectName() == item)
                action = a;
    }
    QVERIFY(action);
    action->trigger();

    QCOMPARE(rtf::plainText(*editor().document()).trimmed(), expectedText);
    QCOMPARE(pictureCount(*editor().document()), expectedPictures);
    QCOMPARE(prompts().texts(QStringLiteral("message")).join(QLatin1Char('\n')), message);
    // The paste must put the table in edit mode exactly when it added text or a picture.
    const bool changed = !expectedText.isEmpty() || expectedPictures > 0;
    QCOMPARE(w().ADOTable3->isEditing(), changed);
    if (!changed)
        return;
    // Not posted by the paste; after the post it is all stored.
    const auto back = postedAndReadBack();
    QCOMPARE(rtf::plainText(*back).trimmed(), expectedText);
    QCOMPARE(pictureCount(*back), expectedPictures);
}

void TestClipboardCommands::hugeBitmapIsReduced() {
    unlock();
    editor().clear();
    // 50 megapixels in one byte each: the clipboard's share of memory stays small.
    QImage huge(8660, 5774, QImage::Format_Grayscale8);
    huge.fill(128);
    offer([&](QMimeData& d) { d.setImageData(huge); });
    huge = QImage();
    w().diaryPage->Bitmap1->trigger();
    QCOMPARE(pictureCount(*editor().document()), 1);
    const QTextImageFormat shown = firstPicture(*editor().document());
    // The source is 8660 by 5774, or 50,002,840 pixels. The shown picture must fit within
    // kMaxPastedPixels in area yet stay over 4000 wide.
    QVERIFY(shown.width() * shown.height() <= double(kMaxPastedPixels));
    QVERIFY(shown.width() > 4000);
    // Exactly one message, announcing the reduction.
    QCOMPARE(prompts().texts(QStringLiteral("message")).size(), 1);
    QVERIFY(prompts()
                .texts(QStringLiteral("message"))
                .first()
                .startsWith(QStringLiteral("The picture on the clipboard was reduced to ")));
}

void TestClipboardCommands::insertGraphic_data() {
    // chosenName is the file name handed back by the open dialog, and message is the refusal shown
    // before loading. error is a prefix of the error after a failed load. An invalid size means
    // the picture's size is not checked.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("chosenName");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QSize>("size");

    QTest::newRow("PNG") << "portrait.png"
                         << "a.png"
                         << ""
                         << "" << QSize(48, 64);
    QTest::newRow("JPEG") << "photo.jpg"
                          << "a.jpg"
                          << ""
                          << "" << QSize(64, 48);
    QTest::newRow("bitmap") << "plain.bmp"
                            << "a.bmp"
                            << ""
                            << "" << QSize(50, 20);
    QTest::newRow("metafile") << "drawing.wmf"
                              << "a.wmf"
                              << ""
                              << "" << QSize();
    // Only lower-case .jpg, .bmp, .png and .wmf names pass. .JPG, .jpeg and a name whose only dot
    // is in a folder are refused before any loading.
    QTest::newRow("upper-case extension") << "photo.jpg"
                                          << "a.JPG"
                                          << "File format is not supported."
                                          << "" << QSize();
    QTest::newRow(".jpeg") << "photo.jpg"
                           << "a.jpeg"
                           << "File format is not supported."
                           << "" << QSize();
    QTest::newRow("no extension, a dot in the folder") << "photo.jpg"
                                                       << "dir.jpg/photo"
                                                       << "File format is not supported."
                                                       << "" << QSize();
    // An accepted extension is still checked against the file's contents.
    QTest::newRow("a JPEG named .png") << "photo.jpg"
                                       << "a.png"
                                       << ""
                                       << "The file is not a PNG picture." << QSize();
    QTest::newRow("text named .bmp") << "README.md"
                                     << "a.bmp"
                                     << ""
                                     << "The file is not a bitmap." << QSize();
    // A ':half' suffix on source means only the first half of the fixture is written.
    QTest::newRow("cut-short PNG") << "portrait.png:half"
                                   << "a.png"
                                   << ""
                                   << "The PNG picture cannot be read" << QSize();
}

void TestClipboardCommands::insertGraphic() {
    QFETCH(QString, source);
    QFETCH(QString, chosenName);
    QFETCH(QString, message);
    QFETCH(QString, error);
    QFETCH(QSize, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(chosenName);
    // mkpath creates the 'dir.jpg' folder for the row that needs one.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // section drops any ':half' suffix to find the fixture's file name.
    QByteArray bytes = fileBytes(fixture(source.section(QLatin1Char(':'), 0, 0)));
    QVERIFY(!bytes.isEmpty());
    if (source.endsWith(QLatin1String(":half")))
        bytes.truncate(bytes.size() / 2);
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    unlock();
    editor().setPlainText(QStringLiteral("before after"));
    w().ADOTable3->post();
    QTextCursor caret(editor().document());
    // Position 7 lies after 'before ' and in front of 'after', so the picture goes between the
    // words.
    caret.setPosition(7);
    editor().setTextCursor(caret);

    prompts().answer(path);
    w().diaryPage->InsertGraphic1->trigger();
    // The open dialog must get exactly this title and filter list.
    QCOMPARE(prompts().texts(QStringLiteral("openFile")),
             QStringList{QStringLiteral(
                 "Loading image...|All (*.jpg;*.jpeg;*.bmp;*.png;*.wmf)|*.jpg;*.bmp;*.png;*.wmf|"
                 "JPEG Image File(*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp|PNG Image(*.png)|*.png|"
                 "Metafile (*.wmf)|*.wmf")});
    QCOMPARE(prompts().texts(QStringLiteral("message")).join(QLatin1Char('\n')), message);
    const QString shownError = prompts().texts(QStringLiteral("error")).join(QLatin1Char('\n'));
    QVERIFY2(error.isEmpty() ? shownError.isEmpty() : shownError.startsWith(error),
             qPrintable(shownError));
    const bool inserted = message.isEmpty() && error.isEmpty();
    QCOMPARE(pictureCount(*editor().document()), inserted ? 1 : 0);
    QCOMPARE(rtf::plainText(*editor().document()).trimmed(), QStringLiteral("before after"));
    // Edit mode before the load; a refused extension leaves the table as it was.
    QCOMPARE(w().ADOTable3->isEditing(), message.isEmpty());
    if (!inserted)
        return;
    const QTextImageFormat picture = firstPicture(*editor().document());
    QCOMPARE(picture.verticalAlignment(), QTextCharFormat::AlignBaseline);
    if (size.isValid())
        QCOMPARE(QSize(int(picture.width()), int(picture.height())), size);
    QTextCursor at(editor().document());
    // charFormat at position 8 is the format of the character at index 7, which must be the
    // inserted picture.
    at.setPosition(8);
    QVERIFY(at.charFormat().isImageFormat());

    const auto back = postedAndReadBack();
    QCOMPARE(pictureCount(*back), 1);
    QCOMPARE(rtf::plainText(*back).trimmed(), QStringLiteral("before after"));
    // The stored picture must keep either its file bytes or a decoded image.
    QVERIFY(!pictureOf(*back, firstPicture(*back).name()).data.isEmpty() ||
            !pictureOf(*back, firstPicture(*back).name()).image.isNull());
}

void TestClipboardCommands::insertDateTwice() {
    unlock();
    editor().clear();
    w().ADOTable3->post();
    QDateTime now(QDate(2026, 3, 4), QTime(10, 11, 12));
    // The injected clock makes both stamps known; the second call comes 65 seconds after the
    // first.
    commands().clock = [&now] { return now; };
    commands().InsertDateClick();
    now = now.addSecs(65);
    w().diaryPage->InsertDate1->trigger();
    // The two stamps are written back to back with nothing between them.
    const QString expected =
        diary::dateStamp(QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12))) + diary::dateStamp(now);
    QCOMPARE(editor().toPlainText(), expected);
    QVERIFY(w().ADOTable3->isEditing());
    QCOMPARE(rtf::plainText(*postedAndReadBack()).trimmed(), expected);

    // Only on the Diary tab.
    w().PageControl1->setCurrentIndex(kPrivacyTab);
    // Nothing is inserted here. Leaving the Diary tab locked it, so unlock runs again before the
    // text is compared.
    commands().InsertDateClick();
    w().PageControl1->setCurrentIndex(kDiaryTab);
    unlock();
    QCOMPARE(editor().toPlainText(), expected);
}

void TestClipboardCommands::copyFromTheChosenTab() {
    unlock();
    editor().setPlainText(QStringLiteral("diary words"));
    editor().selectAll();
    w().diaryPage->Copy1->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("diary words"));

    w().PageControl1->setCurrentIndex(kInfoTab);
    QTextEdit& info = *w().programInfoPage->DBRichEdit2;
    QTextCursor word(info.document());
    // Selects from the start of the info page's editor through its first word, which Copy2Click
    // must copy as selected.
    word.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    info.setTextCursor(word);
    commands().Copy2Click();
    QCOMPARE(QApplication::clipboard()->text(), word.selectedText());

    // No tab with an editor: nothing.
    w().PageControl1->setCurrentIndex(0);
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    commands().Copy1Click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

void TestClipboardCommands::lockedDiaryIsUntouched_data() {
    QTest::addColumn<QString>("command");
    // Paste menu action names, InsertGraphic2 among them, plus two names the test maps to
    // InsertDateClick and Copy1Click.
    for (const char* command : {"ext1", "Unicodetext1", "RTF1", "Bitmap1", "Metafile1",
                                "InsertGraphic2", "InsertDate", "Copy"})
        QTest::newRow(command) << command;
}

void TestClipboardCommands::lockedDiaryIsUntouched() {
    QFETCH(QString, command);
    unlock();
    editor().setPlainText(QStringLiteral("secret words"));
    editor().selectAll();
    w().ADOTable3->post();
    const QString stored = storedBody();
    // Leaving and reopening the Diary tab, then locking explicitly, puts the page under the lock
    // with its text selected and stored.
    w().PageControl1->setCurrentIndex(0);
    w().PageControl1->setCurrentIndex(kDiaryTab);
    w().diaryPage->setLocked(true);
    QVERIFY(w().diaryPage->isLocked());

    // Every form is offered, so no command is held back by a missing form.
    offer([](QMimeData& d) {
        d.setText(QStringLiteral("pasted"));
        d.setData(QStringLiteral("text/rtf"), "{\\rtf1 pasted}");
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        d.setImageData(image);
        d.setData(QStringLiteral("image/x-wmf"), fileBytes(fixture(QStringLiteral("drawing.wmf"))));
    });
    if (command == QLatin1String("InsertDate"))
        commands().InsertDateClick();
    else if (command == QLatin1String("Copy"))
        commands().Copy1Click();
    else
        for (QAction* a : commands().pmPaste->actions())
            if (a->objectName() == command)
                a->trigger();

    // Nothing asks for a file, starts an edit, changes the stored body or overwrites the
    // clipboard, even though the locked page still has its text selected.
    QVERIFY(prompts().texts(QStringLiteral("openFile")).isEmpty());
    QVERIFY(!w().ADOTable3->isEditing());
    QCOMPARE(storedBody(), stored);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("pasted"));
    w().diaryPage->setLocked(false);
    QCOMPARE(editor().toPlainText(), QStringLiteral("secret words"));
}

void TestClipboardCommands::pasteAsTextAndPasteSpecial() {
    unlock();
    editor().clear();
    offer([](QMimeData& d) {
        d.setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi {\\b bold}}");
        d.setText(QStringLiteral("bold"));
    });
    // Paste as text keeps the word but not the bold: the character at position 2 is lighter than
    // bold.
    run("actPasteAsText");
    QCOMPARE(editor().toPlainText(), QStringLiteral("bold"));
    QTextCursor at(editor().document());
    at.setPosition(2);
    QVERIFY(at.charFormat().fontWeight() < QFont::Bold);

    editor().clear();
    offer([](QMimeData& d) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        d.setImageData(image);
        d.setText(QStringLiteral("words"));
    });
    // The Paste special dialog is answered by picking Bitmap from lstForms, so only the picture
    // arrives, not the offered words.
    prompts().inDialog(choose(QStringLiteral("lstForms"), QStringLiteral("Bitmap")));
    run("actPasteSpecial");
    QCOMPARE(pictureCount(*editor().document()), 1);
    // Each picture stands in the plain text as an object replacement character.
    QCOMPARE(editor().toPlainText().trimmed().remove(QChar::ObjectReplacementCharacter), QString());

    QApplication::clipboard()->clear();
    // With an empty clipboard, Paste special only reports that nothing can be taken.
    run("actPasteSpecial");
    QCOMPARE(prompts().texts(QStringLiteral("message")),
             QStringList{QStringLiteral("The clipboard holds nothing a page can take.")});
}

void TestClipboardCommands::insertCommandsSurviveTheStore() {
    QTemporaryDir dir;
    QVERIFY(
        QFile::copy(fixture(QStringLiteral("plain.bmp")), dir.filePath(QStringLiteral("pic.bmp"))));
    writeFile(dir.filePath(QStringLiteral("part.rtf")), "{\\rtf1\\ansi inserted {\\i words}}");
    unlock();
    editor().setPlainText(QStringLiteral("start "));
    editor().moveCursor(QTextCursor::End);

    // No extension given: a bitmap is meant.
    prompts().answer(dir.filePath(QStringLiteral("pic")));
    // The answer 'pic' has no extension, while the file written is pic.bmp.
    run("actInsertPicture");
    prompts().answer(dir.filePath(QStringLiteral("part.rtf")));
    run("actInsertFile");
    // The hyperlink dialog is filled with the link text ' site' and an address, then accepted.
    prompts().inDialog([](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("edtText"))->setText(QStringLiteral(" site"));
        d.findChild<QLineEdit*>(QStringLiteral("edtAddress"))
            ->setText(QStringLiteral("https://example.org/"));
        return int(QDialog::Accepted);
    });
    run("actInsertHyperlink");
    prompts().inDialog(choose(QStringLiteral("lstSymbols"), QStringLiteral("€")));
    run("actInsertSymbol");
    run("actInsertHorizontalLine");
    // The page break's and paste-as-text's shortcuts reach the editor that has the focus.
    w().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w()));
    editor().setFocus();
    // Control+Return inserts the page break. Control+Shift+V pastes the offered 'en' as text, and
    // typing 'd' completes 'end'.
    QTest::keyClick(&editor(), Qt::Key_Return, Qt::ControlModifier);
    offer([](QMimeData& d) {
        d.setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi {\\b en}}");
        d.setText(QStringLiteral("en"));
    });
    QTest::keyClick(&editor(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClicks(&editor(), QStringLiteral("d"));
    QVERIFY(prompts().texts(QStringLiteral("error")).isEmpty());

    const auto back = postedAndReadBack();
    QCOMPARE(pictureCount(*back), 1);
    // 50 is the width of plain.bmp, as the insertGraphic rows also expect.
    QCOMPARE(firstPicture(*back).width(), 50.0);
    QStringList blocks;
    bool rule = false;
    bool pageBreak = false;
    QString link;
    for (QTextBlock block = back->begin(); block.isValid(); block = block.next()) {
        blocks.append(block.text().remove(QChar::ObjectReplacementCharacter));
        rule |= block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
        pageBreak |=
            bool(block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                link = it.fragment().charFormat().anchorHref();
    }
    // The inserted file, link text and symbol all join the first paragraph. The rule and the page
    // break start later blocks, and the last block is the pasted 'en' plus the typed 'd'.
    QCOMPARE(blocks.first(), QStringLiteral("start inserted words site€"));
    QCOMPARE(blocks.last(), QStringLiteral("end"));
    QTextCursor pasted(back->lastBlock());
    // One step into the last block, the cursor reports the format of its 'e', which must not be
    // bold.
    pasted.movePosition(QTextCursor::NextCharacter);
    QVERIFY(pasted.charFormat().fontWeight() < QFont::Bold);
    QVERIFY(rule);
    QVERIFY(pageBreak);
    QCOMPARE(link, QStringLiteral("https://example.org/"));
}

void TestClipboardCommands::openMakesANewPage() {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("opened.txt")), "opened words");
    unlock();
    DataSet& pages = *w().ADOTable3;
    editor().setPlainText(QStringLiteral("typed before"));
    const int before = pages.recordCount();

    // A path that does not exist gives one error, adds no page and keeps the editor's text.
    prompts().answer(QStringLiteral("/nonexistent/file.rtf"));
    run("actOpen");
    QCOMPARE(prompts().texts(QStringLiteral("error")).size(), 1);
    QCOMPARE(pages.recordCount(), before);
    QCOMPARE(editor().toPlainText(), QStringLiteral("typed before"));

    prompts().answer(dir.filePath(QStringLiteral("opened.txt")));
    run("actOpen");
    // Opening a text file adds one record titled kNewPageTitle, and the file's words follow a line
    // break in the new page.
    QCOMPARE(pages.recordCount(), before + 1);
    QCOMPARE(pages.fieldByName(diary::kTitleField).asString(), diary::kNewPageTitle);
    QVERIFY(editor().toPlainText().endsWith(QStringLiteral("\nopened words")));
    const auto back = postedAndReadBack();
    QVERIFY(rtf::plainText(*back).contains(QStringLiteral("opened words")));
    // The page shown before was stored, not replaced.
    bool found = false;
    // Each record's stored body is parsed to find the page typed before the open.
    for (pages.first(); !pages.eof(); pages.next()) {
        QTextDocument page;
        readPageBody(storedBody(), page, w().RVStyle1);
        found |= page.toPlainText() == QStringLiteral("typed before");
    }
    QVERIFY(found);
}

void TestClipboardCommands::saveAsExportAndPrint() {
    QTemporaryDir dir;
    unlock();
    editor().setPlainText(QStringLiteral("page to export"));

    // A name without an extension is saved with .rtf added; it is read back as Latin-1.
    prompts().answer(dir.filePath(QStringLiteral("saved")));
    run("actSaveAs");
    QTextDocument saved;
    readPageBody(QString::fromLatin1(fileBytes(dir.filePath(QStringLiteral("saved.rtf")))), saved,
                 w().RVStyle1);
    QCOMPARE(saved.toPlainText(), QStringLiteral("page to export"));

    prompts().answer(dir.filePath(QStringLiteral("page.pdf")));
    // Export picks its format from the extension, and the PDF is checked through its extracted
    // text.
    run("actExport");
    QVERIFY(pdfText(dir.filePath(QStringLiteral("page.pdf")))
                .contains(QStringLiteral("page to export")));
    prompts().answer(dir.filePath(QStringLiteral("page.doc")));
    // An unsupported extension gives exactly this error and writes no file.
    run("actExport");
    QCOMPARE(
        prompts().texts(QStringLiteral("error")),
        QStringList{QStringLiteral("Choose a file name ending in .rtf, .html, .txt or .pdf.")});
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("page.doc"))));

    // Print is answered with a PDF file name, and the printed text is checked the same way.
    prompts().answer(dir.filePath(QStringLiteral("printed.pdf")));
    run("actPrint");
    QVERIFY(pdfText(dir.filePath(QStringLiteral("printed.pdf")))
                .contains(QStringLiteral("page to export")));
    run("actPrintPreview");
    QVERIFY(prompts().texts(QStringLiteral("dialog")).size() == 1);
    // A false answer is queued for the page setup prompt, which must then be shown once.
    prompts().answer(false);
    run("actPageSetup");
    QCOMPARE(prompts().texts(QStringLiteral("pageSetup")).size(), 1);
    // None of these is an edit of the page.
    QVERIFY(saved.toPlainText() == editor().toPlainText());
}

void TestClipboardCommands::lockedDiaryIgnoresEditorCommands() {
    unlock();
    editor().setPlainText(QStringLiteral("secret words"));
    w().ADOTable3->post();
    const QString stored = storedBody();
    // Switching away and back locks the diary without an explicit setLocked.
    w().PageControl1->setCurrentIndex(0);
    w().PageControl1->setCurrentIndex(kDiaryTab);
    QVERIFY(w().diaryPage->isLocked());
    prompts().shown.clear();
    offer([](QMimeData& d) { d.setText(QStringLiteral("pasted")); });
    for (const char* command : {"actPaste", "actPasteAsText", "actPasteSpecial", "actCopy",
                                "actInsertHorizontalLine", "actInsertPicture", "actOpen", "actNew",
                                "actExport", "actSaveAs", "actPrint", "actSelectAll"})
        run(command);
    // No command raised any prompt at all, the open and save dialogs included.
    QVERIFY(prompts().shown.empty());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("pasted"));
    QVERIFY(!w().ADOTable3->isEditing());
    QCOMPARE(storedBody(), stored);
}

QTEST_MAIN(TestClipboardCommands)
#include "tst_clipboardcommands.moc"
