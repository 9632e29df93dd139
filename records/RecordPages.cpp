/*
 * Builds the form, photograph box, grid and bottom-bar buttons of the People, Household and
 * Privacy pages, each bound to one DataSource. Each builder makes its data-bound controls through
 * small factories and groups them into bands with band or pairWithMemo. arrange then stacks the
 * bands beside the photograph above the grid, and addButtons places the buttons at fixed positions
 * on the bar. The controls come back in a RecordPage. addPhotograph puts the table in edit mode,
 * stores a chosen picture in the box and posts.
 */
#include "records/RecordPages.h"

#include "dbcontrols/DBCheckBox.h"
#include "dbcontrols/DBComboBox.h"
#include "dbcontrols/DBEdit.h"
#include "dbcontrols/DBGrid.h"
#include "dbcontrols/DBImage.h"
#include "dbcontrols/DBMemo.h"
#include "records/Photographs.h"
#include "store/DataSet.h"

#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace hl::records {

namespace {

// A pale cream background for key fields and memos; emphasise, cream and memo all paint
// QPalette::Base with it.
const QColor kCream(0xFF, 0xFB, 0xF0);

// How a caption is drawn: the usual small text, or the Privacy page's small bold in a colour.
struct CaptionStyle {
    bool bold = false;
    QColor color = Qt::black;
    // When set, the caption font is 10 pixels high; the Privacy ID caption clears it to keep the
    // default size.
    bool small = true;
};

// One control of a band, with its caption and column stretch. The stretch values of a band are
// weighed against each other, so a 3 beside a 1 gets three times the spare width.
struct Cell {
    QWidget* control;
    QString caption; // empty: no caption
    int stretch = 1;
    // Defaults to small, regular-weight black text, the style that every page but Privacy uses.
    CaptionStyle style = {};
};

// The buddy link lets a shortcut in the label's text move the focus to control; the font and
// colour then come from style.
QLabel* makeCaption(const QString& text, QWidget* control, const CaptionStyle& style,
                    QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(control);
    QFont font = label->font();
    if (style.small)
        font.setPixelSize(10);
    font.setBold(style.bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style.color);
    label->setPalette(palette);
    return label;
}

// A band of controls side by side, each with its caption beneath it.
QFrame* band(QWidget* parent, const QList<Cell>& cells) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(4, 3, 4, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);
    // Each cell takes one column, with its control in row 0 and, when the caption is non-empty,
    // its label in row 1. A cell without a caption leaves row 1 of its column blank.
    for (int i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        // Reparenting into the frame gives the frame ownership of controls that the builders
        // created without a parent.
        cell.control->setParent(frame);
        grid->addWidget(cell.control, 0, i);
        if (!cell.caption.isEmpty())
            grid->addWidget(makeCaption(cell.caption, cell.control, cell.style, frame), 1, i);
        grid->setColumnStretch(i, cell.stretch);
    }
    return frame;
}

DBEdit* edit(DataSource* source, const QString& field, const QString& name,
             const QString& caption) {
    // The control is created without a parent; band, pairWithMemo or a layout reparents it later.
    auto* control = new DBEdit(source, field);
    control->setObjectName(name);
    control->setCaption(caption);
    return control;
}

// The hint appears only as a tooltip.
void setHint(QWidget* control, const QString& hint) {
    control->setToolTip(hint);
}

// Bold on cream, for the fields a record is known by.
void emphasise(QWidget* control) {
    // Sets the bold font and the cream background together, whereas cream alone leaves the font as
    // it is; the People names and the Household item name use this.
    QFont font = control->font();
    font.setBold(true);
    control->setFont(font);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, kCream);
    control->setPalette(palette);
}

void cream(QWidget* control) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, kCream);
    control->setPalette(palette);
}

DBMemo* memo(DataSource* source, const QString& field, const QString& name) {
    auto* control = new DBMemo(source, field);
    control->setObjectName(name);
    // Both scroll bars always show and lines never wrap, so a long line scrolls sideways instead
    // of breaking.
    control->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    control->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    control->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab is typed into the text rather than moving the focus.
    control->setTabChangesFocus(false);
    cream(control);
    return control;
}

