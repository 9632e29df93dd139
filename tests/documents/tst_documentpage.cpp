/*
 * GUI tests for the Documents page of the main window, driven by real mouse clicks on the folder
 * tree, the grid and the buttons. init starts a fresh window through MainWindowFixture, selects
 * the Documents tab and routes file URLs to openUrl, so opening a document records the URL instead
 * of launching anything; cleanup undoes all three. Source files to store are written into a
 * per-test temporary folder. The file dialog is answered in advance through the fixture's prompts,
 * which also record each message and error shown. Documents are added to a letter table with a
 * separate DataSet, bypassing the page, so each test starts from a known folder state.
 */
#include "app/Unit1.h"
#include "dbcontrols/DBEdit.h"
#include "dbcontrols/DBGrid.h"
#include "dbcontrols/DBNavigator.h"
#include "documents/DocumentPage.h"
#include "store/DataSet.h"
#include "store/Database.h"
#include "tests/support/MainWindowFixture.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace hl;
using hl::test::MainWindowFixture;
using Button = navigator::Button;

namespace {

// The message expected whenever a record's type is refused before any copy is written.
const QString kUnknown = QStringLiteral("Unknown file type.");

// The fixed seed 7 gives the same bytes on every run, so a failing comparison can be repeated;
// bounded(256) covers every byte value, 0 included.
QByteArray pseudoRandomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& c : bytes)
        c = static_cast<char>(generator.bounded(256));
    return bytes;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    // The marker differs from any content the tests store, so a missing copy fails the comparison
    // instead of matching the empty-file row.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every file under the folder, with its size, to see that nothing was written.
QStringList listing(const QString& folder) {
    QStringList entries;
    // Hidden entries and subfolders are included, and each entry carries its size, so a changed
    // file shows as well as a new one; sorting makes the result independent of iteration order.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        entries.append(it.filePath() + QLatin1Char(' ') + QString::number(it.fileInfo().size()));
    }
    entries.sort();
    return entries;
}

} // namespace

class TestDocumentPage : public QObject {
    Q_OBJECT
public slots:
    // Stands in for the desktop's "open" of a file.
    void openUrl(const QUrl& url) { opened_.append(url); }

private slots:
    void init();
    void cleanup();

    void pageLayout();
    void folderClick_data();
    void folderClick();
    void pendingEditSurvivesFolderChange_data();
    void pendingEditSurvivesFolderChange();
    void roundTrip_data();
    void roundTrip();
    void typeKeepsLetterCase();
    void secondDocumentOverwritesCopy();
    void storeIntoRecord_data();
    void storeIntoRecord();
    void dialogKeepsTitleAndCancelChangesNothing();
    void unknownType_data();
    void unknownType();
    void unsafeTypesStayInFolder_data();
    void unsafeTypesStayInFolder();
    void unreadableFile_data();
    void unreadableFile();
    void unwritableCopy();
    void cellClickStamps_data();
    void cellClickStamps();
    void windowRepaintsWhileStreaming();

private:
    TfrmMain& w() { return *f_.window; }
    DocumentPage& page() { return *f_.window->documentPage; }
    void startWindow();
    void clickFolder(const QString& text);
    void clickCell(int row, int column);
    void doubleClickGrid(int row);
    QString writeSource(const QString& name, const QByteArray& bytes);
    void store(const QString& path);
    void addDocument(const QString& table, const QString& name, const QString& type,
                     const QByteArray& bytes);

    MainWindowFixture f_;
    // Recreated in each init so that source files never carry over from one test to the next.
    std::unique_ptr<QTemporaryDir> sources_;
    // Every URL passed to the desktop's open, in order; cleared only in init.
    QList<QUrl> opened_;
};

void TestDocumentPage::init() {
    sources_ = std::make_unique<QTemporaryDir>();
    opened_.clear();
    // Registered before the window starts, so every file URL given to QDesktopServices::openUrl
    // reaches openUrl instead of the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    f_.start();
    f_.window->PageControl1->setCurrentIndex(TfrmMain::Documents);
}

void TestDocumentPage::startWindow() {
    // Reopens the window after a test has destroyed it, selecting the Documents tab as init does.
    f_.restart();
    f_.window->PageControl1->setCurrentIndex(TfrmMain::Documents);
}

void TestDocumentPage::cleanup() {
    // The handler is removed before the fixture stops, so no later test reaches this object
    // through it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    f_.stop();
    sources_.reset();
}

