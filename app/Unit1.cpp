#include "app/Unit1.h"

#include "app/TabIcons.h"
#include "app/ToolBarBox.h"
#include "chrome/OpeningBanner.h"
#include "dbcontrols/DBEdit.h"
#include "dbcontrols/DBNavigator.h"
#include "dbcontrols/DataSource.h"
#include "dbcontrols/UserAction.h"
#include "documents/DocumentPage.h"
#include "platform/Connectivity.h"
#include "platform/Prompts.h"
#include "records/Photographs.h"
#include "records/RecordPages.h"
#include "store/AppPaths.h"
#include "store/DataError.h"
#include "store/DataSet.h"
#include "store/Database.h"
#include "store/DatabaseKey.h"
#include "store/ErrMsg.h"
#include "store/PasswordHash.h"
#include "store/Schema.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace hl {

namespace {

using Button = navigator::Button;

constexpr int kClientWidth = 784;
constexpr int kClientHeight = 572;
constexpr int kToolPanelTop = 3;
constexpr int kToolPanelHeight = 70;
const QColor kBackground(0xE9, 0xF1, 0xFA);
const QString kInitialPasswordMessage = QStringLiteral("The initial password is: 7351928046");
const QString kSearchHost = QStringLiteral("www.google.com");

QLabel* makeLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    return label;
}

} // namespace

TfrmMain::TfrmMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Hearthledger 2.5"));
    setFixedSize(kClientWidth, kClientHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);

    ADOTable2 = new DataSet(nullptr, QStringLiteral("People"), schema::people(), this);
    ADOTable6 = new DataSet(nullptr, QStringLiteral("A"), {}, this);
    ADOTable1 = new DataSet(nullptr, QStringLiteral("Household Inventory"),
                            schema::householdInventory(), this);
    ADOTable3 = new DataSet(nullptr, QStringLiteral("Diary"), schema::diary(), this);
    ADOTable4 = new DataSet(nullptr, QStringLiteral("Privacy"), schema::privacy(), this);
    ADOTable5 = new DataSet(nullptr, QStringLiteral("Help"), {}, this);
    DataSource1 = new DataSource(ADOTable1, this);
    DataSource2 = new DataSource(ADOTable2, this);
    DataSource3 = new DataSource(ADOTable3, this);
    DataSource4 = new DataSource(ADOTable4, this);
    DataSource5 = new DataSource(ADOTable5, this);
    DataSource6 = new DataSource(ADOTable6, this);

    connectionTest = [] { return isOnline(kSearchHost); };

    buildTabs();
    buildToolPanel();
    buildPasswordBoxes();
    buildRecordBooks();

    pCalendar = new QWidget(this);
    pCalendar->setObjectName(QStringLiteral("pCalendar"));
    pCalendar->hide();

    Panel40 = new OpeningBanner(this);
    Panel40->raise();
    FormResize();
}

TfrmMain::~TfrmMain() {
    FormDestroy();
}

// ---------------------------------------------------------------------------------------------
// Building the window

DBNavigator* TfrmMain::makeNavigator(DataSource* source, const QString& name) {
    auto* navigator = new DBNavigator(source);
    navigator->setObjectName(name);
    return navigator;
}

QWidget* TfrmMain::buildBottomBar(QWidget* page, DBNavigator* navigator, QLineEdit* countBox,
                                  const QString& caption, QLabel** label) {
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* content = new QWidget(page);
    content->setObjectName(page->objectName() + QStringLiteral("Content"));
    column->addWidget(content, 1);

    auto* bar = new QWidget(page);
    bar->setObjectName(page->objectName() + QStringLiteral("BottomBar"));
    bar->setFixedHeight(41);
    column->addWidget(bar);

    navigator->setParent(bar);
    navigator->adjustSize();
    navigator->move(10, 8);
    countBox->setParent(bar);
    // Typing into a count box is allowed but never read back.
    countBox->setFixedWidth(41);
    countBox->setAccessibleName(caption);
    countBox->move(navigator->width() + 20, 2);
    auto* text = makeLabel(caption, bar);
    text->setObjectName(countBox->objectName() + QStringLiteral("Caption"));
    QFont small = text->font();
    small.setPixelSize(10);
    text->setFont(small);
    text->move(countBox->x(), 25);
    text->adjustSize();
    if (label)
        *label = text;
    return bar;
}

