/*
 * Builds the read-only Program Info viewer, moves the context's navigator on top of it, and gives
 * it a pop-up menu in which only Copy is connected.
 */
#include "diary/page/ProgramInfoPage.h"

#include "dbcontrols/DBNavigator.h"
#include "diary/DiaryBook.h"
#include "diary/page/DBRichEdit.h"

#include <QMenu>
#include <QVBoxLayout>

namespace hl {

namespace {

using Button = navigator::Button;

const QColor kBackground(0xE9, 0xF1, 0xFA);
const QRect kNavigatorPlace(650, 440, 100, 25);

} // namespace

ProgramInfoPage::ProgramInfoPage(QWidget* content, const PageContext& context, StyleTable& styles,
                                 QObject* parent)
    : QObject(parent) {
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    DBRichEdit2 = new DBRichEdit(context.source, diary::kBodyField, styles, content);
    DBRichEdit2->setObjectName(QStringLiteral("DBRichEdit2"));
    DBRichEdit2->setCaption(QStringLiteral("Program information"));
    // Read-only is set on the link, so the bound column cannot be changed from this viewer.
    DBRichEdit2->link().setReadOnly(true);
    DBRichEdit2->setBackground(kBackground);
    DBRichEdit2->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(DBRichEdit2);

    // Drawn over the text, outside the layout, as the page was designed.
    context.navigator->setParent(content);
    // Only the moving buttons are shown; nothing here can insert, edit or post.
    context.navigator->setVisibleButtons(
        {Button::First, Button::Prior, Button::Next, Button::Last});
    context.navigator->setGeometry(kNavigatorPlace);
    context.navigator->show();
    context.navigator->raise();

    pmInfo = new QMenu(DBRichEdit2);
    pmInfo->setObjectName(QStringLiteral("pmInfo"));
    Copy2 = pmInfo->addAction(QStringLiteral("Copy"));
    Copy2->setObjectName(QStringLiteral("Copy2"));
    Paste2 = pmInfo->addAction(QStringLiteral("Paste"));
    Paste2->setObjectName(QStringLiteral("Paste2"));
    // Paste and Font are listed but disabled and never connected.
    Paste2->setEnabled(false);
    Font1 = pmInfo->addAction(QStringLiteral("Font"));
    Font1->setObjectName(QStringLiteral("Font1"));
    Font1->setEnabled(false);
    connect(Copy2, &QAction::triggered, this, &ProgramInfoPage::Copy2Click);
    connect(DBRichEdit2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmInfo->popup(DBRichEdit2->viewport()->mapToGlobal(at)); });
}

void ProgramInfoPage::Copy2Click() {
    // Copying works on the read-only viewer, as it changes no content.
    DBRichEdit2->copy();
}

} // namespace hl
