/*
 * Drives the main window through MainWindowFixture to check the People, Household, Privacy and
 * Documents pages: grid columns, captions and layout, accessible names, the navigator, searches
 * and adding photographs. init starts a fresh window before each test and cleanup stops it;
 * restart rebuilds the window on the same data. Dialogs are answered ahead of time through the
 * fixture's prompts object, and what the window asked or reported is read back from it by kind:
 * input, error, message or openFile. Tests on the Privacy page unlock it through unlockPrivacy
 * before using its controls or grid.
 */
#include "app/ToolBarBox.h"
#include "app/Unit1.h"
#include "dbcontrols/DBComboBox.h"
#include "dbcontrols/DBEdit.h"
#include "dbcontrols/DBGrid.h"
#include "dbcontrols/DBImage.h"
#include "dbcontrols/DBNavigator.h"
#include "store/DataSet.h"
#include "store/Database.h"
#include "tests/support/AccessibleNames.h"
#include "tests/support/MainWindowFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace hl;
using hl::test::MainWindowFixture;
using Button = navigator::Button;

namespace {

// The filter the open-file dialog is expected to receive, as pairs of description and pattern
// separated by "|". It is compared whole, after the "Loading image...|" title, in
// photographStoredAndSeenAfterRestart.
const QString kFilter = QStringLiteral(
    "All (*.jpg;*.jpeg;*.bmp;*.png;*.gif;*.ico;*.wmf)|*.jpg;*.bmp;*.png;*.gif;*.ico;*.wmf|"
    "JPEG Image File(*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp|PNG Image(*.png)|*.png|"
    "Gif Image (*.gif)|*.gif|Icon Image(*.ico)|*.ico|WMF Image(*.wmf)|*.wmf");

QString fixture(const QString& name) {
    return qEnvironmentVariable("HL_SOURCE_DIR") + QStringLiteral("/tests/fixtures/pictures/") +
           name;
}

// Reads the Photograph field of the current record and measures it as a BMP. Anything not starting
// with the "BM" signature, including an empty field, gives an invalid QSize.
QSize storedPictureSize(const DataSet& set) {
    const QByteArray bytes = set.fieldByName(QStringLiteral("Photograph")).readBlob();
    if (!bytes.startsWith("BM"))
        return {};
    return QImage::fromData(bytes, "BMP").size();
}

// Appends the lowest bytes of value, least significant first, as the metafile headers built below
// store their numbers; bytes is 2 or 4 here.
void putLE(QByteArray& to, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        to.append(char((value >> (8 * i)) & 0xff));
}

// A Windows metafile header claiming 65535 objects and a record of 2 GB, then a record whose
// size runs past the end of the file.
QByteArray hostileWmf() {
    QByteArray wmf;
    putLE(wmf, 1, 2);          // in memory
    putLE(wmf, 9, 2);          // header words
    putLE(wmf, 0x0300, 2);     // version
    putLE(wmf, 0x7fffffff, 4); // file size in words
    putLE(wmf, 0xffff, 2);     // objects
    putLE(wmf, 0x7fffffff, 4); // largest record in words
    putLE(wmf, 0, 2);
    putLE(wmf, 0x40000000, 4); // a record of 2 GB
    putLE(wmf, 0x0418, 2);     // an ellipse
    // Sixteen zero bytes are all that follows, far short of every size claimed above.
    wmf.append(QByteArray(16, '\0'));
    return wmf;
}

// An enhanced metafile header with its signature, claiming 2 GB of file and 65535 objects, and
// no end record.
QByteArray hostileEmf() {
    QByteArray emf;
    putLE(emf, 1, 4);  // the header record
    putLE(emf, 88, 4); // its size
    emf.append(QByteArray(32, '\0'));
    emf.append(" EMF");
    putLE(emf, 0x10000, 4);    // version
    putLE(emf, 0x7fffffff, 4); // file size in bytes
    putLE(emf, 0x7fffffff, 4); // records
    putLE(emf, 0xffff, 2);     // objects
    // Pads the header record to the 88 bytes it claims, so that the next record starts where the
    // header says it does.
    emf.append(QByteArray(88 - emf.size(), '\0'));
    putLE(emf, 0x2A, 4);       // an ellipse record
    putLE(emf, 0x7ffffff0, 4); // of 2 GB
    emf.append(QByteArray(16, '\0'));
    return emf;
}

// Appends, sets one field and posts, so the record is written before the test goes on; the other
// fields are left unset.
void addRecord(DataSet& set, const QString& field, const QString& value) {
    set.append();
    set.fieldByName(field).setAsString(value);
    set.post();
}

} // namespace