void TfrmMain::buildTabs() {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // All seven tabs fit the window's width, without scroll arrows.
    PageControl1->setUsesScrollButtons(false);
    QFont tabFont = PageControl1->tabBar()->font();
    tabFont.setPixelSize(11);
    PageControl1->tabBar()->setFont(tabFont);
    PageControl1->setIconSize(QSize(14, 14));
    PageControl1->setGeometry(0, kToolPanelTop + kToolPanelHeight, kClientWidth,
                              kClientHeight - kToolPanelTop - kToolPanelHeight);

    const auto page = [this](QWidget*& sheet, const QString& name) {
        sheet = new QWidget;
        sheet->setObjectName(name);
        sheet->setAutoFillBackground(true);
        QPalette palette = sheet->palette();
        palette.setColor(QPalette::Window, kBackground);
        sheet->setPalette(palette);
        return sheet;
    };
    const auto countBox = [this](const QString& name) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        return box;
    };

    DBNavigator1 = makeNavigator(DataSource2, QStringLiteral("DBNavigator1"));
    DBNavigator6 = makeNavigator(DataSource6, QStringLiteral("DBNavigator6"));
    DBNavigator2 = makeNavigator(DataSource1, QStringLiteral("DBNavigator2"));
    DBNavigator4 = makeNavigator(DataSource3, QStringLiteral("DBNavigator4"));
    DBNavigator3 = makeNavigator(DataSource4, QStringLiteral("DBNavigator3"));
    DBNavigator7 = makeNavigator(DataSource5, QStringLiteral("DBNavigator7"));
    DBNavigator7->setVisibleButtons({Button::First, Button::Prior, Button::Next, Button::Last});
    Edit1 = countBox(QStringLiteral("Edit1"));
    Edit6 = countBox(QStringLiteral("Edit6"));
    Edit3 = countBox(QStringLiteral("Edit3"));
    Edit5 = countBox(QStringLiteral("Edit5"));
    Edit4 = countBox(QStringLiteral("Edit4"));

    const QString records = QStringLiteral("Number of Records");
    buildBottomBar(page(tsPeople, QStringLiteral("tsPeople")), DBNavigator1, Edit1, records,
                   &Label30);
    Label30->setObjectName(QStringLiteral("Label30"));
    QWidget* docBar =
        buildBottomBar(page(tsDoc, QStringLiteral("tsDoc")), DBNavigator6, Edit6, records);
    documentPage =
        new DocumentPage(tsDoc->findChild<QWidget*>(QStringLiteral("tsDocContent")), docBar,
                         {DataSource6, DBNavigator6, &OpenDialog1, &TempFileName,
                          [this](Button button) { DBNavigator6Click(button); }},
                         this);
    buildBottomBar(page(tsHousehold, QStringLiteral("tsHousehold")), DBNavigator2, Edit3, records);
    QWidget* diaryBar = buildBottomBar(page(tsDiary, QStringLiteral("tsDiary")), DBNavigator4,
                                       Edit5, QStringLiteral("Number of Pages"));
    QWidget* privacyBar =
        buildBottomBar(page(tsPrivacy, QStringLiteral("tsPrivacy")), DBNavigator3, Edit4, records);
    page(tsGoogle, QStringLiteral("tsGoogle"));
    page(tsHelp, QStringLiteral("tsHelp"));
    auto* helpColumn = new QVBoxLayout(tsHelp);
    helpColumn->addStretch();
    helpColumn->addWidget(DBNavigator7, 0, Qt::AlignLeft);

    AdvGlowButton6 = new QPushButton(QStringLiteral("Change Password"), diaryBar);
    AdvGlowButton6->setObjectName(QStringLiteral("AdvGlowButton6"));
    AdvGlowButton6->setGeometry(560, 8, 120, 25);
    btnPassword = new QPushButton(QStringLiteral("Change Password"), privacyBar);
    btnPassword->setObjectName(QStringLiteral("btnPassword"));
    btnPassword->setGeometry(560, 8, 120, 25);
    connect(AdvGlowButton6, &QPushButton::clicked, this,
            [this] { runUserAction([this] { btnPasswordClick(); }); });
    connect(btnPassword, &QPushButton::clicked, this,
            [this] { runUserAction([this] { btnPasswordClick(); }); });

    PageControl1->addTab(tsPeople, tabIcon(PicturePerson), QStringLiteral(" People "));
    PageControl1->addTab(tsDoc, tabIcon(PictureSigma), QStringLiteral(" Document Manager "));
    PageControl1->addTab(tsHousehold, tabIcon(PictureHouse), QStringLiteral(" Household Items "));
    PageControl1->addTab(tsDiary, tabIcon(PicturePaperClip), QStringLiteral(" Diary "));
    PageControl1->addTab(tsPrivacy, tabIcon(PictureClosedPadlock), QStringLiteral(" Privacy "));
    PageControl1->addTab(tsGoogle, tabIcon(PictureMagnifier), QStringLiteral("Google Search"));
    PageControl1->addTab(tsHelp, tabIcon(PictureInfo), QStringLiteral(" Program Info "));
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (!quietTabChange_)
            runUserAction([this] { PageControl1Change(); });
    });

    const auto wire = [this](DBNavigator* navigator, void (TfrmMain::*handler)(Button)) {
        connect(navigator, &DBNavigator::clicked, this, [this, handler](Button button) {
            runUserAction([&] { (this->*handler)(button); });
        });
    };
    wire(DBNavigator1, &TfrmMain::DBNavigator1Click);
    wire(DBNavigator6, &TfrmMain::DBNavigator6Click);
    wire(DBNavigator2, &TfrmMain::DBNavigator2Click);
    wire(DBNavigator4, &TfrmMain::DBNavigator4Click);
    wire(DBNavigator3, &TfrmMain::DBNavigator3Click);
    wire(DBNavigator7, &TfrmMain::DBNavigator4Click);

    DBEdit28 = new DBEdit(DataSource3, QStringLiteral("Password"), tsDiary);
    DBEdit28->setObjectName(QStringLiteral("DBEdit28"));
    DBEdit28->hide();
}

