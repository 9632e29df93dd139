/*
 * Builds the Diary tab into the given content and bottom bar, then wires the pop-up menu and
 * buttons to handlers that each do nothing while locked_ is set. Every handler reaches the page
 * table through pages(), which asks the context's source for its active data set, so the page sees
 * whichever table the source is bound to at that moment. Changes are stored by putting the current
 * page into edit (editCurrent) and then pressing the navigator's Post, so the navigator's own
 * handling runs as if the user had clicked it. The constructor must build findDialog and pmDiary
 * before its final setLocked call, because locking hides both.
 */
#include "diary/page/DiaryPage.h"

#include "dbcontrols/DBEdit.h"
#include "dbcontrols/DBNavigator.h"
#include "dbcontrols/DataSource.h"
#include "dbcontrols/UserAction.h"
#include "diary/DiaryBook.h"
#include "diary/page/DBRichEdit.h"
#include "diary/page/FindDialog.h"
#include "platform/Prompts.h"
#include "store/DataError.h"
#include "store/DataSet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace hl {

namespace {

using Button = navigator::Button;

// Fixed pixel height of the title row; the editor takes every pixel left below it.
constexpr int kTitleStripHeight = 25;
constexpr int kTitleLabelWidth = 110;
const QColor kMaroon(128, 0, 0);
const QColor kCream(255, 251, 240);
// 16445929 as the editor's colour value: red 233, green 241, blue 250.
const QColor kPageBackground(233, 241, 250);

// A size of 0 or less leaves the font's default size, as for the title label; the title field asks
// for 16 pixels.
QFont tahoma(int pixelSize = 0) {
    QFont font(QStringLiteral("Tahoma"));
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    return font;
}

} // namespace

DiaryPage::DiaryPage(QWidget* content, QWidget* bottomBar, PageContext context, StyleTable& styles,
                     QObject* parent)
    : QObject(parent)
    , context_(std::move(context)) {
    // Zero margins and spacing keep the title strip flush against the editor.
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildTitleStrip(content);
    column->addWidget(Panel1);

    DBRichEdit1 = new DBRichEdit(context_.source, diary::kBodyField, styles, content);
    DBRichEdit1->setObjectName(QStringLiteral("DBRichEdit1"));
    DBRichEdit1->setCaption(QStringLiteral("Diary page"));
    DBRichEdit1->setBackground(kPageBackground);
    DBRichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Stretch 1 gives the editor all spare height, since the strip's height is fixed.
    column->addWidget(DBRichEdit1, 1);
    buildMenu();
    // The requested position is in viewport coordinates, so it is mapped from the viewport, not
    // the editor, to place the menu under the pointer.
    connect(DBRichEdit1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmDiary->popup(DBRichEdit1->viewport()->mapToGlobal(at)); });

    findDialog = new FindDialog(DBRichEdit1, content);

    // Places each button by absolute geometry on the bottom bar, 8 pixels from its top and 25
    // high; the bar has no layout here.
    const auto button = [bottomBar](const QString& text, const QString& name, int left, int width) {
        auto* b = new QPushButton(text, bottomBar);
        b->setObjectName(name);
        b->setGeometry(left, 8, width, 25);
        return b;
    };
    TitleSearch =
        button(QStringLiteral("Search by Title"), QStringLiteral("TitleSearch"), 430, 120);
    btnFind = button(QStringLiteral("Find..."), QStringLiteral("btnFind"), 690, 80);
    connect(TitleSearch, &QPushButton::clicked, this,
            [this] { runUserAction([this] { TitleSearchClick(); }); });
    connect(btnFind, &QPushButton::clicked, this, &DiaryPage::btnFindClick);

    // locked_ starts false, so this call passes setLocked's equality check and really conceals the
    // source.
    setLocked(true);
}