class TestRecordPages : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void gridsShowTheirColumns_data();
    void gridsShowTheirColumns();
    void everyControlHasAnAccessibleName();
    void formsShowTheirCaptions();
    void insertTypePostSeeInGrid();
    void hobbiesOnlyInTheGrid();
    void countBoxAfterRefresh();
    void pageSearchButtons_data();
    void pageSearchButtons();
    void searchOnTabsWithoutTable();
    void lockedPrivacyIsNotSearched();
    void lockedPrivacyIsNotRead();
    void documentSearchReadsTheOpenFolder();
    void photographStoredAndSeenAfterRestart_data();
    void photographStoredAndSeenAfterRestart();
    void photographOnEmptyTableCreatesRecord();
    void cancelledDialogChangesNothing();
    void badPictureLeavesRecordInEdit_data();
    void badPictureLeavesRecordInEdit();

private:
    void restart();
    void unlockPrivacy();
    QPushButton* button(const QString& name) const {
        return f_.window->findChild<QPushButton*>(name);
    }

    MainWindowFixture f_;
};

// Each test gets a new main window from the fixture.
void TestRecordPages::init() {
    f_.start();
}

// Rebuilds the window on the same data, so any pointer taken from the old window must be fetched
// again afterward.
void TestRecordPages::restart() {
    f_.restart();
}

void TestRecordPages::cleanup() {
    f_.stop();
}

// Unlocks the Privacy page as a user would: select the tab, type the password and press OK. The
// page stays hidden until the password is accepted.
void TestRecordPages::unlockPrivacy() {
    f_.window->PageControl1->setCurrentIndex(TfrmMain::Privacy);
    f_.window->txtPassword->setText(QStringLiteral("7351928046"));
    f_.window->OKpasswordClick();
    QVERIFY(!f_.window->tsPrivacy->isHidden());
}

// Rows name the grid, its column titles in order, the expected widths and the titles drawn in
// bold, also in column order.
void TestRecordPages::gridsShowTheirColumns_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<int>>("widths"); // 0: not set
    QTest::addColumn<QStringList>("bold");
    QTest::newRow("People") << "DBGrid2" << QStringList{"ID",
                                                        "Title",
                                                        "First Name",
                                                        "Middle Ini",
                                                        "Last Name",
                                                        "Suffix",
                                                        "Email Address",
                                                        "Home Phone",
                                                        "Work Phone",
                                                        "Work Extension",
                                                        "Cell Phone",
                                                        "Fax Number",
                                                        "Birthdate",
                                                        "Date Last Talked To",
                                                        "Nickname",
                                                        "Notes",
                                                        "Hobbies",
                                                        "Photograph"}
                            << QList<int>{30, 25, 60, 30, 60, 30, 120, 80,  80,
                                          40, 80, 80, 65, 65, 60, 0,   100, 0}
                            << QStringList{"First Name", "Last Name"};
    QTest::newRow("Household") << "DBGrid1"
                               << QStringList{"No.",
                                              "Room ID",
                                              "Item Name",
                                              "Item Type",
                                              "Description",
                                              "Manufacturer",
                                              "Model Number",
                                              "Serial Number",
                                              "Date Purchased",
                                              "Place Purchased",
                                              "Purchase Price",
                                              "Insured",
                                              "Photograph"}
                               << QList<int>{30, 100, 100, 60, 70, 100, 100, 100, 80, 200, 50, 0, 0}
                               << QStringList{"Item Name"};
    QTest::newRow("Privacy, no photograph")
        << "DBGrid3"
        << QStringList{"ID",
                       "Cash",
                       "Account Name",
                       "Account Number",
                       "Security Name",
                       "Security Symbol",
                       "Security Type",
                       "Shares Owned",
                       "Jewelries",
                       "Secret Place",
                       "Policy Type",
                       "Policy Number",
                       "Notes"}
        << QList<int>{30, 50, 100, 100, 100, 80, 75, 0, 80, 80, 70, 90, 0} << QStringList{};
}