void TfrmMain::buildToolPanel() {
    bsSkinToolBarEx1 = new QFrame(this);
    bsSkinToolBarEx1->setObjectName(QStringLiteral("bsSkinToolBarEx1"));
    bsSkinToolBarEx1->setGeometry(0, kToolPanelTop, kClientWidth, kToolPanelHeight);
    auto* dock = new QFrame(this);
    dock->setObjectName(QStringLiteral("AdvDockPanel3"));
    dock->setFrameShape(QFrame::HLine);
    dock->setGeometry(0, 0, kClientWidth, kToolPanelTop);

    QWidget* panel = bsSkinToolBarEx1;
    AdvToolBar3 = new ToolBarBox(QStringLiteral("AdvToolBar3"), QStringLiteral("Format"), 2, panel);
    cmbFontSize = new QComboBox(AdvToolBar3);
    cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    cmbFontSize->setEditable(true);
    cmbFontSize->setToolTip(QStringLiteral("Set font size"));
    cmbFontSize->setAccessibleName(QStringLiteral("Set font size"));
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        cmbFontSize->addItem(QString::number(size));
    cmbFontSize->setFixedWidth(48);
    cmbFont = new QComboBox(AdvToolBar3);
    cmbFont->setObjectName(QStringLiteral("cmbFont"));
    cmbFont->setToolTip(QStringLiteral("Font Picker"));
    cmbFont->setAccessibleName(QStringLiteral("Font Picker"));
    cmbFont->setFixedWidth(130);
    AdvToolBar3->addWidget(cmbFontSize, 0);
    AdvToolBar3->addWidget(cmbFont, 0);
    AdvToolBar3->addButton(QStringLiteral("Bold"), QStringLiteral("Bold"), QStringLiteral("B"), 1,
                           true);
    AdvToolBar3->addButton(QStringLiteral("Italic"), QStringLiteral("Italic"), QStringLiteral("I"),
                           1, true);
    AdvToolBar3->addButton(QStringLiteral("Underline"), QStringLiteral("Underline"),
                           QStringLiteral("U"), 1, true);
    AdvToolBar3->addButton(QStringLiteral("ColorSelector1"), QStringLiteral("Font Color"),
                           QStringLiteral("A"), 1);
    AdvToolBar3->addButton(QStringLiteral("ColorSelector2"), QStringLiteral("Font Background"),
                           QStringLiteral("ab"), 1);
    AdvToolBar3->addButton(QStringLiteral("CharacterSelector1"),
                           QStringLiteral("Special Characters"), QStringLiteral("\u03A9"), 1);

    AdvToolBar9 =
        new ToolBarBox(QStringLiteral("AdvToolBar9"), QStringLiteral("Alignment"), 2, panel);
    AdvToolBar9->addButton(QStringLiteral("btnLeft"), QStringLiteral("Left"),
                           QStringLiteral("\u2261"), 0);
    AdvToolBar9->addButton(QStringLiteral("btnCenter"), QStringLiteral("Center"),
                           QStringLiteral("\u2630"), 0);
    AdvToolBar9->addButton(QStringLiteral("btnRight"), QStringLiteral("Right"),
                           QStringLiteral("\u2263"), 0);
    AdvToolBar9->addButton(QStringLiteral("btnJustify"), QStringLiteral("Justify"),
                           QStringLiteral("\u2637"), 0);
    AdvToolBar9->addButton(QStringLiteral("IndentInc"), QStringLiteral("Indent Increment"),
                           QStringLiteral("\u21E5"), 1);
    AdvToolBar9->addButton(QStringLiteral("IndentDec"), QStringLiteral("Indent Decrement"),
                           QStringLiteral("\u21E4"), 1);
    AdvToolBar9->addButton(QStringLiteral("FontGrow"), QStringLiteral("Font Grow"),
                           QStringLiteral("A+"), 1);
    AdvToolBar9->addButton(QStringLiteral("FontShrink"), QStringLiteral("Font Shrink"),
                           QStringLiteral("A-"), 1);

    AdvToolBar4 = new ToolBarBox(QStringLiteral("AdvToolBar4"), QStringLiteral("Edit"), 2, panel);
    AdvToolBar4->addButton(QStringLiteral("Undo"), QStringLiteral("Undo"), QStringLiteral("\u21B6"),
                           0);
    AdvToolBar4->addButton(QStringLiteral("New"), QStringLiteral("New"), QStringLiteral("\u271A"),
                           0);
    AdvToolBar4->addButton(QStringLiteral("Redo"), QStringLiteral("Redo"), QStringLiteral("\u21B7"),
                           0);
    AdvToolBar4->addButton(QStringLiteral("Export"), QStringLiteral("Export"),
                           QStringLiteral("\u21EA"), 0);
    AdvToolBar4->addButton(QStringLiteral("SelectAll"), QStringLiteral("Select All"),
                           QStringLiteral("\u25FB"), 1);
    AdvToolBar4->addButton(QStringLiteral("QuickPrint"), QStringLiteral("Print"),
                           QStringLiteral("\u25A4"), 1);
    AdvToolBar4->addButton(QStringLiteral("Find"), QStringLiteral("Find"), QStringLiteral("\u25CE"),
                           1);
    AdvToolBar4->addButton(QStringLiteral("Replace"), QStringLiteral("Replace"),
                           QStringLiteral("\u21C4"), 1);

    AdvToolBar2 =
        new ToolBarBox(QStringLiteral("AdvToolBar2"), QStringLiteral("Clipboard"), 2, panel);
    AdvToolBar2->addButton(QStringLiteral("Paste"), QStringLiteral("Paste"),
                           QStringLiteral("\u25EB"), 0);
    AdvToolBar2->addButton(QStringLiteral("Copy"), QStringLiteral("Copy"), QStringLiteral("\u2750"),
                           1);
    AdvToolBar2->addButton(QStringLiteral("Cut"), QStringLiteral("Cut"), QStringLiteral("\u2702"),
                           1);

    AdvToolBar6 = new ToolBarBox(QStringLiteral("AdvToolBar6"), QStringLiteral("Insert"), 2, panel);
    AdvToolBar6->addButton(QStringLiteral("InsertImage"), QStringLiteral("Insert Picture"),
                           QStringLiteral("\u25A3"), 0);
    AdvToolBar6->addButton(QStringLiteral("InsertDate"), QStringLiteral("Insert Date"),
                           QStringLiteral("\u2637"), 0);
    AdvToolBar6->addButton(QStringLiteral("InsertTable"), QStringLiteral("Insert Table"),
                           QStringLiteral("\u25A6"), 0);
    AdvToolBar6->addButton(QStringLiteral("InsertFile"), QStringLiteral("Insert File"),
                           QStringLiteral("\u25F3"), 0);
    AdvToolBar6->addButton(QStringLiteral("InsertLine"), QStringLiteral("Insert Horizontal Line"),
                           QStringLiteral("\u2015"), 0);
    AdvToolBar6->addButton(QStringLiteral("PasteSpecial"), QStringLiteral("Paste Special"),
                           QStringLiteral("\u25EB"), 1);
    AdvToolBar6->addButton(QStringLiteral("AdvToolBarButton1"), QString(), QString(), 1)
        ->setFixedWidth(15);
    AdvToolBar6->addButton(QStringLiteral("InsertSymbol"), QStringLiteral("Insert Symbol"),
                           QStringLiteral("\u03A9"), 1);
    AdvToolBar6->addButton(QStringLiteral("PageBreak"), QStringLiteral("Page Break"),
                           QStringLiteral("\u00B6"), 1);

    AdvToolBar1 = new ToolBarBox(QStringLiteral("AdvToolBar1"), QString(), 1, panel);
    QToolButton* search = AdvToolBar1->addButton(
        QStringLiteral("ToolBtnSearch"), QStringLiteral("Search"), QStringLiteral("Search"));
    search->setFixedWidth(48);
    ToolBarSeparator =
        AdvToolBar1->addButton(QStringLiteral("ToolBarSeparator"), QString(), QString());
    ToolBarSeparator->setEnabled(false);
    AdvToolBar1->addButton(QStringLiteral("PrintBtn"), QStringLiteral("Print"),
                           QStringLiteral("\u25A4"));

    AdvToolBar5 = new ToolBarBox(QStringLiteral("AdvToolBar5"), QString(), 1, panel);
    SmoothButton1 =
        AdvToolBar5->addButton(QStringLiteral("SmoothButton1"),
                               QStringLiteral("Drop Down Calendar"), QStringLiteral("Date"));
    SmoothButton1->setFixedWidth(90);

    setEditingToolBarsEnabled(false);
    AdvToolBar1->setEnabled(true);
    SmoothButton1->setEnabled(false);
}