void TestDocumentPage::clickFolder(const QString& text) {
    QTreeWidget* tree = page().tvFolders;
    // Matching is exact; an empty text finds the blank item listed after Z.
    const QList<QTreeWidgetItem*> items = tree->findItems(text, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(text));
    // Scrolled into view first, because an item outside the viewport has no visible rect to click.
    tree->scrollToItem(items.first());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(items.first()).center());
}

void TestDocumentPage::clickCell(int row, int column) {
    DBGrid* grid = page().DBGrid4;
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// A double click on a row, or with row -1 on the grid's empty space.
void TestDocumentPage::doubleClickGrid(int row) {
    DBGrid* grid = page().DBGrid4;
    const QPoint at = row < 0
                          ? QPoint(grid->viewport()->width() - 5, grid->viewport()->height() - 5)
                          : grid->visualRect(grid->model()->index(row, 1)).center();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

QString TestDocumentPage::writeSource(const QString& name, const QByteArray& bytes) {
    const QString path = sources_->filePath(name);
    QFile file(path);
    // qFatal ends the whole run, since every later step would depend on a file that isn't there.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The user presses "Add / Change Data" and chooses the file.
void TestDocumentPage::store(const QString& path) {
    (*f_.prompts)->answer(path);
    QTest::mouseClick(page().btnDoc, Qt::LeftButton);
}

void TestDocumentPage::addDocument(const QString& table, const QString& name, const QString& type,
                                   const QByteArray& bytes) {
    // A separate DataSet on the same connection, so the page's open table sees the record only
    // once it is read again; folderClick relies on this.
    DataSet set(w().ADOConnection1.get(), table);
    set.open();
    set.append();
    set.fieldByName(QStringLiteral("Document Name")).setAsString(name);
    set.fieldByName(QStringLiteral("Type")).setAsString(type);
    set.fieldByName(QStringLiteral("Data")).loadFromBytes(bytes);
    set.post();
}

void TestDocumentPage::pageLayout() {
    DocumentPage& p = page();
    QCOMPARE(w().tsDoc->findChild<QTreeWidget*>(QStringLiteral("tvFolders")), p.tvFolders);
    QStringList items;
    for (int i = 0; i < p.tvFolders->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = p.tvFolders->topLevelItem(i);
        QCOMPARE(item->childCount(), 0);
        QVERIFY(!(item->flags() & Qt::ItemIsEditable));
        items.append(item->text(0));
    }
    QStringList expected;
    // The expected list has 27 entries: A to Z, then one item with empty text.
    for (char c = 'A'; c <= 'Z'; ++c)
        expected.append(QString(QLatin1Char(c)));
    expected.append(QString());
    QCOMPARE(items, expected);
    QCOMPARE(p.Splitter1->sizes().first(), 80);
    QCOMPARE(p.Splitter1->widget(1), p.DBGrid4);

    QAbstractItemModel* model = p.DBGrid4->model();
    QStringList titles;
    QList<int> widths;
    for (int c = 0; c < model->columnCount(); ++c) {
        titles.append(model->headerData(c, Qt::Horizontal).toString());
        widths.append(p.DBGrid4->columnWidth(c));
    }
    QCOMPARE(titles,
             (QStringList{"ID", "Document Name", "Type", "Last Modified", "Description", "Data"}));
    QCOMPARE(widths, (QList<int>{35, 150, 30, 140, 250, 42}));
    QCOMPARE(p.DBGrid4->toolTip(), QStringLiteral("Double Click on filename"));
    QCOMPARE(p.pmOthers->actions(), QList<QAction*>{p.OpenFile});
    QCOMPARE(p.OpenFile->text(), QStringLiteral("Open File"));
    QCOMPARE(p.OpenFile->objectName(), QStringLiteral("OpenFile"));
    QVERIFY(p.DBEdit40->isHidden());
    QCOMPARE(p.DBEdit40->link().fieldName(), QStringLiteral("Type"));
    QCOMPARE(p.btnDoc->objectName(), QStringLiteral("btnDoc"));
    QCOMPARE(p.AdvGlowButton2->objectName(), QStringLiteral("AdvGlowButton2"));
    // The buttons sit in the bottom bar beside the navigator and the count box.
    QWidget* bar = w().tsDoc->findChild<QWidget*>(QStringLiteral("tsDocBottomBar"));
    QCOMPARE(p.btnDoc->parentWidget(), bar);
    QCOMPARE(p.AdvGlowButton2->parentWidget(), bar);
    QVERIFY(p.btnDoc->geometry().left() > w().Edit6->geometry().right());
    const auto* caption = bar->findChild<QLabel*>(QStringLiteral("Edit6Caption"));
    QVERIFY(caption);
    QVERIFY(p.btnDoc->geometry().left() > caption->geometry().right());
    QVERIFY(!p.btnDoc->geometry().intersects(p.AdvGlowButton2->geometry()));
    QVERIFY(bar->rect().contains(p.AdvGlowButton2->geometry()));

    // The button's name may come from its accessible name or, if that is empty, from its text;
    // either way it must read Add / Change Data.
    QCOMPARE(p.btnDoc->accessibleName().isEmpty() ? p.btnDoc->text() : p.btnDoc->accessibleName(),
             QStringLiteral("Add / Change Data"));
    QCOMPARE(p.AdvGlowButton2->text(), QStringLiteral("Search"));
    QCOMPARE(p.DBGrid4->accessibleName(), QStringLiteral("Double Click on filename"));
    QVERIFY(!p.tvFolders->accessibleName().isEmpty());
    QVERIFY(!p.DBEdit40->accessibleName().isEmpty());
    // Folder "A" is listed at the start although the tree highlights none.
    QCOMPARE(w().ADOTable6->tableName(), QStringLiteral("A"));
    QVERIFY(!p.tvFolders->currentItem());
}

void TestDocumentPage::folderClick_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("record");
    // Folder C is open on its second record when a third is added behind its back.
    QTest::newRow("empty item keeps the folder as it is") << ""
                                                          << "C"
                                                          << "2" << 1;
    // Clicking the folder already open reads it again: three records, with the first current.
    QTest::newRow("open folder read afresh from the first") << "C"
                                                            << "C"
                                                            << "3" << 0;
    QTest::newRow("another folder") << "D"
                                    << "D"
                                    << "1" << 0;
    // An empty folder shows a count of 0 and record index -1, meaning no current record.
    QTest::newRow("an empty folder") << "Q"
                                     << "Q"
                                     << "0" << -1;
}

void TestDocumentPage::folderClick() {
    QFETCH(QString, item);
    QFETCH(QString, table);
    QFETCH(QString, count);
    QFETCH(int, record);
    addDocument(QStringLiteral("C"), QStringLiteral("one"), QStringLiteral(".txt"), "1");
    addDocument(QStringLiteral("C"), QStringLiteral("two"), QStringLiteral(".txt"), "2");
    addDocument(QStringLiteral("D"), QStringLiteral("dee"), QStringLiteral(".txt"), "d");
    clickFolder(QStringLiteral("C"));
    QCOMPARE(w().ADOTable6->tableName(), QStringLiteral("C"));
    QCOMPARE(w().Edit6->text(), QStringLiteral("2"));
    // With the last record current, the blank-item row can show that the position is kept rather
    // than reset.
    w().ADOTable6->last();
    addDocument(QStringLiteral("C"), QStringLiteral("three"), QStringLiteral(".txt"), "3");
    // Overwritten so that every row proves the click sets the count box itself.
    w().Edit6->setText(QStringLiteral("stale"));

    clickFolder(item);
    QCOMPARE(w().ADOTable6->tableName(), table);
    QCOMPARE(w().Edit6->text(), count);
    QCOMPARE(w().ADOTable6->recordIndex(), record);
    QCOMPARE(page().DBGrid4->model()->rowCount(), count.toInt());
    QVERIFY((*f_.prompts)->shown.empty());
}

void TestDocumentPage::pendingEditSurvivesFolderChange_data() {
    QTest::addColumn<bool>("newRecord");
    QTest::newRow("edited in the grid") << false;
    QTest::newRow("inserted with the navigator") << true;
}

void TestDocumentPage::pendingEditSurvivesFolderChange() {
    QFETCH(bool, newRecord);
    addDocument(QStringLiteral("A"), QStringLiteral("letter"), QStringLiteral(".txt"), "x");
    clickFolder(QStringLiteral("A"));
    if (newRecord)
        w().DBNavigator6->press(Button::Insert);
    DBGrid* grid = page().DBGrid4;
    const int row = w().ADOTable6->recordIndex();
    // Editing through the grid's model puts the table into edit state without posting; returning
    // to A must then show the typed name.
    QVERIFY(grid->model()->setData(grid->model()->index(row, 1), QStringLiteral("typed")));
    QVERIFY(w().ADOTable6->isEditing());

    clickFolder(QStringLiteral("B"));
    QCOMPARE(w().ADOTable6->tableName(), QStringLiteral("B"));
    clickFolder(QStringLiteral("A"));
    // After an insert, the new record is kept as well, so A holds two records.
    QCOMPARE(w().Edit6->text(), QString::number(newRecord ? 2 : 1));
    QStringList names;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        names.append(grid->model()->index(r, 1).data().toString());
    QVERIFY2(names.contains(QStringLiteral("typed")), qPrintable(names.join(',')));
    QVERIFY((*f_.prompts)->shown.empty());
}

void TestDocumentPage::roundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("one byte") << QByteArray("\x7f", 1);
    QTest::newRow("NUL bytes") << QByteArray("\0\0a\0\xff\0", 6);
    // Several of the store's 1 MB pieces, and a part of one.
    QTest::newRow("several MB") << pseudoRandomBytes(3 * 1024 * 1024 + 4321);
}

void TestDocumentPage::roundTrip() {
    QFETCH(QByteArray, bytes);
    // The copy's name is a fixed base name plus the stored type, here .bin taken from doc.bin,
    // placed in the home folder.
    const QString copy = QDir(f_.home->path()).filePath(QStringLiteral("Hearthledger.bin"));
    clickFolder(QStringLiteral("R"));
    store(writeSource(QStringLiteral("doc.bin"), bytes));
    // Storing posts at once: the table is back in Browse with one record whose blob holds every
    // byte.
    QCOMPARE(w().ADOTable6->state(), DataSet::State::Browse);
    QCOMPARE(w().ADOTable6->recordCount(), 1);
    QCOMPARE(w().ADOTable6->fieldByName(QStringLiteral("Data")).blobSize(), bytes.size());

    doubleClickGrid(0);
    QCOMPARE(opened_, QList<QUrl>{QUrl::fromLocalFile(copy)});
    QCOMPARE(w().TempFileName, copy);
    QCOMPARE(readAll(copy), bytes);

    // After a restart the document is still there; closing deleted the last copy.
    f_.window.reset();
    QVERIFY(!QFile::exists(copy));
    startWindow();
    clickFolder(QStringLiteral("R"));
    doubleClickGrid(0);
    // The second open is appended to the first one's URL, since opened_ is cleared only in init.
    QCOMPARE(opened_.size(), 2);
    QCOMPARE(readAll(copy), bytes);
    QVERIFY((*f_.prompts)->texts(QStringLiteral("error")).isEmpty());
}

void TestDocumentPage::typeKeepsLetterCase() {
    clickFolder(QStringLiteral("P"));
    store(writeSource(QStringLiteral("REPORT.PDF"), "%PDF-1.4 upper"));
    // The type comes from the chosen file's name with its case kept, and the hidden DBEdit40 shows
    // the same field.
    QCOMPARE(w().ADOTable6->fieldByName(QStringLiteral("Type")).asString(), QStringLiteral(".PDF"));
    QCOMPARE(page().DBEdit40->text(), QStringLiteral(".PDF"));
    // The Open File menu action opens the current record, just as a double click on it does.
    page().OpenFile->trigger();
    const QString copy = QDir(f_.home->path()).filePath(QStringLiteral("Hearthledger.PDF"));
    QCOMPARE(opened_, QList<QUrl>{QUrl::fromLocalFile(copy)});
    QCOMPARE(readAll(copy), QByteArray("%PDF-1.4 upper"));
    QVERIFY(!QFileInfo::exists(QDir(f_.home->path()).filePath(QStringLiteral("Hearthledger.pdf"))));
}

void TestDocumentPage::secondDocumentOverwritesCopy() {
    addDocument(QStringLiteral("T"), QStringLiteral("first"), QStringLiteral(".txt"),
                "the first, longer text");
    addDocument(QStringLiteral("T"), QStringLiteral("second"), QStringLiteral(".txt"), "second");
    clickFolder(QStringLiteral("T"));
    const QString copy = QDir(f_.home->path()).filePath(QStringLiteral("Hearthledger.txt"));
    doubleClickGrid(0);
    // Both records have type .txt and so share one copy path; the shorter second text must replace
    // the longer first entirely.
    QCOMPARE(readAll(copy), QByteArray("the first, longer text"));
    doubleClickGrid(1);
    // The double click also makes the clicked row the current record.
    QCOMPARE(w().ADOTable6->recordIndex(), 1);
    QCOMPARE(readAll(copy), QByteArray("second"));
    QCOMPARE(opened_, (QList<QUrl>{QUrl::fromLocalFile(copy), QUrl::fromLocalFile(copy)}));
}

void TestDocumentPage::storeIntoRecord_data() {
    QTest::addColumn<int>("existing");
    QTest::addColumn<bool>("insertFirst");
    QTest::addColumn<int>("count");
    // count is the number of records after storing: an empty folder gets a new record, a current
    // record is updated in place, and a prior insert adds a third.
    QTest::newRow("empty folder gets its first record") << 0 << false << 1;
    QTest::newRow("current record's file replaced") << 2 << false << 2;
    QTest::newRow("navigator insert adds a document") << 2 << true << 3;
}

void TestDocumentPage::storeIntoRecord() {
    QFETCH(int, existing);
    QFETCH(bool, insertFirst);
    QFETCH(int, count);
    for (int i = 0; i < existing; ++i)
        addDocument(QStringLiteral("F"), QStringLiteral("doc %1").arg(i), QStringLiteral(".old"),
                    "old bytes");
    clickFolder(QStringLiteral("F"));
    DataSet& folder = *w().ADOTable6;
    if (existing > 0)
        folder.last();
    if (insertFirst)
        w().DBNavigator6->press(Button::Insert);
    // Read before storing so the check below proves that storing leaves the name as it was.
    const QString name = folder.fieldByName(QStringLiteral("Document Name")).asString();

    store(writeSource(QStringLiteral("scan.jpeg"), "new bytes"));
    QCOMPARE(folder.state(), DataSet::State::Browse);
    QCOMPARE(folder.recordCount(), count);
    QCOMPARE(folder.fieldByName(QStringLiteral("Document Name")).asString(), name);
    QCOMPARE(folder.fieldByName(QStringLiteral("Type")).asString(), QStringLiteral(".jpeg"));

    // What was posted is what the table holds.
    folder.refresh();
    QCOMPARE(folder.recordCount(), count);
    int stored = 0;
    for (folder.first(); !folder.eof(); folder.next()) {
        if (folder.fieldByName(QStringLiteral("Data")).readBlob() == "new bytes")
            ++stored;
    }
    // Exactly one record holds the new bytes; with two existing records the other still holds its
    // old bytes.
    QCOMPARE(stored, 1);
}

void TestDocumentPage::dialogKeepsTitleAndCancelChangesNothing() {
    addDocument(QStringLiteral("A"), QStringLiteral("kept"), QStringLiteral(".txt"), "kept");
    clickFolder(QStringLiteral("A"));
    w().OpenDialog1.title = QStringLiteral("Loading image...");
    w().OpenDialog1.filter = QStringLiteral("Pictures (*.png *.jpg)");
    (*f_.prompts)->answer(QVariant()); // the dialog is cancelled
    QTest::mouseClick(page().btnDoc, Qt::LeftButton);
    // The dialog request is recorded as title|filter, so this shows the page used what was set on
    // OpenDialog1.
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("openFile")),
             QStringList{"Loading image...|Pictures (*.png *.jpg)"});
    QCOMPARE(w().OpenDialog1.title, QStringLiteral("Loading image..."));
    QCOMPARE(w().ADOTable6->state(), DataSet::State::Browse);
    // A cancelled dialog leaves the table browsing and the record's type as it was.
    QCOMPARE(w().ADOTable6->fieldByName(QStringLiteral("Type")).asString(), QStringLiteral(".txt"));
}