void TestRecordPages::gridsShowTheirColumns() {
    QFETCH(QString, grid);
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, widths);
    QFETCH(QStringList, bold);
    auto* view = f_.window->findChild<DBGrid*>(grid);
    QVERIFY(view);
    QAbstractItemModel* model = view->model();
    QStringList shown;
    QStringList shownBold;
    for (int i = 0; i < model->columnCount(); ++i) {
        const QString title = model->headerData(i, Qt::Horizontal).toString();
        shown.append(title);
        // widths.value(i) gives 0 past the end of the list, so such a column skips the width
        // check.
        if (widths.value(i) > 0)
            QCOMPARE(view->columnWidth(i), widths[i]);
        // The bold flag is read from the columns of the grid's data-set model, not from the font
        // drawn.
        if (view->dataSetModel()->columns()[i].bold)
            shownBold.append(title);
    }
    QCOMPARE(shown, titles);
    QCOMPARE(shownBold, bold);
}

// Collects the controls without an accessible name on all three record pages and prints them on
// failure.
void TestRecordPages::everyControlHasAnAccessibleName() {
    QStringList unnamed;
    for (QWidget* page : {f_.window->tsPeople, f_.window->tsHousehold, f_.window->tsPrivacy})
        unnamed += test::unnamedControls(*page);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
    // The edit's accessible name is the caption shown to users. The field it is bound to is
    // compared by the name the table uses, exactly as spelled.
    QCOMPARE(f_.window->findChild<QLineEdit*>(QStringLiteral("DBEdit7"))->accessibleName(),
             QStringLiteral("Model Number"));
    QCOMPARE(f_.window->findChild<DBEdit*>(QStringLiteral("DBEdit7"))->link().fieldName(),
             QStringLiteral("Mode lNumber"));
}

