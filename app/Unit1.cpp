#include "app/Unit1.h"

#include "app/MainWindowForm.h"

#include "app/CenterInClient.h"
#include "app/PersonalLock.h"
#include "app/TabIcons.h"
#include "app/ToolBarBox.h"
#include "app/ToolPanel.h"
#include "calendar/CalendarPanel.h"
#include "calendar/DiaryCalendar.h"
#include "calendar/MonthCalendar.h"
#include "chrome/OpeningBanner.h"
#include "chrome/WindowFrame.h"
#include "dbcontrols/BottomBar.h"
#include "dbcontrols/DBEdit.h"
#include "dbcontrols/DBNavigator.h"
#include "dbcontrols/DataSource.h"
#include "dbcontrols/UserAction.h"
#include "diary/DiaryBook.h"
#include "diary/commands/ClipboardCommands.h"
#include "diary/commands/EditorCommands.h"
#include "diary/commands/FormatBar.h"
#include "diary/page/DBRichEdit.h"
#include "diary/page/DiaryPage.h"
#include "diary/page/ProgramInfoPage.h"
#include "documents/DocumentPage.h"
#include "hotkeys/HotKeyPage.h"
#include "platform/Connectivity.h"
#include "platform/FontFamilies.h"
#include "platform/GlobalKeys.h"
#include "platform/PrimarySelection.h"
#include "platform/Prompts.h"
#include "printing/Printing.h"
#include "records/RecordBook.h"
#include "store/AppPaths.h"
#include "store/DataError.h"
#include "store/DataSet.h"
#include "store/DataSetGroup.h"
#include "store/Database.h"
#include "store/DatabaseKey.h"
#include "store/ErrMsg.h"
#include "store/Schema.h"
#include "websearch/GoogleSearchPage.h"
#include "websearch/SearchAddress.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSessionManager>
#include <QTabWidget>
#include <QToolButton>

namespace hl {

using namespace form;

TfrmMain::TfrmMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Hearthledger 2.5"));
    clientArea = new QWidget(this);
    clientArea->setObjectName(QStringLiteral("clientArea"));
    clientArea->setFixedSize(kClientWidth, kClientHeight);
    clientArea->setAutoFillBackground(true);
    QPalette palette = clientArea->palette();
    palette.setColor(QPalette::Window, kBackground);
    clientArea->setPalette(palette);
    windowFrame = new WindowFrame(this, clientArea);

    ADOTable2 = new DataSet(nullptr, QStringLiteral("People"), schema::people(), this);
    ADOTable6 = new DataSet(nullptr, QStringLiteral("A"), {}, this);
    ADOTable1 = new DataSet(nullptr, QStringLiteral("Household Inventory"),
                            schema::householdInventory(), this);
    ADOTable3 = new DataSet(nullptr, QStringLiteral("Diary"), schema::diary(), this);
    diary::applyTableRules(*ADOTable3);
    ADOTable4 = new DataSet(nullptr, QStringLiteral("Privacy"), schema::privacy(), this);
    ADOTable5 = new DataSet(nullptr, QStringLiteral("Help"), {}, this);
    DataSource1 = new DataSource(ADOTable1, this);
    DataSource2 = new DataSource(ADOTable2, this);
    DataSource3 = new DataSource(ADOTable3, this);
    DataSource4 = new DataSource(ADOTable4, this);
    DataSource5 = new DataSource(ADOTable5, this);
    DataSource6 = new DataSource(ADOTable6, this);
    dataSets_ = std::make_unique<DataSetGroup>(
        QList<DataSet*>{ADOTable1, ADOTable2, ADOTable3, ADOTable4, ADOTable5, ADOTable6});

    buildTabs();
    buildToolPanel();
    buildPersonalLock();
    buildRecordBooks();
    // Privacy records show nothing, to anyone or anything, until the password is given.
    DataSource4->setConcealed(true);
    buildPrinting();
    buildPrintMenu();
    buildEditorCommands();
    buildHotKeys();