void TestDocumentPage::unknownType_data() {
    QTest::addColumn<bool>("withRecord");
    QTest::newRow("empty folder") << false;
    QTest::newRow("record without a type") << true;
}

void TestDocumentPage::unknownType() {
    QFETCH(bool, withRecord);
    if (withRecord)
        addDocument(QStringLiteral("U"), QStringLiteral("untyped"), QString(), "bytes");
    clickFolder(QStringLiteral("U"));
    const QStringList before = listing(f_.home->path());
    // -1 clicks the empty space, so with no record at all the double click still reports the
    // unknown type.
    doubleClickGrid(withRecord ? 0 : -1);
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("message")), QStringList{kUnknown});
    QVERIFY(opened_.isEmpty());
    // Nothing was written to the home folder and no copy name was remembered.
    QCOMPARE(listing(f_.home->path()), before);
    QVERIFY(w().TempFileName.isEmpty());
}

void TestDocumentPage::unsafeTypesStayInFolder_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("shown"); // "message" for the unknown type, else "error"
    QTest::newRow("parent by slash") << "/../x"
                                     << "message";
    QTest::newRow("slash inside") << ".a/b"
                                  << "message";
    QTest::newRow("two dots") << ".."
                              << "message";
    QTest::newRow("climbing after a type") << ".pdf/../../x"
                                           << "message";
    // A type that would climb to the database file itself is refused like the other path-like
    // types.
    QTest::newRow("the database's name") << "/../Hearthledger.db"
                                         << "message";
    // A plain extension too long for a file name: the system refuses the copy.
    QTest::newRow("very long") << QStringLiteral(".") + QString(254, QLatin1Char('a')) << "error";
}