// Label texts are gathered per page, and each expected caption must be among them in any order.
void TestRecordPages::formsShowTheirCaptions() {
    const auto captions = [](QWidget* page) {
        QStringList texts;
        for (QLabel* label : page->findChildren<QLabel*>())
            texts.append(label->text());
        return texts;
    };
    const QStringList people = captions(f_.window->tsPeople);
    for (const char* text :
         {"Person ID", "Title", "First Name", "Middle Ini", "Last Name", "Suffix", "Home Phone",
          "Work Phone", "Work Extension", "Fax Number", "Cell Phone", "Email Address",
          "Date Last Talked To", "Nickname", "Birthdate"})
        QVERIFY2(people.contains(QLatin1String(text)), text);
    const QStringList household = captions(f_.window->tsHousehold);
    for (const char* text :
         {"Item Number", "Room ID", "Item Name", "Item Type", "Manufacturer", "Model Number",
          "Serial Number", "Date Purchased", "Place Purchased", "Purchase Price"})
        QVERIFY2(household.contains(QLatin1String(text)), text);
    const QStringList privacy = captions(f_.window->tsPrivacy);
    for (const char* text : {"Privacy ID", "Security Type", "Security Name", "Security Symbol",
                             "Account Name", "Account Number", "Shares Owned", "Cash", "Jewelries",
                             "Secret Place", "Policy Type", "Policy No."})
        QVERIFY2(privacy.contains(QLatin1String(text)), text);

    auto* title = f_.window->findChild<QComboBox*>(QStringLiteral("DBComboBox1"));
    auto* suffix = f_.window->findChild<QComboBox*>(QStringLiteral("DBComboBox2"));
    QStringList items;
    for (int i = 0; i < title->count(); ++i)
        items.append(title->itemText(i));
    // Both pick lists are compared in order. Both combos are editable, so values outside the list
    // can be typed, as insertTypePostSeeInGrid does.
    QCOMPARE(items, (QStringList{"Mr.", "Mrs.", "Ms.", "Dr.", "Capt"}));
    items.clear();
    for (int i = 0; i < suffix->count(); ++i)
        items.append(suffix->itemText(i));
    QCOMPARE(items, (QStringList{"Jr.", "Sr.", "RN", "MD", "PhD", "DDS"}));
    QVERIFY(title->isEditable() && suffix->isEditable());
    QCOMPARE(f_.window->findChild<QWidget*>(QStringLiteral("DBEdit13"))->toolTip(),
             QStringLiteral("Auto increment"));
    QCOMPARE(f_.window->findChild<QWidget*>(QStringLiteral("DBEdit9"))->toolTip(),
             QStringLiteral("mm/dd/yyyy"));
    QCOMPARE(f_.window->findChild<QCheckBox*>(QStringLiteral("DBCheckBox1"))->text(),
             QStringLiteral("Insured"));
    // The People picture box must show 177 x 241 of content.
    QCOMPARE(f_.window->PeopleImage1->contentsRect().size(), QSize(177, 241));

    // Bottom bars, left to right after the count box.
    const auto order = [this](const QStringList& names) {
        // Each control must start to the right of the previous one's last pixel column. left holds
        // x + width - 1, so touching controls pass while overlapping ones fail. A missing control
        // fails too, and the first control must start right of x = 0.
        int left = 0;
        for (const QString& name : names) {
            QWidget* control = f_.window->findChild<QWidget*>(name);
            if (!control || control->x() <= left)
                return false;
            left = control->x() + control->width() - 1;
        }
        return true;
    };
    QVERIFY(order({"Edit1", "AddImage", "LookUp"}));
    QVERIFY(order({"Edit3", "AdvGlowButton3", "AdvGlowButton1"}));
    QVERIFY(order({"Edit4", "btnPassword", "AdvGlowButton5", "AdvGlowButton4"}));
    QCOMPARE(button(QStringLiteral("AdvGlowButton5"))->text(),
             QStringLiteral("Add / Change Picture"));
    QCOMPARE(button(QStringLiteral("AdvGlowButton4"))->text(), QStringLiteral("Search"));
}

void TestRecordPages::insertTypePostSeeInGrid() {
    TfrmMain& w = *f_.window;
    // Insert opens a new record in the People table, and the key is left to the database.
    w.DBNavigator1->press(Button::Insert);
    QTest::keyClicks(w.findChild<QLineEdit*>(QStringLiteral("DBEdit14")), QStringLiteral("Ada"));
    QTest::keyClicks(w.findChild<QLineEdit*>(QStringLiteral("DBEdit16")),
                     QStringLiteral("Lovelace"));
    // The pick list takes a title it does not offer.
    QTest::keyClicks(w.findChild<QComboBox*>(QStringLiteral("DBComboBox1"))->lineEdit(),
                     QStringLiteral("Prof"));
    w.DBNavigator1->press(Button::Post);
    // Post must leave the table browsing, and the grid must show the new record at once.
    QCOMPARE(w.ADOTable2->state(), DataSet::State::Browse);

    QAbstractItemModel* model = w.DBGrid2->model();
    QCOMPARE(model->rowCount(), 1);
    // Columns 2, 4 and 1 are First Name, Last Name and Title, following the People grid's column
    // order in gridsShowTheirColumns.
    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("Ada"));
    QCOMPARE(model->index(0, 4).data().toString(), QStringLiteral("Lovelace"));
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Prof"));
    QVERIFY(!model->index(0, 0).data().toString().isEmpty()); // the key from the database
}