void TfrmMain::buildPasswordBoxes() {
    Password = new QGroupBox(QStringLiteral("Hearthledger - Personal Data"), this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->resize(185, 73);
    txtPassword = new QLineEdit(Password);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setAccessibleName(QStringLiteral("Enter password:"));
    txtPassword->setGeometry(8, 20, 120, 22);
    auto* enter = makeLabel(QStringLiteral("Enter password:"), Password);
    enter->move(8, 46);
    OKpassword = new QPushButton(QStringLiteral("OK"), Password);
    OKpassword->setObjectName(QStringLiteral("OKpassword"));
    OKpassword->setGeometry(134, 20, 44, 22);
    Password->hide();
    connect(OKpassword, &QPushButton::clicked, this,
            [this] { runUserAction([this] { OKpasswordClick(); }); });
    // Enter in the entry is taken for the OK button and typed no further.
    connect(txtPassword, &QLineEdit::returnPressed, this,
            [this] { runUserAction([this] { OKpasswordClick(); }); });

    ChangePassword = new QGroupBox(QStringLiteral("Change Password"), this);
    ChangePassword->setObjectName(QStringLiteral("ChangePassword"));
    ChangePassword->resize(289, 121);
    txtChange1 = new QLineEdit(ChangePassword);
    txtChange1->setObjectName(QStringLiteral("txtChange1"));
    txtChange1->setAccessibleName(QStringLiteral("Enter new password:"));
    txtChange1->setGeometry(8, 20, 200, 22);
    makeLabel(QStringLiteral("Enter new password:"), ChangePassword)->move(8, 44);
    txtChange2 = new QLineEdit(ChangePassword);
    txtChange2->setObjectName(QStringLiteral("txtChange2"));
    txtChange2->setEchoMode(QLineEdit::Password);
    txtChange2->setAccessibleName(QStringLiteral("Enter new password again:"));
    txtChange2->setGeometry(8, 64, 200, 22);
    makeLabel(QStringLiteral("Enter new password again:"), ChangePassword)->move(8, 88);
    btnChange = new QPushButton(QStringLiteral("OK"), ChangePassword);
    btnChange->setObjectName(QStringLiteral("btnChange"));
    btnChange->setDefault(true);
    btnChange->setGeometry(220, 64, 60, 22);
    ChangePassword->hide();
    const auto change = [this] { runUserAction([this] { btnChangeClick(); }); };
    connect(btnChange, &QPushButton::clicked, this, change);
    connect(txtChange1, &QLineEdit::returnPressed, this, change);
    connect(txtChange2, &QLineEdit::returnPressed, this, change);
}

// ---------------------------------------------------------------------------------------------
// Start-up and shutdown

bool TfrmMain::FormCreate() {
    if (!instanceLock_.tryAcquire()) {
        Prompts::current().message(QStringLiteral("This program is already running."));
        return false;
    }
    try {
        ADOConnection1 = Database::open(databasePath(), databasePassword(settingsPath()));
    } catch (const DataError& e) {
        Prompts::current().message(e.text());
        TfError help;
        help.exec();
        return false;
    }
    for (DataSet* set : dataSetsInOrder())
        set->setDatabase(ADOConnection1.get());

    // A failure of a later step skips the rest of the start-up steps; the window still opens.
    runUserAction([this] {
        QStringList fonts = QFontDatabase::families();
        fonts.append(QStringLiteral("Default"));
        std::sort(fonts.begin(), fonts.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        cmbFont->addItems(fonts);
        prepareBanner();
    });
    return true;
}

void TfrmMain::prepareBanner() {
    animationCopy_ = animationCopyPath();
    writeAnimationCopy(animationCopy_);
    Panel40->load(animationCopy_);
}

void TfrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        runUserAction([this] { FormShow(); });
        // The first activation follows the showing at once, also where no window manager
        // activates the window.
        runUserAction([this] { FormActivate(); });
    }
}

