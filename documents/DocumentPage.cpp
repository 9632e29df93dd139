#include "documents/DocumentPage.h"

#include "dbcontrols/BottomBar.h"
#include "dbcontrols/DBEdit.h"
#include "dbcontrols/DBGrid.h"
#include "dbcontrols/DBNavigator.h"
#include "dbcontrols/DataSource.h"
#include "dbcontrols/UserAction.h"
#include "documents/DocumentFolders.h"
#include "platform/OpenDialog.h"
#include "platform/Prompts.h"
#include "store/DataSet.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>

namespace hl {

namespace {

using Button = navigator::Button;

constexpr int kTreeWidth = 80;
constexpr int kProgressSteps = 1000;
const QString kGridHint = QStringLiteral("Double Click on filename");

} // namespace

DocumentPage::DocumentPage(QWidget* content, QWidget* bottomBar, PageContext context,
                           QObject* parent)
    : QObject(parent)
    , context_(std::move(context)) {
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, content);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    row->addWidget(Splitter1);
    buildTree(Splitter1);
    buildGrid(Splitter1);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({kTreeWidth, content->width() - kTreeWidth});

    DBEdit40 = new DBEdit(context_.source, QStringLiteral("Type"), content);
    DBEdit40->setObjectName(QStringLiteral("DBEdit40"));
    DBEdit40->hide();

    int left = context_.navigator->x() + context_.navigator->width() + 100;
    // Clear of the count box's caption, however wide the system's font makes it.
    if (const auto* bar = qobject_cast<BottomBar*>(bottomBar))
        left = std::max(left, bar->caption()->x() + bar->caption()->width() + 12);
    btnDoc = new QPushButton(QStringLiteral("Add / Change Data"), bottomBar);
    btnDoc->setObjectName(QStringLiteral("btnDoc"));
    btnDoc->setGeometry(left, 8, 120, 25);
    AdvGlowButton2 = new QPushButton(QStringLiteral("Search"), bottomBar);
    AdvGlowButton2->setObjectName(QStringLiteral("AdvGlowButton2"));
    AdvGlowButton2->setGeometry(left + 130, 8, 80, 25);

    connect(btnDoc, &QPushButton::clicked, this,
            [this] { runUserAction([this] { btnDocClick(); }); });
}

void DocumentPage::buildTree(QWidget* parent) {
    tvFolders = new QTreeWidget(parent);
    tvFolders->setObjectName(QStringLiteral("tvFolders"));
    tvFolders->setAccessibleName(QStringLiteral("Folders"));
    tvFolders->setHeaderHidden(true);
    tvFolders->setRootIsDecorated(false);
    tvFolders->setColumnCount(1);
    tvFolders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvFolders->setMinimumWidth(40);
    tvFolders->resize(kTreeWidth, tvFolders->height());
    QStringList texts = folderNames();
    // The last item names no folder: choosing it re-reads the open one.
    texts.append(QString());
    for (const QString& text : texts)
        tvFolders->addTopLevelItem(new QTreeWidgetItem(QStringList{text}));

    const auto click = [this] { runUserAction([this] { tvFoldersClick(); }); };
    connect(tvFolders, &QTreeWidget::itemClicked, this, click);
    // Enter on the highlighted folder opens it, for those who use the keyboard.
    connect(tvFolders, &QTreeWidget::itemActivated, this, click);
}