DBComboBox* pickList(DataSource* source, const QString& field, const QString& name,
                     const QString& caption, const QStringList& items) {
    auto* control = new DBComboBox(source, field);
    control->setObjectName(name);
    control->setCaption(caption);
    // The items are added in the order given, so the first in each list heads the drop-down.
    control->addItems(items);
    return control;
}

DBImage* photograph(DataSource* source, const QString& name) {
    auto* box = new DBImage(source, QStringLiteral("Photograph"));
    box->setObjectName(name);
    box->setFrameStyle(QFrame::Panel | QFrame::Raised);
    box->setLineWidth(2);
    // The picture takes 177 x 241, plus 2 pixels of raised panel on each side, 181 x 245 in all;
    // arrange makes the upper area that high.
    box->setFixedSize(177 + 4, 241 + 4);
    return box;
}

DBGrid* grid(DataSource* source, const QString& name, const QList<GridColumn>& columns) {
    auto* control = new DBGrid(source);
    control->setObjectName(name);
    // Narrow columns (a title of 25 pixels) keep the width given.
    control->horizontalHeader()->setMinimumSectionSize(10);
    control->setColumns(columns);
    return control;
}

// The upper area (bands on the left, the photograph on the right) above the grid.
void arrange(QWidget* content, const QList<QWidget*>& bands, DBImage* photo, DBGrid* table) {
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 2);
    column->setSpacing(4);
    // The upper area is as high as the photograph; the grid takes the rest.
    auto* area = new QWidget(content);
    // Fixed to the photograph's 245 pixels, so the bands never grow taller than it and all extra
    // height goes to the grid.
    area->setFixedHeight(photo->height());
    auto* upper = new QHBoxLayout(area);
    upper->setContentsMargins(0, 0, 0, 0);
    upper->setSpacing(4);
    auto* form = new QVBoxLayout;
    form->setSpacing(2);
    for (int i = 0; i < bands.size(); ++i)
        form->addWidget(bands[i], i + 1 == bands.size() ? 1 : 0);
    upper->addLayout(form, 1);
    photo->setParent(area);
    // AlignTop keeps the photograph in the top right corner at its fixed size.
    upper->addWidget(photo, 0, Qt::AlignTop);
    column->addWidget(area, 0);
    table->setParent(content);
    column->addWidget(table, 1);
}

QPushButton* button(QWidget* bar, const QString& caption, const QString& name, int left,
                    int width) {
    auto* control = new QPushButton(caption, bar);
    control->setObjectName(name);
    control->setAccessibleName(caption);
    // Placed with absolute geometry, not a layout: every button sits 8 pixels down and is 25 high,
    // with its left edge and width given in pixels.
    control->setGeometry(left, 8, width, 25);
    return control;
}

// The bottom bar's buttons, from left to right after the count box.
constexpr int kPasswordLeft = 410;
// The password button spans 410 to 530, picture 540 to 670 and search 680 to 770, leaving 10
// pixels between neighbours.
constexpr int kPictureLeft = 540;
constexpr int kSearchLeft = 680;

void addButtons(RecordPage& page, QWidget* bar, const QString& pictureName,
                const QString& searchName) {
    page.addPicture =
        button(bar, QStringLiteral("Add / Change Picture"), pictureName, kPictureLeft, 130);
    page.search = button(bar, QStringLiteral("Search"), searchName, kSearchLeft, 90);
}

// A left-hand column of two captioned edits beside the band's memo.
QWidget* pairWithMemo(QWidget* parent, QWidget* left, DBMemo* notes) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(4, 3, 4, 3);
    left->setParent(frame);
    // The left column keeps its own width (stretch 0), and the memo takes the rest of the row.
    row->addWidget(left, 0);
    notes->setParent(frame);
    row->addWidget(notes, 1);
    return frame;
}

} // namespace