void TfrmMain::FormShow() {
    if (const QScreen* screen = this->screen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

bool TfrmMain::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        runUserAction([this] { FormActivate(); });
    return QWidget::event(event);
}

QList<DataSet*> TfrmMain::dataSetsInOrder() const {
    return {ADOTable1, ADOTable2, ADOTable3, ADOTable4, ADOTable5, ADOTable6};
}

void TfrmMain::openDataSets() {
    for (DataSet* set : dataSetsInOrder()) {
        if (!set->isActive() && set->database())
            set->open();
    }
}

void TfrmMain::FormActivate() {
    openDataSets();
    DBNavigator1Click(Button::Refresh);
    DBNavigator2Click(Button::Refresh);
    DBNavigator3Click(Button::Refresh);
    DBNavigator6Click(Button::Refresh);
}

bool TfrmMain::FormCloseQuery() {
    return Prompts::current().question(QStringLiteral("Are you sure to Exit Hearthledger?"));
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery() && FormClose())
        event->accept();
    else
        event->ignore();
}

void TfrmMain::postPendingEdits() {
    for (DataSet* set : dataSetsInOrder()) {
        if (set->isActive())
            set->checkBrowseMode();
    }
}

bool TfrmMain::FormClose() {
    // An edit the user has not posted is saved, not thrown away; if it cannot be saved the
    // window stays open so that nothing typed is lost.
    try {
        postPendingEdits();
    } catch (const DataError& e) {
        Prompts::current().error(e.text());
        return false;
    }
    if (!animationCopy_.isEmpty())
        deleteFile(animationCopy_);
    closeDataSets();
    deleteFile(TempFileName);
    return true;
}