void TestDocumentPage::unsafeTypesStayInFolder() {
    QFETCH(QString, type);
    QFETCH(QString, shown);
    // The program's folder sits inside a folder of its own, so that anything written beside
    // or above it shows in the listing.
    QTemporaryDir outer;
    const QString home = outer.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    // The database is copied into the new home so the new window opens with the same data.
    QVERIFY(QFile::copy(f_.home->databasePath(), QDir(home).filePath("Hearthledger.db")));
    // The window is destroyed before the home variable changes, so the window started next reads
    // the new value.
    f_.window.reset();
    const QByteArray previous = qgetenv("HEARTHLEDGER_HOME");
    qputenv("HEARTHLEDGER_HOME", QFile::encodeName(home));
    // The scope guard restores the previous home even when a failed QCOMPARE returns early.
    const auto restore = qScopeGuard([&] { qputenv("HEARTHLEDGER_HOME", previous); });
    startWindow();

    addDocument(QStringLiteral("X"), QStringLiteral("bad type"), type, "payload");
    clickFolder(QStringLiteral("X"));
    const QStringList before = listing(outer.path());
    doubleClickGrid(0);
    QVERIFY(opened_.isEmpty());
    QCOMPARE((*f_.prompts)->shown.size(), size_t(1));
    QCOMPARE((*f_.prompts)->shown.front().kind, shown);
    if (shown == QLatin1String("message"))
        QCOMPARE((*f_.prompts)->shown.front().text, kUnknown);
    else
        QVERIFY((*f_.prompts)->shown.front().text.contains(QDir(home).filePath("Hearthledger")));
    QCOMPARE(listing(outer.path()), before);
    // Destroyed here, before the guard restores the home variable and before outer's folder is
    // removed.
    f_.window.reset();
}

