#include "app/ToolBarBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace hl {

ToolBarBox::ToolBarBox(const QString& objectName, const QString& caption, int rows, QWidget* parent)
    : QFrame(parent) {
    setObjectName(objectName);
    setAccessibleName(caption.isEmpty() ? objectName : caption);
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 1, 2, 1);
    column->setSpacing(1);
    for (int i = 0; i < rows; ++i) {
        auto* row = new QHBoxLayout;
        row->setSpacing(1);
        row->addStretch();
        row->addStretch();
        column->addLayout(row);
        rows_.append(row);
    }
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, this);
        label->setAlignment(Qt::AlignHCenter);
        QFont font = label->font();
        font.setPixelSize(10);
        label->setFont(font);
        column->addWidget(label);
    }
    column->addStretch();
}

QToolButton* ToolBarBox::addButton(const QString& objectName, const QString& hint,
                                   const QString& glyph, int row, bool checkable) {
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setToolTip(hint);
    button->setAccessibleName(hint.isEmpty() ? objectName : hint);
    button->setText(glyph);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    button->setFixedSize(22, 20);
    addWidget(button, row);
    return button;
}

void ToolBarBox::addWidget(QWidget* widget, int row) {
    QHBoxLayout* layout = rows_.at(row);
    // Between the two stretches, so each row stays centred.
    layout->insertWidget(layout->count() - 1, widget);
}

} // namespace hl