void TfrmMain::FormDestroy() {
    closeDataSets();
    deleteFile(TempFileName);
}

void TfrmMain::closeDataSets() {
    for (DataSet* set : dataSetsInOrder())
        set->close();
}

void TfrmMain::deleteFile(const QString& path) {
    if (!path.isEmpty() && QFile::exists(path))
        QFile::remove(path);
}

// ---------------------------------------------------------------------------------------------
// Tabs and layout

void TfrmMain::selectPageQuietly(int index) {
    quietTabChange_ = true;
    PageControl1->setCurrentIndex(index);
    quietTabChange_ = false;
}

void TfrmMain::setEditingToolBarsEnabled(bool enabled) {
    for (ToolBarBox* bar : {AdvToolBar3, AdvToolBar9, AdvToolBar4, AdvToolBar2, AdvToolBar6})
        bar->setEnabled(enabled);
}

void TfrmMain::setPrivacyPicture(int picture) {
    privacyPicture_ = picture;
    PageControl1->setTabIcon(Privacy, tabIcon(static_cast<TabPicture>(picture)));
}

QString TfrmMain::storedPassword() {
    return ADOTable3->isActive() && !ADOTable3->isEmpty()
               ? ADOTable3->fieldByName(QStringLiteral("Password")).asString()
               : QString();
}

void TfrmMain::PageControl1Change() {
    const int i = PageControl1->currentIndex();
    switch (i) {
    case People:
        DBNavigator1->press(Button::Refresh);
        break;
    case Documents:
        DBNavigator6->press(Button::Refresh);
        break;
    case Household:
        DBNavigator2->press(Button::Refresh);
        break;
    case Diary:
    case Privacy:
        lockPage(i);
        return;
    case GoogleSearch:
        if (!connectionTest()) {
            Prompts::current().message(
                QStringLiteral("There is no internet connection for this option to work!"));
            selectPageQuietly(People);
        }
        break;
    default:
        break;
    }
    setEditingToolBarsEnabled(false);
    AdvToolBar1->setEnabled(true);
    Password->hide();
    setPrivacyPicture(PictureClosedPadlock);
    SmoothButton1->setEnabled(false);
    pCalendar->hide();
}

