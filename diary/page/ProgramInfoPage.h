#pragma once

#include "dbcontrols/PageContext.h"

#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace hl {

class DBRichEdit;
class StyleTable;

// The Program Info tab: the program's own pages, read-only, with a small navigator drawn
// over the lower right of the text and a pop-up menu whose only usable item is "Copy".
class ProgramInfoPage : public QObject {
    Q_OBJECT
public:
    // Fills content with the viewer and places the context's navigator over it; styles is
    // the table shared by every rich-text editor of the window.
    ProgramInfoPage(QWidget* content, const PageContext& context, StyleTable& styles,
                    QObject* parent = nullptr);

    DBRichEdit* DBRichEdit2 = nullptr;
    QMenu* pmInfo = nullptr;
    QAction* Copy2 = nullptr;
    QAction* Paste2 = nullptr;
    QAction* Font1 = nullptr;

public slots:
    void Copy2Click();
};

} // namespace hl