void TestRecordPages::hobbiesOnlyInTheGrid() {
    TfrmMain& w = *f_.window;
    // The record is posted first, so the grid has a row 0 to edit.
    addRecord(*w.ADOTable2, QStringLiteral("First Name"), QStringLiteral("Ada"));
    // No edit on the form is bound to Hobbies, so the grid is the only place to change it.
    for (DBEdit* edit : w.tsPeople->findChildren<DBEdit*>())
        QVERIFY(edit->link().fieldName() != QLatin1String("Hobbies"));
    QAbstractItemModel* model = w.DBGrid2->model();
    // Column 16 is Hobbies. The edit goes through the grid model, and Post followed by Refresh
    // shows that it reached the database, not just the grid.
    QVERIFY(model->setData(model->index(0, 16), QStringLiteral("Chess"), Qt::EditRole));
    w.DBNavigator1->press(Button::Post);
    w.DBNavigator1->press(Button::Refresh);
    QCOMPARE(w.ADOTable2->fieldByName(QStringLiteral("Hobbies")).asString(),
             QStringLiteral("Chess"));
}

void TestRecordPages::countBoxAfterRefresh() {
    TfrmMain& w = *f_.window;
    // The count box does not follow appends and posts; it changes only on Refresh, here from 0 to
    // 2.
    QCOMPARE(w.Edit1->text(), QStringLiteral("0"));
    addRecord(*w.ADOTable2, QStringLiteral("First Name"), QStringLiteral("Ada"));
    addRecord(*w.ADOTable2, QStringLiteral("First Name"), QStringLiteral("Bob"));
    QCOMPARE(w.Edit1->text(), QStringLiteral("0"));
    w.DBNavigator1->press(Button::Refresh);
    QCOMPARE(w.Edit1->text(), QStringLiteral("2"));
}

void TestRecordPages::pageSearchButtons_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    // Rows name the page, the button that searches it and the field that button searches; the tool
    // bar search on People looks in First Name.
    QTest::newRow("People") << int(TfrmMain::People) << "LookUp"
                            << "Last Name";
    QTest::newRow("Household") << int(TfrmMain::Household) << "AdvGlowButton1"
                               << "Room ID";
    QTest::newRow("Privacy") << int(TfrmMain::Privacy) << "AdvGlowButton4"
                             << "Account Name";
    QTest::newRow("tool bar on People") << int(TfrmMain::People) << "ToolBtnSearch"
                                        << "First Name";
}

void TestRecordPages::pageSearchButtons() {
    QFETCH(int, page);
    QFETCH(QString, button);
    QFETCH(QString, field);
    TfrmMain& w = *f_.window;
    // ADOTable2, ADOTable1 and ADOTable4 back the People, Household and Privacy pages.
    DataSet* set = page == TfrmMain::People      ? w.ADOTable2
                   : page == TfrmMain::Household ? w.ADOTable1
                                                 : w.ADOTable4;
    for (const char* value : {"Walnut", "Marble", "Maple"})
        addRecord(*set, field, QString::fromLatin1(value));
    // Privacy is reached through its password, the other pages by selecting their tab.
    if (page == TfrmMain::Privacy)
        unlockPrivacy();
    else
        w.PageControl1->setCurrentIndex(page);
    set->first();
    // A pending edit is posted before the search.
    set->edit();
    set->fieldByName(field).setAsString(QStringLiteral("Walnuts"));
    // A record written elsewhere is seen once the search has read the table again.
    DataSet other(w.ADOConnection1.get(), set->tableName());
    other.open();
    // The fourth record goes in through a second data set on the same connection, so the page's
    // table holds it only after reading the table again.
    addRecord(other, field, QStringLiteral("Oak"));
    (*f_.prompts)->answer(QVariant());
    (*f_.prompts)->answer(QStringLiteral("ma"));
    // Two answers are lined up before the click, an empty one and then "ma", for the two input
    // prompts the search is expected to show.
    if (button == QLatin1String("ToolBtnSearch"))
        w.AdvToolBar1->findChild<QToolButton*>(button)->click();
    else
        this->button(button)->click();
    // Afterward the search must have shown no error and left the table browsing on Maple. The
    // table must also show all four records, including the one added through the other data set.
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("input")).size(), 2);
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("error")), QStringList());
    QCOMPARE(set->fieldByName(field).asString(), QStringLiteral("Maple"));
    QCOMPARE(set->state(), DataSet::State::Browse);
    QCOMPARE(set->recordCount(), 4);
    set->first();
    // The first record keeps Walnuts, so the pending edit was posted rather than lost.
    QCOMPARE(set->fieldByName(field).asString(), QStringLiteral("Walnuts"));
}