void DocumentPage::buildGrid(QWidget* parent) {
    DBGrid4 = new DBGrid(context_.source, parent);
    DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
    DBGrid4->setColumns({
        {QStringLiteral("ID"), {}, 35},
        {QStringLiteral("Document Name"), {}, 150},
        {QStringLiteral("Type"), {}, 30},
        {QStringLiteral("Last Modified"), {}, 140},
        {QStringLiteral("Description"), {}, 250},
        {QStringLiteral("Data"), {}, 42},
    });
    DBGrid4->setToolTip(kGridHint);
    DBGrid4->setCaption(kGridHint);
    // A double click opens the document, so it does not also start editing the cell; typing,
    // F2 or a click on the current cell does.
    DBGrid4->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                             QAbstractItemView::SelectedClicked);

    pmOthers = new QMenu(DBGrid4);
    pmOthers->setObjectName(QStringLiteral("pmOthers"));
    OpenFile = pmOthers->addAction(QStringLiteral("Open File"));
    OpenFile->setObjectName(QStringLiteral("OpenFile"));
    connect(OpenFile, &QAction::triggered, this,
            [this] { runUserAction([this] { OpenFileClick(); }); });
    DBGrid4->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid4, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmOthers->popup(DBGrid4->viewport()->mapToGlobal(pos)); });

    connect(DBGrid4, &QAbstractItemView::clicked, this,
            [this] { runUserAction([this] { DBGrid4CellClick(); }); });
    // Watched on the viewport, not through doubleClicked, so that a double click on an empty
    // folder's grid, where there is no cell, is answered too.
    gridViewport_ = DBGrid4->viewport();
    gridViewport_->installEventFilter(this);
}

bool DocumentPage::eventFilter(QObject* watched, QEvent* event) {
    // The viewport is remembered, not asked of the grid: its events also arrive while the grid
    // is being destroyed.
    if (watched == gridViewport_ && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The document opened is the one under the mouse, whatever reached the grid before.
        const QModelIndex index =
            DBGrid4->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (index.isValid())
            DBGrid4->setCurrentIndex(index);
        runUserAction([this] { DBGrid4DblClick(); });
    }
    return QObject::eventFilter(watched, event);
}

DataSet* DocumentPage::folder() const {
    return context_.source->dataSet();
}

void DocumentPage::tvFoldersClick() {
    const QTreeWidgetItem* item = tvFolders->currentItem();
    if (!item)
        return;
    openFolder(*folder(), item->text(0));
    context_.navigatorClick(Button::Refresh);
}

void DocumentPage::btnDocClick() {
    if (!context_.openDialog->execute())
        return;
    const QString path = context_.openDialog->fileName;
    withProgress(QStringLiteral("Storing %1").arg(path), [&] {
        storeDocument(*folder(), path, [this] { context_.navigator->press(Button::Post); });
    });
}

void DocumentPage::DBGrid4CellClick() {
    DataSet* set = folder();
    if (!navigator::isEnabled(Button::Post, navigator::stateOf(set)))
        return;
    QDateTime now = clock();
    // The stamp keeps whole seconds, as the column shows them.
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    set->fieldByName(QStringLiteral("Last Modified")).setValue(now);
}

void DocumentPage::DBGrid4DblClick() {
    const QString path = documentCopyPath(documentType(*folder()));
    if (path.isEmpty()) {
        context_.prompts().message(QStringLiteral("Unknown file type."));
        return;
    }
    *context_.tempFileName = path;
    withProgress(QStringLiteral("Writing %1").arg(path),
                 [&] { writeDocumentCopy(*folder(), path); });
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void DocumentPage::OpenFileClick() {
    DBGrid4DblClick();
}

void DocumentPage::withProgress(const QString& label, const std::function<void()>& work) {
    DataSet* set = folder();
    QProgressDialog dialog(label, QString(), 0, kProgressSteps, DBGrid4->window());
    dialog.setWindowTitle(QStringLiteral("Hearthledger"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(500);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    set->setProgressHandler([&dialog](qint64 done, qint64 total) {
        dialog.setValue(total > 0 ? static_cast<int>(done * kProgressSteps / total)
                                  : kProgressSteps);
        // Keeps the window painted while the bytes stream; what the user does meanwhile waits
        // until the work is done.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    struct Detach {
        DataSet* set;
        ~Detach() { set->setProgressHandler({}); }
    } detach{set};
    work();
}

} // namespace hl