void TfrmMain::lockPage(int index) {
    DBNavigator4->press(Button::First);
    PageControl1->widget(index)->hide();
    if (verifyPassword(storedPassword(), QLatin1String(kInitialPersonalPassword)))
        Prompts::current().message(kInitialPasswordMessage);
    Password->show();
    Password->raise();
    CenterInClient(Password, this);
    txtPassword->clear();
    txtPassword->setFocus();
    if (index == Diary) {
        DBNavigator4->press(Button::Refresh);
        SmoothButton1->setEnabled(true);
        setEditingToolBarsEnabled(true);
        AdvToolBar1->setEnabled(false);
    } else {
        DBNavigator3->press(Button::Refresh);
        pCalendar->hide();
    }
}

void TfrmMain::OKpasswordClick() {
    DBNavigator4->press(Button::First);
    if (!verifyPassword(storedPassword(), txtPassword->text())) {
        Prompts::current().message(QStringLiteral("Wrong password ....."));
        return;
    }
    const int i = PageControl1->currentIndex();
    Password->hide();
    if (i == Diary) {
        tsDiary->show();
        pCalendar->show();
        if (auto* editor = tsDiary->findChild<QWidget*>(QStringLiteral("DBRichEdit1")))
            editor->setFocus();
    } else if (i == Privacy) {
        tsPrivacy->show();
        setPrivacyPicture(PictureOpenPadlock);
        if (auto* securityType = tsPrivacy->findChild<QWidget*>(QStringLiteral("DBEdit30")))
            securityType->setFocus();
    }
}

void TfrmMain::btnPasswordClick() {
    txtChange1->clear();
    txtChange2->clear();
    ChangePassword->show();
    ChangePassword->raise();
    CenterInClient(ChangePassword, this);
    txtChange1->setFocus();
}

void TfrmMain::btnChangeClick() {
    const Bookmark place = ADOTable3->bookmark();
    if (txtChange1->text().isEmpty()) {
        Prompts::current().message(QStringLiteral("Password cannot be blank"));
        return;
    }
    if (txtChange1->text() != txtChange2->text()) {
        Prompts::current().message(QStringLiteral("Typo... They do not match."));
        return;
    }
    DBNavigator4->press(Button::First);
    ADOTable3->edit();
    // Only a salted hash of the password is ever stored.
    ADOTable3->fieldByName(QStringLiteral("Password"))
        .setAsString(hashPassword(txtChange1->text()));
    DBNavigator4->press(Button::Post);
    ADOTable3->gotoBookmark(place);
    ChangePassword->hide();
}

void TfrmMain::CenterInClient(QWidget* Obj, QWidget* ObjRef) {
    // Integer division truncating toward zero, as for the clamped figures below.
    int left = ObjRef->width() / 2 - Obj->width() / 2;
    int top = ObjRef->height() / 2 - Obj->height() / 2;
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    Obj->move(left, top);
}

void TfrmMain::ShowRecordCount() {
    const QList<QPair<DataSet*, QLineEdit*>> boxes = {{ADOTable2, Edit1},
                                                      {ADOTable6, Edit6},
                                                      {ADOTable1, Edit3},
                                                      {ADOTable3, Edit5},
                                                      {ADOTable4, Edit4}};
    const int i = PageControl1->currentIndex();
    if (i >= 0 && i < boxes.size())
        boxes[i].second->setText(QString::number(boxes[i].first->recordCount()));
}

void TfrmMain::DBNavigator1Click(Button button) {
    if (button == Button::Refresh)
        ShowRecordCount();
}

void TfrmMain::DBNavigator2Click(Button button) {
    if (button == Button::Refresh)
        ShowRecordCount();
}

void TfrmMain::DBNavigator3Click(Button button) {
    if (button == Button::Refresh)
        ShowRecordCount();
}

void TfrmMain::DBNavigator4Click(Button button) {
    if (button == Button::Refresh)
        ShowRecordCount();
}

void TfrmMain::DBNavigator6Click(Button button) {
    if (button == Button::Refresh)
        ShowRecordCount();
}

// ---------------------------------------------------------------------------------------------
// Record books