    diaryCalendar =
        new DiaryCalendar(clientArea, SmoothButton1, pageContext(DataSource3, DBNavigator4), this);
    pCalendar = diaryCalendar->pCalendar;
    MonthCalendar1 = diaryCalendar->MonthCalendar1;
    connect(diaryCalendar, &DiaryCalendar::daySelected, this,
            [this](QDate day) { runUserAction([&] { MonthCalendar1DaySelect(day); }); });

    Panel40 = new OpeningBanner(clientArea);
    Panel40->raise();
    FormResize();

    // Edits not yet posted are saved however the run ends: the desktop session ending, or the
    // application quitting by any other road than the close button.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TfrmMain::saveForSessionEnd);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        for (const QString& text : dataSets_->postPendingEdits())
            qWarning("Hearthledger: an edit could not be saved: %s", qUtf8Printable(text));
    });
}

TfrmMain::~TfrmMain() {
    // The command set follows the focus, which moves while the widgets go: it goes first.
    delete clipboardCommands;
    delete formatBar;
    delete editorCommands;
    FormDestroy();
}

// ---------------------------------------------------------------------------------------------
// The global hot keys

void TfrmMain::Changes1Click() {
    hotKeyPage->Changes1Click();
}

void TfrmMain::Changes2Click() {
    hotKeyPage->Changes2Click();
}

void TfrmMain::Changes3Click() {
    hotKeyPage->Changes3Click();
}

void TfrmMain::WMHotKey(quint32 id) {
    hotKeyPage->WMHotKey(id);
}

void TfrmMain::HotKeysSetup1Click() {
    hotKeyPage->HotKeysSetup1Click();
}

void TfrmMain::PanelHotKeysClose() {
    hotKeyPage->PanelHotKeysClose();
}

// ---------------------------------------------------------------------------------------------
// Start-up and shutdown