void TestDocumentPage::unreadableFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("insertFirst");
    QTest::newRow("missing file") << "missing" << false;
    QTest::newRow("a folder") << "folder" << false;
    QTest::newRow("too large to store") << "large" << false;
    QTest::newRow("missing file, record being inserted") << "missing" << true;
}

void TestDocumentPage::unreadableFile() {
    QFETCH(QString, kind);
    QFETCH(bool, insertFirst);
    addDocument(QStringLiteral("E"), QStringLiteral("kept"), QStringLiteral(".txt"), "kept");
    clickFolder(QStringLiteral("E"));
    if (insertFirst)
        w().DBNavigator6->press(Button::Insert);
    const DataSet::State stateBefore = w().ADOTable6->state();

    QString path = sources_->filePath(QStringLiteral("chosen.pdf"));
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("large")) {
        // Sparse: one byte over the store's limit for a value costs no disk space.
        QFile large(path);
        QVERIFY(large.open(QIODevice::WriteOnly));
        // One byte over maxValueLength is the smallest size the store refuses.
        QVERIFY(large.resize(w().ADOConnection1->maxValueLength() + 1));
    }
    store(path);

    const QStringList errors = (*f_.prompts)->texts(QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(path), qPrintable(errors.first()));
    // The error must carry at least 20 characters besides the path, so it gives more than the file
    // name alone.
    QVERIFY2(errors.first().size() > path.size() + 20, qPrintable(errors.first()));
    DataSet& folder = *w().ADOTable6;
    // A failed store leaves the table as it was: still inserting if an insert was pending, else
    // browsing with the old type.
    QCOMPARE(folder.state(), stateBefore);
    if (!insertFirst)
        QCOMPARE(folder.fieldByName(QStringLiteral("Type")).asString(), QStringLiteral(".txt"));
    // Cancel drops any pending insert, and the refresh shows that only the original record and its
    // bytes remain.
    folder.cancel();
    folder.refresh();
    QCOMPARE(folder.recordCount(), 1);
    QCOMPARE(folder.fieldByName(QStringLiteral("Data")).readBlob(), QByteArray("kept"));
    QCOMPARE(folder.fieldByName(QStringLiteral("Type")).asString(), QStringLiteral(".txt"));
}