RecordPage buildPeoplePage(QWidget* content, QWidget* bottomBar, DataSource* source) {
    RecordPage page;
    // S converts Latin-1 literals; field names, object names and captions all go through it.
    const auto S = [](const char* text) { return QString::fromLatin1(text); };

    // The People ID field is captioned Person ID; the hint text tells the user the value is
    // auto-incremented.
    DBEdit* id = edit(source, S("People ID"), S("DBEdit13"), S("Person ID"));
    setHint(id, S("Auto increment"));
    DBComboBox* title = pickList(source, S("Title"), S("DBComboBox1"), S("Title"),
                                 {S("Mr."), S("Mrs."), S("Ms."), S("Dr."), S("Capt")});
    DBEdit* first = edit(source, S("First Name"), S("DBEdit14"), S("First Name"));
    DBEdit* middle = edit(source, S("Middle Ini"), S("DBEdit15"), S("Middle Ini"));
    DBEdit* last = edit(source, S("Last Name"), S("DBEdit16"), S("Last Name"));
    for (QWidget* name :
         {static_cast<QWidget*>(first), static_cast<QWidget*>(middle), static_cast<QWidget*>(last)})
        emphasise(name);
    DBComboBox* suffix = pickList(source, S("Suffix"), S("DBComboBox2"), S("Suffix"),
                                  {S("Jr."), S("Sr."), S("RN"), S("MD"), S("PhD"), S("DDS")});
    // Stretches 1, 1, 3, 1, 3, 1 sum to 10, so the first and last names each get three tenths of
    // the spare width and each short field one tenth.
    QFrame* band1 = band(content, {{id, S("Person ID"), 1},
                                   {title, S("Title"), 1},
                                   {first, S("First Name"), 3},
                                   {middle, S("Middle Ini"), 1},
                                   {last, S("Last Name"), 3},
                                   {suffix, S("Suffix"), 1}});
    // Cells given no stretch default to 1, so the four phone fields share the width equally.
    QFrame* band2 =
        band(content,
             {{edit(source, S("Home Phone"), S("DBEdit18"), S("Home Phone")), S("Home Phone")},
              {edit(source, S("Work Phone"), S("DBEdit19"), S("Work Phone")), S("Work Phone")},
              {edit(source, S("Work Extension"), S("DBEdit20"), S("Work Extension")),
               S("Work Extension")},
              {edit(source, S("Fax Number"), S("DBEdit22"), S("Fax Number")), S("Fax Number")}});
    // With stretches 2, 3, 2, the email address gets three sevenths of the spare width.
    QFrame* band3 =
        band(content,
             {{edit(source, S("Cell Phone"), S("DBEdit21"), S("Cell Phone")), S("Cell Phone"), 2},
              {edit(source, S("Email Address"), S("DBEdit17"), S("Email Address")),
               S("Email Address"), 3},
              {edit(source, S("Date Last Talked To"), S("DBEdit24"), S("Date Last Talked To")),
               S("Date Last Talked To"), 2}});

    // Band 4: the captions sit to the left of their edits.
    auto* left = new QWidget;
    // A QFormLayout puts each caption beside its edit, unlike band, which puts it underneath.
    auto* pairs = new QFormLayout(left);
    pairs->setContentsMargins(0, 0, 0, 0);
    DBEdit* nickname = edit(source, S("Nickname"), S("DBEdit25"), S("Nickname"));
    DBEdit* birthdate = edit(source, S("Birthdate"), S("DBEdit23"), S("Birthdate"));
    pairs->addRow(makeCaption(S("Nickname"), nickname, {}, left), nickname);
    pairs->addRow(makeCaption(S("Birthdate"), birthdate, {}, left), birthdate);
    QWidget* band4 = pairWithMemo(content, left, memo(source, S("Notes"), S("DBMemo1")));

    page.photograph = photograph(source, S("PeopleImage1"));
    // Each entry names the table field first; the Title column is 25 wide, which is why grid
    // lowers the minimum section size.
    page.grid = grid(source, S("DBGrid2"),
                     {{S("People ID"), S("ID"), 30},
                      {S("Title"), {}, 25},
                      {S("First Name"), {}, 60, true},
                      {S("Middle Ini"), {}, 30},
                      {S("Last Name"), {}, 60, true},
                      {S("Suffix"), {}, 30},
                      {S("Email Address"), {}, 120},
                      {S("Home Phone"), {}, 80},
                      {S("Work Phone"), {}, 80},
                      {S("Work Extension"), {}, 40},
                      {S("Cell Phone"), {}, 80},
                      {S("Fax Number"), {}, 80},
                      {S("Birthdate"), {}, 65},
                      {S("Date Last Talked To"), {}, 65},
                      {S("Nickname"), {}, 60},
                      {S("Notes"), {}, 0},
                      {S("Hobbies"), {}, 100},
                      {S("Photograph"), {}, 0}});
    // The bands go top to bottom in this order; band4, holding the notes memo, comes last and so
    // takes the spare height.
    arrange(content, {band1, band2, band3, band4}, page.photograph, page.grid);
    addButtons(page, bottomBar, S("AddImage"), S("LookUp"));
    return page;
}