bool TfrmMain::FormCreate() {
    switch (instanceLock_.tryAcquire()) {
    case InstanceLock::Outcome::Acquired:
        // A later start brings this window back, also from hidden, instead of opening another.
        instanceLock_.answerCalls([this] { hotKeyPage->showWindow(); });
        break;
    case InstanceLock::Outcome::HeldElsewhere:
        if (!instanceLock_.callHolder())
            Prompts::current().message(QStringLiteral("This program is already running."));
        return false;
    case InstanceLock::Outcome::Unavailable:
        // Only a lock held by another process means another copy runs: go on as the only one.
        Prompts::current().message(instanceLock_.error());
        break;
    }
    try {
        prepareDataPlaces(currentPlaces());
        ADOConnection1 = Database::open(databasePath(), databasePassword(settingsPath()));
    } catch (const DataError& e) {
        Prompts::current().message(e.text());
        TfError help;
        help.exec();
        return false;
    }
    dataSets_->setDatabase(ADOConnection1.get());

    // A failure of a later step skips the rest of the start-up steps; the window still opens.
    runUserAction([this] {
        formatBar->fillFontList(installedFontFamilies());
        hotKeyPage->readSettings();
        hotKeyPage->loadCodes();
        Changes1Click();
        Changes2Click();
        Changes3Click();
        hotKeyPage->setToday();
        prepareBanner();
    });
    // Placed before the window first shows: a window moved while it is being mapped can be
    // left with a stale idea of where it is on the screen, and its pop-ups open astray.
    centerOnScreen();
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

void TfrmMain::centerOnScreen() {
    if (const QScreen* screen = this->screen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TfrmMain::FormShow() {
    centerOnScreen();
    diaryCalendar->showToday(QDate::currentDate());
    ColorDates();
}

bool TfrmMain::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        runUserAction([this] { FormActivate(); });
    return QWidget::event(event);
}

void TfrmMain::FormActivate() {
    dataSets_->open();
    DBNavigator1Click(Button::Refresh);
    DBNavigator2Click(Button::Refresh);
    DBNavigator3Click(Button::Refresh);
    DBNavigator6Click(Button::Refresh);
}

bool TfrmMain::FormCloseQuery() {
    return Prompts::current().question(QStringLiteral("Are you sure to Exit Hearthledger?"));
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (FormCloseQuery() && FormClose()) {
        event->accept();
        emit runEnded();
    } else {
        event->ignore();
    }
}

bool TfrmMain::FormClose() {
    // An edit the user has not posted is saved, not thrown away; if it cannot be saved the
    // window stays open so that nothing typed is lost. A diary page may go to a file instead.
    if (!diaryPage->storeOrSaveToFile())
        return false;
    if (const QStringList refused = dataSets_->postPendingEdits(); !refused.isEmpty()) {
        Prompts::current().error(refused.join(QLatin1Char('\n')));
        return false;
    }
    releaseRun();
    return true;
}

void TfrmMain::releaseRun() {
    if (!animationCopy_.isEmpty())
        deleteFile(animationCopy_);
    hotKeyPage->withdraw();
    dataSets_->close();
    deleteFile(TempFileName);
}

void TfrmMain::endRun() {
    // Asked to end from outside (a signal, the end of the session): there is no one to ask, so
    // what can be saved is saved and what is refused is told where it can still be read.
    for (const QString& text : dataSets_->postPendingEdits())
        qWarning("Hearthledger: an edit could not be saved: %s", qUtf8Printable(text));
    releaseRun();
    emit runEnded();
}

void TfrmMain::saveForSessionEnd(QSessionManager& manager) {
    const QStringList refused = dataSets_->postPendingEdits();
    if (refused.isEmpty() || !manager.allowsInteraction())
        return;
    // The user can still correct the value: the logout waits for that.
    Prompts::current().error(refused.join(QLatin1Char('\n')));
    manager.release();
    manager.cancel();
}

void TfrmMain::FormDestroy() {
    hotKeyPage->withdraw();
    dataSets_->close();
    deleteFile(TempFileName);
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

void TfrmMain::PageControl1Change() {
    const int i = PageControl1->currentIndex();
    // Leaving the diary or Privacy hides their content at once, also from other programs;
    // choosing either again asks for the password.
    diaryPage->setLocked(true);
    DataSource4->setConcealed(true);
    primary_selection::release();
    // Page titles show on the calendar only while the diary is open to read.
    diaryCalendar->setTitlesShown(false);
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
        // Answered within a second at most, while the window goes on.
        testConnection(
            QString::fromLatin1(kSearchHost), this,
            [this](bool online) {
                // The user may have moved on while the answer was on its way.
                if (PageControl1->currentIndex() != GoogleSearch)
                    return;
                runUserAction([&] {
                    if (online) {
                        googleSearchPage->enter();
                        return;
                    }
                    Prompts::current().message(
                        QStringLiteral("There is no internet connection for this option to work!"));
                    selectPageQuietly(People);
                });
            },
            connectionProbe);
        break;
    default:
        break;
    }
    setEditingToolBarsEnabled(false);
    AdvToolBar1->setEnabled(true);
    personalLock->dismiss();
    setPrivacyPicture(PictureClosedPadlock);
    SmoothButton1->setEnabled(false);
    pCalendar->hide();
}

void TfrmMain::lockPage(int index) {
    const bool stored = personalLock->lock(PageControl1->widget(index));
    if (index == Diary) {
        // A page that could not be stored stays in edit; reading the table again would only
        // try to store it once more.
        if (stored)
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
    if (!personalLock->unlock())
        return;
    const int i = PageControl1->currentIndex();
    if (i == Diary) {
        diaryPage->setLocked(false);
        tsDiary->show();
        diaryCalendar->setTitlesShown(true);
        pCalendar->show();
        diaryPage->DBRichEdit1->setFocus();
    } else if (i == Privacy) {
        DataSource4->setConcealed(false);
        tsPrivacy->show();
        setPrivacyPicture(PictureOpenPadlock);
        if (auto* securityType = tsPrivacy->findChild<QWidget*>(QStringLiteral("DBEdit30")))
            securityType->setFocus();
    }
}

void TfrmMain::btnPasswordClick() {
    personalLock->askNewPassword();
}

void TfrmMain::btnChangeClick() {
    personalLock->changePassword();
}

void TfrmMain::CenterInClient(QWidget* Obj, QWidget* ObjRef) {
    centerInClient(Obj, ObjRef == this ? clientArea : ObjRef);
}

void TfrmMain::ShowRecordCount() {
    const int i = PageControl1->currentIndex();
    for (const BarRow& row : kBars) {
        if (PageControl1->indexOf(this->*row.sheet) == i)
            (this->*row.countBox)
                ->setText(QString::number((this->*row.source)->dataSet()->recordCount()));
    }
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
    diaryPage->DBNavigator4Click(button);
}

void TfrmMain::NewClick() {
    diaryPage->NewClick();
}

void TfrmMain::TitleSearchClick() {
    diaryPage->TitleSearchClick();
}

void TfrmMain::SelectAll1Click() {
    diaryPage->SelectAll1Click();
}

void TfrmMain::BtnSelectAllClick() {
    diaryPage->BtnSelectAllClick();
}

void TfrmMain::Color1Click() {
    diaryPage->Color1Click();
}

void TfrmMain::BackgroundClick() {
    diaryPage->BackgroundClick();
}

void TfrmMain::SaveClick() {
    diaryPage->SaveClick();
}

void TfrmMain::OpenMouseUp() {
    diaryPage->OpenMouseUp();
}

void TfrmMain::DBNavigator6Click(Button button) {
    if (button == Button::Refresh)
        ShowRecordCount();
}

void TfrmMain::ColorDates() {
    diaryCalendar->ColorDates();
}

void TfrmMain::SmoothButton1Click() {
    diaryCalendar->SmoothButton1Click();
}

void TfrmMain::MonthCalendar1DaySelect(QDate SelDate) {
    diaryCalendar->MonthCalendar1DaySelect(SelDate);
}

// ---------------------------------------------------------------------------------------------
// Search and photographs of the current tab

void TfrmMain::LookUpClick() {
    ToolBtnSearchClick();
}

std::pair<DataSet*, records::Book> TfrmMain::searchTarget() const {
    switch (PageControl1->currentIndex()) {
    case People:
        return {peopleBook->table(), records::Book::People};
    case Documents:
        return {documentPage->folder(), records::Book::Documents};
    case Household:
        return {householdBook->table(), records::Book::Household};
    case Privacy:
        // Privacy records stay private until the password has been given.
        if (!tsPrivacy->isHidden())
            return {privacyBook->table(), records::Book::Privacy};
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

void TfrmMain::PrintPageClick() {
    printer->PrintPageClick();
}

void TfrmMain::PrintClick() {
    printer->PrintClick();
}

void TfrmMain::frxReport1BeforePrint(printing::ReportObject& component) {
    printer->frxReport1BeforePrint(component);
}

void TfrmMain::AddImageClick() {
    switch (PageControl1->currentIndex()) {
    case People:
        peopleBook->AddImageClick();
        break;
    case Household:
        householdBook->AddImageClick();
        break;
    case Privacy:
        privacyBook->AddImageClick();
        break;
    default:
        break;
    }
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

void TfrmMain::FormResize() {
    for (BottomBar* bar : bottomBars_)
        bar->placeControls();
    placeToolBars(bsSkinToolBarEx1);
    pCalendar->move(505, 130);
    Panel40->setGeometry(100, 150, 460, 190);
}

} // namespace hl