void DiaryPage::buildTitleStrip(QWidget* parent) {
    Panel1 = new QWidget(parent);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(kTitleStripHeight);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    Label1 = new QLabel(QStringLiteral(" TITLE (required)"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFixedWidth(kTitleLabelWidth);
    Label1->setFont(tahoma());
    QPalette labelColours = Label1->palette();
    labelColours.setColor(QPalette::WindowText, kMaroon);
    Label1->setPalette(labelColours);
    row->addWidget(Label1);

    dbTitle = new DBEdit(context_.source, diary::kTitleField, Panel1);
    dbTitle->setObjectName(QStringLiteral("dbTitle"));
    dbTitle->setCaption(QStringLiteral("TITLE (required)"));
    dbTitle->setFont(tahoma(16));
    QPalette titleColours = dbTitle->palette();
    titleColours.setColor(QPalette::Base, kCream);
    dbTitle->setPalette(titleColours);
    // Ties the label to the title field, so the label's focus goes to the field.
    Label1->setBuddy(dbTitle);
    row->addWidget(dbTitle, 1);

    pDate = new QWidget(Panel1);
    pDate->setObjectName(QStringLiteral("pDate"));
    dbDate = new DBEdit(context_.source, diary::kDateField, pDate);
    dbDate->setObjectName(QStringLiteral("dbDate"));
    dbDate->setCaption(QStringLiteral("Page date"));
    row->addWidget(pDate);
    // The date field stays bound though hidden, so its link still reads and writes the date column
    // (BackgroundClick updates it with the others).
    pDate->hide();
}

void DiaryPage::buildMenu() {
    pmDiary = new QMenu(DBRichEdit1);
    pmDiary->setObjectName(QStringLiteral("pmDiary"));
    const auto item = [](QMenu* menu, const QString& text, const QString& name) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        return action;
    };
    Copy1 = item(pmDiary, QStringLiteral("Copy"), QStringLiteral("Copy1"));
    Paste1 = pmDiary->addMenu(QStringLiteral("Paste"));
    Paste1->setObjectName(QStringLiteral("Paste1"));
    Text1 = item(Paste1, QStringLiteral("Text"), QStringLiteral("Text1"));
    Unicodetext1 = item(Paste1, QStringLiteral("Unicode text"), QStringLiteral("Unicodetext1"));
    RTF1 = item(Paste1, QStringLiteral("RTF"), QStringLiteral("RTF1"));
    Paste1->addSeparator();
    Bitmap1 = item(Paste1, QStringLiteral("Bitmap"), QStringLiteral("Bitmap1"));
    Metafile1 = item(Paste1, QStringLiteral("Metafile"), QStringLiteral("Metafile1"));
    Cut1 = item(pmDiary, QStringLiteral("Cut"), QStringLiteral("Cut1"));
    pmDiary->addSeparator();
    Color1 = item(pmDiary, QStringLiteral("Color"), QStringLiteral("Color1"));
    pmDiary->addSeparator();
    SelectAll1 = item(pmDiary, QStringLiteral("Select All"), QStringLiteral("SelectAll1"));
    Undo1 = item(pmDiary, QStringLiteral("Undo"), QStringLiteral("Undo1"));
    pmDiary->addSeparator();
    InsertDate1 = item(pmDiary, QStringLiteral("Insert Date"), QStringLiteral("InsertDate1"));
    InsertGraphic1 =
        item(pmDiary, QStringLiteral("Insert Graphic"), QStringLiteral("InsertGraphic1"));
    // Copy, the paste formats, "Insert Date" and "Insert Graphic" are the window's clipboard
    // commands: they connect themselves.
    // "Cut" and "Undo" are the editor's own commands, as on the tool bars and the keyboard.
    connect(Cut1, &QAction::triggered, DBRichEdit1,
            [this] { runUserAction([this] { DBRichEdit1->cut(); }); });
    connect(Undo1, &QAction::triggered, DBRichEdit1,
            [this] { runUserAction([this] { DBRichEdit1->undo(); }); });
    connect(Color1, &QAction::triggered, this,
            [this] { runUserAction([this] { Color1Click(); }); });
    connect(SelectAll1, &QAction::triggered, this, &DiaryPage::SelectAll1Click);
}

// Null when the context has no source; callers treat that as no table.
DataSet* DiaryPage::pages() const {
    return context_.source ? context_.source->activeDataSet() : nullptr;
}

// Repeating the current state returns at once, so the find window, menu and source are touched
// only on a real change.
void DiaryPage::setLocked(bool locked) {
    if (locked == locked_)
        return;
    locked_ = locked;
    if (locked) {
        findDialog->hide();
        pmDiary->hide();
    }
    context_.source->setConcealed(locked);
}

// True at once when there is no table or no page in edit. Otherwise checkBrowseMode is what stores
// the page, and only a DataError from it is handled here.
bool DiaryPage::storeOrSaveToFile() {
    DataSet* table = pages();
    if (!table || !table->isEditing())
        return true;
    try {
        table->checkBrowseMode();
        return true;
    } catch (const DataError& e) {
        // Unlocked, the user may save the page to a file and savePageToFile's answer is returned.
        // Locked, the controls are blank, so only the reason and a way to save later are shown,
        // and false keeps the caller from going on.
        if (!locked_)
            return diary::savePageToFile(*table, context_.prompts(), e.text());
        context_.prompts().message(
            QStringLiteral("The diary page you were writing could not be stored: %1\n\nOpen the "
                           "Diary with your password to save it to a file before closing.")
                .arg(e.text()));
        return false;
    }
}

void DiaryPage::DBNavigator4Click(Button button) {
    if (button == Button::Insert)
        newPageDefaults();
}

// Only a page just inserted and not yet posted gets defaults: dated from clock(), its body started
// with the date stamp typed at the caret, then posted at once.
void DiaryPage::newPageDefaults() {
    DataSet* table = pages();
    if (locked_ || !table || table->state() != DataSet::State::Insert)
        return;
    const QDateTime now = clock();
    diary::setNewPageDefaults(*table, now.date());
    // Typed through the editor's cursor, so it counts as a content change and is written back when
    // Post is pressed next.
    DBRichEdit1->textCursor().insertText(diary::dateStamp(now));
    context_.navigator->press(Button::Post);
}

void DiaryPage::NewClick() {
    if (!locked_)
        context_.navigator->press(Button::Insert);
}

void DiaryPage::TitleSearchClick() {
    if (DataSet* table = pages(); table && !locked_)
        diary::searchByTitle(*table, context_.prompts());
}

void DiaryPage::SelectAll1Click() {
    BtnSelectAllClick();
}

// The viewport repaint shows the whole selection at once.
void DiaryPage::BtnSelectAllClick() {
    if (locked_)
        return;
    DBRichEdit1->selectAll();
    DBRichEdit1->setFocus();
    DBRichEdit1->viewport()->update();
}

void DiaryPage::Color1Click() {
    BackgroundClick();
}

// The colour dialog starts from the current colour; cancelling leaves everything as it was. A
// chosen colour puts the page into edit first, then each of the three bound controls writes its
// value into the record; nothing is posted here. On an empty table the colour still changes, with
// no page in edit.
void DiaryPage::BackgroundClick() {
    if (locked_)
        return;
    const std::optional<QColor> chosen = context_.prompts().color(DBRichEdit1->background());
    if (!chosen)
        return;
    editCurrent();
    DBRichEdit1->setBackground(*chosen);
    for (FieldLink* link : {&dbTitle->link(), &dbDate->link(), &DBRichEdit1->link()})
        link->updateRecord();
}

bool DiaryPage::editCurrent() {
    DataSet* table = pages();
    // On an empty table edit would start a page nobody asked for.
    if (!table || table->isEmpty())
        return false;
    // Edit is called only when the page is not already being edited or inserted.
    if (!table->isEditing())
        table->edit();
    return true;
}

// On an empty table nothing is posted.
void DiaryPage::SaveClick() {
    if (!locked_ && editCurrent())
        context_.navigator->press(Button::Post);
}

// The Insert is pressed even when there was no page to post, so an empty table gets its first
// page.
void DiaryPage::OpenMouseUp() {
    if (locked_)
        return;
    if (editCurrent())
        context_.navigator->press(Button::Post);
    context_.navigator->press(Button::Insert);
}

// Does nothing while locked.
void DiaryPage::btnFindClick() {
    if (!locked_)
        findDialog->start();
}

} // namespace hl