RecordPage buildHouseholdPage(QWidget* content, QWidget* bottomBar, DataSource* source) {
    RecordPage page;
    const auto S = [](const char* text) { return QString::fromLatin1(text); };

    // The Household ID field is shown under the caption Item Number.
    DBEdit* id = edit(source, S("Household ID"), S("DBEdit1"), S("Item Number"));
    setHint(id, S("Auto increment"));
    DBEdit* itemName = edit(source, S("Item Name"), S("DBEdit3"), S("Item Name"));
    emphasise(itemName);
    QFrame* band1 = band(
        content, {{id, S("Item Number"), 1},
                  {edit(source, S("Room ID"), S("DBEdit2"), S("Room ID")), S("Room ID"), 2},
                  {itemName, S("Item Name"), 3},
                  {edit(source, S("Item Type"), S("DBEdit4"), S("Item Type")), S("Item Type"), 2}});
    DBEdit* purchased = edit(source, S("Date Purchased"), S("DBEdit9"), S("Date Purchased"));
    // The mm/dd/yyyy hint is only a tooltip; no input mask is set here.
    setHint(purchased, S("mm/dd/yyyy"));
    QFrame* band2 = band(
        content,
        {{edit(source, S("Manufacturer"), S("DBEdit6"), S("Manufacturer")), S("Manufacturer")},
         // The stored column is named "Mode lNumber"; only the caption reads otherwise.
         {edit(source, S("Mode lNumber"), S("DBEdit7"), S("Model Number")), S("Model Number")},
         {edit(source, S("Serial Number"), S("DBEdit8"), S("Serial Number")), S("Serial Number")},
         {purchased, S("Date Purchased")}});
    // The checkbox gets an empty caption in its cell, so band adds no label beneath it.
    auto* insured = new DBCheckBox(source, S("Insured"), S("Insured"));
    insured->setObjectName(S("DBCheckBox1"));
    QFrame* band3 =
        band(content, {{edit(source, S("Place Purchased"), S("DBEdit10"), S("Place Purchased")),
                        S("Place Purchased"), 3},
                       {edit(source, S("Purchase Price"), S("DBEdit11"), S("Purchase Price")),
                        S("Purchase Price"), 2},
                       {insured, {}, 1}});
    // A single cell with no caption, so the description memo spans the whole band.
    QFrame* band4 = band(content, {{memo(source, S("Description"), S("DBMemo3")), {}}});

    page.photograph = photograph(source, S("ItemImage1"));
    page.grid = grid(source, S("DBGrid1"),
                     {{S("Household ID"), S("No."), 30},
                      {S("Room ID"), {}, 100},
                      {S("Item Name"), {}, 100, true},
                      {S("Item Type"), {}, 60},
                      {S("Description"), {}, 70},
                      {S("Manufacturer"), {}, 100},
                      {S("Mode lNumber"), S("Model Number"), 100},
                      {S("Serial Number"), {}, 100},
                      {S("Date Purchased"), {}, 80},
                      {S("Place Purchased"), {}, 200},
                      {S("Purchase Price"), {}, 50},
                      {S("Insured"), {}, 0},
                      {S("Photograph"), {}, 0}});
    arrange(content, {band1, band2, band3, band4}, page.photograph, page.grid);
    // Object names differ between pages, but addButtons places every pair identically.
    addButtons(page, bottomBar, S("AdvGlowButton3"), S("AdvGlowButton1"));
    return page;
}