void TestDocumentPage::unwritableCopy() {
    addDocument(QStringLiteral("W"), QStringLiteral("report"), QStringLiteral(".pdf"), "%PDF");
    clickFolder(QStringLiteral("W"));
    // A folder where the copy belongs: it can be neither replaced nor written.
    const QString copy = QDir(f_.home->path()).filePath(QStringLiteral("Hearthledger.pdf"));
    QVERIFY(QDir().mkpath(copy));
    doubleClickGrid(0);
    const QStringList errors = (*f_.prompts)->texts(QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(copy), qPrintable(errors.first()));
    QVERIFY2(errors.first().size() > copy.size() + 20, qPrintable(errors.first()));
    QVERIFY(opened_.isEmpty());
    // The folder still stands afterwards, so the failed copy removed nothing at its path.
    QVERIFY(QFileInfo(copy).isDir());
}

void TestDocumentPage::cellClickStamps_data() {
    QTest::addColumn<bool>("editing");
    QTest::newRow("record being edited") << true;
    QTest::newRow("record not edited") << false;
}

void TestDocumentPage::cellClickStamps() {
    QFETCH(bool, editing);
    addDocument(QStringLiteral("S"), QStringLiteral("stamped"), QStringLiteral(".txt"), "s");
    clickFolder(QStringLiteral("S"));
    const QDateTime stamp(QDate(2026, 3, 14), QTime(15, 9, 26, 535));
    // With the clock replaced, the stamp a click writes is known, milliseconds included.
    page().clock = [stamp] { return stamp; };
    if (editing)
        w().DBNavigator6->press(Button::Edit);
    // Column 4 is Description; clicking that cell is what is meant to stamp the record.
    clickCell(0, 4);
    DataSet& folder = *w().ADOTable6;
    // The click neither starts nor ends an edit.
    QCOMPARE(folder.isEditing(), editing);
    if (editing)
        w().DBNavigator6->press(Button::Post);
    folder.refresh();
    const QVariant value = folder.fieldByName(QStringLiteral("Last Modified")).value();
    if (editing)
        QCOMPARE(value.toDateTime(), QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26)));
    else
        QVERIFY(value.isNull());
    QVERIFY((*f_.prompts)->shown.empty());
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        // Returning false lets the paint event still reach the widget.
        return false;
    }
};

void TestDocumentPage::windowRepaintsWhileStreaming() {
    clickFolder(QStringLiteral("V"));
    const QByteArray bytes = pseudoRandomBytes(3 * 1024 * 1024);
    const QString source = writeSource(QStringLiteral("clip.mp4"), bytes);
    PaintCounter counter;
    // The filter only counts paints on the tree's viewport; it never blocks them.
    page().tvFolders->viewport()->installEventFilter(&counter);

    // A repaint asked for before each command is done while its bytes stream, before the
    // command returns to the event loop.
    page().tvFolders->viewport()->update();
    store(source);
    QVERIFY(counter.count > 0);
    counter.count = 0;
    page().tvFolders->viewport()->update();
    doubleClickGrid(0);
    QVERIFY(counter.count > 0);
    // The streamed copy must still hold every byte of the stored clip.
    QCOMPARE(readAll(QDir(f_.home->path()).filePath(QStringLiteral("Hearthledger.mp4"))), bytes);
    // No progress dialog remains among the window's children after both commands.
    QVERIFY(w().findChildren<QProgressDialog*>().isEmpty());
}

// Unlike the folder tests, this one needs a full GUI application for widgets and mouse events.
QTEST_MAIN(TestDocumentPage)
#include "tst_documentpage.moc"