void TestRecordPages::searchOnTabsWithoutTable() {
    TfrmMain& w = *f_.window;
    addRecord(*w.ADOTable2, QStringLiteral("First Name"), QStringLiteral("Ada"));
    // The Program Info page has no table. There the search asks for a keyword but reports nothing,
    // so the only prompt text is the input box's title and question.
    w.selectPageQuietly(TfrmMain::ProgramInfo);
    (*f_.prompts)->answer(QStringLiteral("Ada"));
    w.AdvToolBar1->findChild<QToolButton*>(QStringLiteral("ToolBtnSearch"))->click();
    QCOMPARE((*f_.prompts)->texts(),
             QStringList{QStringLiteral("Hearthledger|Enter your search keyword...")});
}

void TestRecordPages::lockedPrivacyIsNotSearched() {
    TfrmMain& w = *f_.window;
    addRecord(*w.ADOTable4, QStringLiteral("Security Name"), QStringLiteral("Acme"));
    addRecord(*w.ADOTable4, QStringLiteral("Security Name"), QStringLiteral("Zinc"));
    // Selecting the tab only brings up the password box; the page stays hidden.
    w.PageControl1->setCurrentIndex(TfrmMain::Privacy); // the password box is up
    QVERIFY(w.tsPrivacy->isHidden());
    // The current record is Acme, so any movement of the table would show up in the final check.
    w.ADOTable4->first();
    (*f_.prompts)->shown.clear();
    (*f_.prompts)->answer(QStringLiteral("Zi"));
    (*f_.prompts)->answer(QStringLiteral("Nothing"));
    // Two searches are run, one matching the second record and one matching none.
    w.ToolBtnSearchClick();
    w.ToolBtnSearchClick();
    // Neither a hit nor a miss is told, and the table does not move.
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("message")), QStringList());
    QCOMPARE(w.ADOTable4->fieldByName(QStringLiteral("Security Name")).asString(),
             QStringLiteral("Acme"));
}

void TestRecordPages::lockedPrivacyIsNotRead() {
    TfrmMain& w = *f_.window;
    const QString account = QStringLiteral("Quillwort savings");
    const QString place = QStringLiteral("Behind the blue clock");
    w.ADOTable4->append();
    w.ADOTable4->fieldByName(QStringLiteral("Security Name")).setAsString(account);
    w.ADOTable4->fieldByName(QStringLiteral("Secret Place")).setAsString(place);
    w.ADOTable4->post();
    const auto readable = [&] {
        // accessibleText gathers the text of the window's accessibility tree; finding either value
        // counts as readable.
        const QString tree = hl::test::accessibleText(&w);
        return tree.contains(account) || tree.contains(place);
    };
    // At start, with the password box up, and after the tab locks again: neither the form
    // nor the grid gives anything away, to a screen reader or any other program.
    QVERIFY(!readable());
    w.PageControl1->setCurrentIndex(TfrmMain::Privacy);
    QVERIFY(!readable());
    unlockPrivacy();
    // Once unlocked, the values are readable and the grid holds the record. Leaving the tab locks
    // it again and empties the grid to 0 rows.
    QVERIFY(readable());
    QCOMPARE(w.DBGrid3->model()->rowCount(), 1);
    w.PageControl1->setCurrentIndex(TfrmMain::People);
    QVERIFY(!readable());
    QCOMPARE(w.DBGrid3->model()->rowCount(), 0);
}

void TestRecordPages::documentSearchReadsTheOpenFolder() {
    TfrmMain& w = *f_.window;
    addRecord(*w.ADOTable6, QStringLiteral("Document Name"), QStringLiteral("Lease"));
    addRecord(*w.ADOTable6, QStringLiteral("Document Name"), QStringLiteral("Tax return"));
    w.ADOTable6->first();
    // The Documents page searches ADOTable6 by Document Name.
    w.PageControl1->setCurrentIndex(TfrmMain::Documents);
    (*f_.prompts)->answer(QStringLiteral("Tax"));
    (*f_.prompts)->answer(QStringLiteral("Will"));
    // "Tax" moves the table to "Tax return" without a message. "Will" matches nothing, and the
    // single not-found message is the only message shown in this test.
    w.ToolBtnSearchClick();
    QCOMPARE(w.ADOTable6->fieldByName(QStringLiteral("Document Name")).asString(),
             QStringLiteral("Tax return"));
    w.ToolBtnSearchClick();
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("message")),
             QStringList{QStringLiteral("Item could not be found.")});
}

