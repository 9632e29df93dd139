/*
 * Builds the strip along the bottom of a tab sheet. The constructor puts a column layout on the
 * sheet, with a stretching content widget above and the bar itself, fixed at kHeight, below. The
 * bar holds a navigator, a count box and a small caption, which placeControls places by hand.
 */
#include "dbcontrols/BottomBar.h"

#include "dbcontrols/DBNavigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace hl {

BottomBar::BottomBar(QWidget* sheet, DataSource* source, const QString& navigatorName,
                     const QString& countBoxName, const QString& caption)
    : QWidget(sheet) {
    // The layout goes on sheet, not on the bar, so content_ and the bar are stacked in sheet.
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    content_ = new QWidget(sheet);
    content_->setObjectName(sheet->objectName() + QStringLiteral("Content"));
    column->addWidget(content_, 1);

    setObjectName(sheet->objectName() + QStringLiteral("BottomBar"));
    setFixedHeight(kHeight);
    column->addWidget(this);

    navigator_ = new DBNavigator(source, this);
    navigator_->setObjectName(navigatorName);
    navigator_->adjustSize();
    countBox_ = new QLineEdit(this);
    countBox_->setObjectName(countBoxName);
    // Typing into a count box is allowed but never read back.
    countBox_->setFixedWidth(41);
    countBox_->setAccessibleName(caption);
    caption_ = new QLabel(caption, this);
    caption_->setObjectName(countBoxName + QStringLiteral("Caption"));
    QFont small = caption_->font();
    small.setPixelSize(10);
    caption_->setFont(small);
    caption_->adjustSize();
    placeControls();
}

void BottomBar::placeControls() {
    // No layout here: with a 200-pixel navigator, the count box starts at x 220 and its caption
    // sits under it at y 25.
    navigator_->move(10, 8);
    countBox_->move(navigator_->width() + 20, 2);
    caption_->move(countBox_->x(), 25);
}

} // namespace hl