RecordPage buildPrivacyPage(QWidget* content, QWidget* bottomBar, DataSource* source,
                            QPushButton* passwordButton) {
    RecordPage page;
    const auto S = [](const char* text) { return QString::fromLatin1(text); };
    // Both styles are bold and small; blue marks the account fields.
    const CaptionStyle black{true, Qt::black};
    const CaptionStyle blue{true, QColor(0, 0, 0xFF)};

    // cell builds an edit and its captioned Cell in one step; style and stretch vary by field,
    // with stretch defaulting to 1.
    const auto cell = [&](const char* field, const char* name, const char* caption,
                          CaptionStyle style, int stretch = 1) {
        return Cell{edit(source, S(field), S(name), S(caption)), S(caption), stretch, style};
    };
    Cell securityName = cell("Security Name", "DBEdit31", "Security Name", black, 3);
    Cell securitySymbol = cell("Security Symbol", "DBEdit32", "Security Symbol", black, 2);
    // The Security Name and Symbol fields get only the cream background, not the bold font that
    // emphasise would add.
    cream(securityName.control);
    cream(securitySymbol.control);
    QFrame* band1 =
        band(content, {cell("Privacy ID", "DBEdit29", "Privacy ID", {false, Qt::black, false}, 1),
                       cell("Security Type", "DBEdit30", "Security Type", black, 2), securityName,
                       securitySymbol});
    QFrame* band2 = band(content, {cell("Account Name", "DBEdit33", "Account Name", blue, 3),
                                   cell("Account Number", "DBEdit34", "Account Number", blue, 2),
                                   cell("Shares Owned", "DBEdit36", "Shares Owned", black, 2)});
    QFrame* band3 = band(
        content, {cell("Cash", "DBEdit35", "Cash", {true, QColor(0, 0x80, 0)}, 2),
                  cell("Jewelries", "DBEdit37", "Jewelries", {true, QColor(0x80, 0x80, 0x80)}, 3),
                  cell("Secret Place", "DBEdit38", "Secret Place", {true, Qt::red}, 3)});
    auto* left = new QWidget;
    // A grid layout rather than a form layout, so each caption lies beneath its edit as in the
    // bands, styled bold like the rest of this page.
    auto* pairs = new QGridLayout(left);
    pairs->setContentsMargins(0, 0, 0, 0);
    pairs->setVerticalSpacing(0);
    DBEdit* policyType = edit(source, S("Policy Type"), S("DBEdit26"), S("Policy Type"));
    DBEdit* policyNumber = edit(source, S("Policy Number"), S("DBEdit12"), S("Policy No."));
    pairs->addWidget(policyType, 0, 0);
    pairs->addWidget(makeCaption(S("Policy Type"), policyType, black, left), 1, 0);
    pairs->addWidget(policyNumber, 2, 0);
    pairs->addWidget(makeCaption(S("Policy No."), policyNumber, black, left), 3, 0);
    // The empty stretching row 4 pushes both pairs to the top of the column.
    pairs->setRowStretch(4, 1);
    QWidget* band4 = pairWithMemo(content, left, memo(source, S("Notes"), S("DBMemo2")));

    page.photograph = photograph(source, S("PrivateImage1"));
    page.grid = grid(source, S("DBGrid3"),
                     {{S("Privacy ID"), S("ID"), 30},
                      {S("Cash"), {}, 50},
                      {S("Account Name"), {}, 100},
                      {S("Account Number"), {}, 100},
                      {S("Security Name"), {}, 100},
                      {S("Security Symbol"), {}, 80},
                      {S("Security Type"), {}, 75},
                      {S("Shares Owned"), {}, 0},
                      {S("Jewelries"), {}, 80},
                      {S("Secret Place"), {}, 80},
                      {S("Policy Type"), {}, 70},
                      {S("Policy Number"), {}, 90},
                      {S("Notes"), {}, 0}});
    arrange(content, {band1, band2, band3, band4}, page.photograph, page.grid);
    // When given, the password button is reparented onto the bar at x 410, left of the other two;
    // without one, that spot stays empty.
    if (passwordButton) {
        passwordButton->setParent(bottomBar);
        passwordButton->setGeometry(kPasswordLeft, 8, 120, 25);
    }
    addButtons(page, bottomBar, S("AdvGlowButton5"), S("AdvGlowButton4"));
    return page;
}

void addPhotograph(DataSet& table, DBImage& box, const QString& file, const QString& tempFile) {
    // edit() comes first so the record is in edit mode when the box changes, and post() then
    // stores it; a DataError from conversion or loading leaves before post() is reached.
    table.edit();
    QString picture = file;
    // A .bmp is loaded as chosen, and every other known kind is converted to tempFile first and
    // loaded from there. An unknown extension goes straight to loadPicture, which throws.
    if (convertsToBitmap(file)) {
        ConvertPictureToBitmap(tempFile, file);
        picture = tempFile;
    }
    box.setPicture(loadPicture(picture));
    table.post();
}

} // namespace hl::records