// stored is the size of the bitmap kept in the database. Converted kinds are scaled into 314 x
// 235; the bitmap row keeps its own size, and so do the GIF and icon fixtures.
void TestRecordPages::photographStoredAndSeenAfterRestart_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("stored");
    QTest::newRow("People, JPEG") << int(TfrmMain::People) << "AddImage"
                                  << "photo.jpg" << QSize(314, 235);
    QTest::newRow("People, bitmap unscaled") << int(TfrmMain::People) << "AddImage"
                                             << "plain.bmp" << QSize(50, 20);
    QTest::newRow("Household, GIF") << int(TfrmMain::Household) << "AdvGlowButton3"
                                    << "banner.gif" << QSize(40, 30);
    QTest::newRow("Household, TIFF") << int(TfrmMain::Household) << "AdvGlowButton3"
                                     << "scan.tiff" << QSize(117, 235);
    QTest::newRow("Privacy, icon") << int(TfrmMain::Privacy) << "AdvGlowButton5"
                                   << "icon.ico" << QSize(32, 32);
    QTest::newRow("Privacy, PNG") << int(TfrmMain::Privacy) << "AdvGlowButton5"
                                  << "portrait.png" << QSize(176, 235);
}

void TestRecordPages::photographStoredAndSeenAfterRestart() {
    QFETCH(int, page);
    QFETCH(QString, button);
    QFETCH(QString, file);
    QFETCH(QSize, stored);
    // The table and picture box are looked up through f_.window on every call, because restart
    // replaces the window and its tables.
    const auto table = [&] {
        return page == TfrmMain::People      ? f_.window->ADOTable2
               : page == TfrmMain::Household ? f_.window->ADOTable1
                                             : f_.window->ADOTable4;
    };
    const auto box = [&] {
        return page == TfrmMain::People      ? f_.window->PeopleImage1
               : page == TfrmMain::Household ? f_.window->ItemImage1
                                             : f_.window->PrivateImage1;
    };
    // A record named Kept exists first, so the picture goes into it and recordCount must stay 1.
    addRecord(*table(),
              page == TfrmMain::People      ? QStringLiteral("First Name")
              : page == TfrmMain::Household ? QStringLiteral("Item Name")
                                            : QStringLiteral("Security Name"),
              QStringLiteral("Kept"));
    if (page == TfrmMain::Privacy)
        unlockPrivacy();
    else
        f_.window->PageControl1->setCurrentIndex(page);
    (*f_.prompts)->answer(fixture(file));
    // The fixture path queued just before answers the open-file dialog that the button raises.
    this->button(button)->click();
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("error")), QStringList());
    // The open-file prompt carries the title and kFilter joined by "|".
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("openFile")),
             QStringList{QStringLiteral("Loading image...|") + kFilter});
    QCOMPARE(table()->state(), DataSet::State::Browse);
    QCOMPARE(table()->recordCount(), 1);
    QCOMPARE(storedPictureSize(*table()), stored);
    // The conversion goes through Pic.bmp in the fixture's home folder, whose path the window
    // keeps in TempFileName.
    QCOMPARE(f_.window->TempFileName, QDir(f_.home->path()).filePath(QStringLiteral("Pic.bmp")));

    // After restart the picture must come from the database alone. Privacy must be unlocked again,
    // because a new window starts locked.
    restart();
    if (page == TfrmMain::Privacy)
        unlockPrivacy();
    QCOMPARE(box()->picture().size(), stored);
}

