#pragma once

#include "dbcontrols/PageContext.h"

#include <QDateTime>
#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QPushButton;
class QSplitter;
class QTreeWidget;

namespace hl {

class DataSet;
class DataSource;
class DBEdit;
class DBGrid;
class DBNavigator;
struct OpenDialog;

// The Document Manager tab: the folder tree, the grid of the open folder and the buttons of
// its bottom bar, with their handlers. The folder data set, its navigator and count box, the
// open-file dialog and the temporary file's path belong to the main window and come through
// the page's context.
class DocumentPage : public QObject {
    Q_OBJECT
public:
    // Fills content with the tree and the grid, and bottomBar with the buttons.
    DocumentPage(QWidget* content, QWidget* bottomBar, PageContext context,
                 QObject* parent = nullptr);

    DataSet* folder() const;

    QTreeWidget* tvFolders = nullptr;
    QSplitter* Splitter1 = nullptr;
    DBGrid* DBGrid4 = nullptr;
    QMenu* pmOthers = nullptr;
    QAction* OpenFile = nullptr;
    DBEdit* DBEdit40 = nullptr;
    QPushButton* btnDoc = nullptr;
    QPushButton* AdvGlowButton2 = nullptr;

    // The time stamped into "Last Modified"; replaced by tests.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

public slots:
    void tvFoldersClick();
    void btnDocClick();
    void DBGrid4CellClick();
    void DBGrid4DblClick();
    void OpenFileClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTree(QWidget* parent);
    void buildGrid(QWidget* parent);
    // Runs work with a progress dialog over the window while a large value streams.
    void withProgress(const QString& label, const std::function<void()>& work);

    PageContext context_;
    QWidget* gridViewport_ = nullptr;
};

} // namespace hl
