#pragma once

#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace hl {

class DataSource;
class DBNavigator;
class DBRichEdit;
class StyleTable;

// The Program Info tab: the program's own pages, read-only, with a small navigator drawn
// over the lower right of the text and a pop-up menu whose only usable item is "Copy".
class ProgramInfoPage : public QObject {
    Q_OBJECT
public:
    struct Window {
        DataSource* source = nullptr;     // the "Help" table's
        DBNavigator* navigator = nullptr; // on source
        StyleTable* styles = nullptr;
    };

    ProgramInfoPage(QWidget* content, Window window, QObject* parent = nullptr);

    DBRichEdit* DBRichEdit2 = nullptr;
    QMenu* pmInfo = nullptr;
    QAction* Copy2 = nullptr;
    QAction* Paste2 = nullptr;
    QAction* Font1 = nullptr;

public slots:
    void Copy2Click();
};

} // namespace hl