void TestRecordPages::photographOnEmptyTableCreatesRecord() {
    TfrmMain& w = *f_.window;
    // With no record to hold it, the picture creates one. The WMF is scaled to 314 wide, and no
    // other field is filled.
    QVERIFY(w.ADOTable2->isEmpty());
    (*f_.prompts)->answer(fixture(QStringLiteral("drawing.wmf")));
    w.AddImage->click();
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("error")), QStringList());
    // The table is read again before counting, so the count reflects the database.
    w.ADOTable2->refresh();
    QCOMPARE(w.ADOTable2->recordCount(), 1);
    QCOMPARE(storedPictureSize(*w.ADOTable2).width(), 314);
    QVERIFY(w.ADOTable2->fieldByName(QStringLiteral("First Name")).isNull());
}

void TestRecordPages::cancelledDialogChangesNothing() {
    TfrmMain& w = *f_.window;
    (*f_.prompts)->answer(QVariant());
    // An empty answer stands for a cancelled dialog. One dialog is shown, no record is made or
    // left in edit, and no temporary file name is set.
    w.AddImage->click();
    QCOMPARE((*f_.prompts)->texts(QStringLiteral("openFile")).size(), 1);
    QCOMPARE(w.ADOTable2->state(), DataSet::State::Browse);
    QVERIFY(w.ADOTable2->isEmpty());
    QVERIFY(w.TempFileName.isEmpty());
}

void TestRecordPages::badPictureLeavesRecordInEdit_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message"); // how the error begins; empty: the decoder's
    const QByteArray text("this is not a picture");
    QTest::newRow("not a JPEG") << "broken.jpg" << text << QString();
    // A BMP is not converted, so this error comes from loading the file as it is.
    QTest::newRow("not a bitmap") << "broken.bmp" << text << QString();
    QTest::newRow("unknown extension")
        << "notes.txt" << text << "Unknown picture file extension (.txt)";
    // The fixture JPEG itself is fine. The test turns Pic.bmp into a folder, so the temporary
    // bitmap cannot be created.
    QTest::newRow("Pic.bmp cannot be written")
        << "photo.jpg" << QByteArray() << "Cannot create file \"";
    // Headers whose sizes lie: a converter trusting them allocates gigabytes or reads past the
    // end of the file.
    QTest::newRow("hostile WMF") << "hostile.wmf" << hostileWmf()
                                 << "The Windows metafile is damaged.";
    QTest::newRow("hostile EMF") << "hostile.emf" << hostileEmf()
                                 << "The enhanced metafile is damaged.";
}

void TestRecordPages::badPictureLeavesRecordInEdit() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    TfrmMain& w = *f_.window;
    // The record already holds a photograph.
    (*f_.prompts)->answer(fixture(QStringLiteral("plain.bmp")));
    // The first picture is a 50x20 bitmap, and the failed attempt below must leave it unchanged.
    w.AddImage->click();
    QCOMPARE(storedPictureSize(*w.ADOTable2), QSize(50, 20));

    QString file = fixture(name);
    // Bad content is written into the home folder under the row's name. The photo.jpg row blocks
    // the temporary file instead.
    if (name != QLatin1String("photo.jpg")) {
        file = QDir(f_.home->path()).filePath(name);
        QFile bad(file);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(content);
    } else {
        QVERIFY(QDir(f_.home->path()).mkpath(QStringLiteral("Pic.bmp")));
    }
    (*f_.prompts)->shown.clear();
    (*f_.prompts)->answer(file);
    // Prompts from the first picture were cleared, so exactly one error is counted for this click.
    w.AddImage->click();
    const QStringList errors = (*f_.prompts)->texts(QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY(!errors[0].isEmpty());
    if (!message.isEmpty())
        QVERIFY2(errors[0].startsWith(message), qPrintable(errors[0]));
    // After the error the record stays in edit, and its field still holds the first bitmap.
    // Cancelling then shows that bitmap in the box.
    QCOMPARE(w.ADOTable2->state(), DataSet::State::Edit);
    QCOMPARE(storedPictureSize(*w.ADOTable2), QSize(50, 20));
    w.DBNavigator1->press(Button::Cancel);
    QCOMPARE(w.PeopleImage1->picture().size(), QSize(50, 20));
}

QTEST_MAIN(TestRecordPages)
#include "tst_recordpages.moc"