void TfrmMain::buildRecordBooks() {
    const auto part = [](QWidget* sheet, const char* name) {
        return sheet->findChild<QWidget*>(sheet->objectName() + QLatin1String(name),
                                          Qt::FindDirectChildrenOnly);
    };
    records::RecordPage people = records::buildPeoplePage(part(tsPeople, "Content"),
                                                          part(tsPeople, "BottomBar"), DataSource2);
    records::RecordPage household = records::buildHouseholdPage(
        part(tsHousehold, "Content"), part(tsHousehold, "BottomBar"), DataSource1);
    records::RecordPage privacy = records::buildPrivacyPage(
        part(tsPrivacy, "Content"), part(tsPrivacy, "BottomBar"), DataSource4, btnPassword);
    DBGrid2 = people.grid;
    PeopleImage1 = people.photograph;
    AddImage = people.addPicture;
    LookUp = people.search;
    DBGrid1 = household.grid;
    ItemImage1 = household.photograph;
    AdvGlowButton3 = household.addPicture;
    AdvGlowButton1 = household.search;
    DBGrid3 = privacy.grid;
    PrivateImage1 = privacy.photograph;
    AdvGlowButton5 = privacy.addPicture;
    AdvGlowButton4 = privacy.search;

    const auto wire = [this](QAbstractButton* button, void (TfrmMain::*handler)()) {
        connect(button, &QAbstractButton::clicked, this,
                [this, handler] { runUserAction([&] { (this->*handler)(); }); });
    };
    for (QPushButton* button : {AddImage, AdvGlowButton3, AdvGlowButton5})
        wire(button, &TfrmMain::AddImageClick);
    for (QPushButton* button :
         {LookUp, AdvGlowButton1, AdvGlowButton4, documentPage->AdvGlowButton2})
        wire(button, &TfrmMain::LookUpClick);
    wire(AdvToolBar1->findChild<QToolButton*>(QStringLiteral("ToolBtnSearch")),
         &TfrmMain::ToolBtnSearchClick);
}

void TfrmMain::LookUpClick() {
    ToolBtnSearchClick();
}

std::pair<DataSet*, records::Book> TfrmMain::searchTarget() const {
    switch (PageControl1->currentIndex()) {
    case People:
        return {ADOTable2, records::Book::People};
    case Documents:
        return {ADOTable6, records::Book::Documents};
    case Household:
        return {ADOTable1, records::Book::Household};
    case Privacy:
        // Privacy records stay private until the password has been given.
        if (!tsPrivacy->isHidden())
            return {ADOTable4, records::Book::Privacy};
        break;
    default:
        break;
    }
    return {nullptr, records::Book::People};
}

void TfrmMain::ToolBtnSearchClick() {
    DataSet* table = searchTarget().first;
    SearchMeClick();
    if (table)
        table->refresh();
}

void TfrmMain::SearchMeClick() {
    const QString keyword = records::askKeyword();
    const auto [table, book] = searchTarget();
    if (table)
        records::searchKeyword(*table, book, keyword);
}

void TfrmMain::AddImageClick() {
    OpenDialog1.title = records::kPictureDialogTitle;
    OpenDialog1.filter = records::kPictureFilter;
    if (!OpenDialog1.execute())
        return;
    const QList<QPair<DataSet*, DBImage*>> books = {{ADOTable2, PeopleImage1},
                                                    {nullptr, nullptr},
                                                    {ADOTable1, ItemImage1},
                                                    {nullptr, nullptr},
                                                    {ADOTable4, PrivateImage1}};
    const int i = PageControl1->currentIndex();
    if (i < 0 || i >= books.size() || !books[i].first)
        return;
    TempFileName = QDir(programFolder()).filePath(QStringLiteral("Pic.bmp"));
    records::addPhotograph(*books[i].first, *books[i].second, OpenDialog1.fileName, TempFileName);
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void TfrmMain::FormResize() {
    DBNavigator1->move(10, DBNavigator1->y());
    Edit1->move(DBNavigator1->width() + 20, Edit1->y());
    Label30->move(Edit1->x(), Label30->y());
    // The search bar and the calendar bar share one column, one above the other.
    const auto place = [](QWidget* bar, int left, int top, int width) {
        const bool halfHeight = bar->objectName() == QLatin1String("AdvToolBar1") ||
                                bar->objectName() == QLatin1String("AdvToolBar5");
        bar->setGeometry(left, top, width, halfHeight ? 33 : kToolPanelHeight - 1);
    };
    place(AdvToolBar1, 675, 0, 110);
    ToolBarSeparator->setFixedWidth(40);
    place(AdvToolBar3, 0, 0, 195);
    place(AdvToolBar9, 200, 0, 125);
    place(AdvToolBar4, 330, 0, 120);
    place(AdvToolBar2, 455, 0, 80);
    place(AdvToolBar5, 675, 35, 110);
    place(AdvToolBar6, 540, 0, 130);
    pCalendar->move(505, 130);
    Panel40->setGeometry(100, 150, 460, 190);
}

} // namespace hl
