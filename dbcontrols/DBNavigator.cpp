/*
 * Builds a row of tool buttons, one per entry of navigator::allButtons, each with an icon painted
 * by glyph. A click goes through press, which runs the button's operation on the source's open
 * data set with the current prompts and then emits clicked. Any change of the source's active
 * state, edit state, data or current record recomputes which buttons are enabled, using
 * navigator::stateOf. buttons_ is filled by position in allButtons but read by the enum's value,
 * so the two orders must agree.
 */
#include "dbcontrols/DBNavigator.h"

#include "dbcontrols/UserAction.h"
#include "platform/Prompts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolButton>

namespace hl {

namespace {

using navigator::Button;

// Glyphs drawn on a 16-unit grid; Qt greys them out itself for disabled buttons.
QIcon glyph(Button button) {
    // The pixmap is 32 pixels and the painter is scaled by 2, so the 16-unit point (8, 8) lands on
    // pixel (16, 16), the centre.
    constexpr int kSize = 32;
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(kSize / 16.0, kSize / 16.0);
    const QColor ink(QStringLiteral("#1f3a5f"));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);

    // Fills with the current brush; the pen is off, so edges get no outline.
    const auto triangle = [&](QPointF a, QPointF b, QPointF c) {
        QPainterPath path;
        path.moveTo(a);
        path.lineTo(b);
        path.lineTo(c);
        path.closeSubpath();
        painter.drawPath(path);
    };
    // Leaves the painter with no brush and this pen, which is why Refresh turns the brush back on
    // before drawing its arrowhead.
    const auto stroke = [&](const QPainterPath& path, QColor color) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    };

    switch (button) {
    case Button::First:
        painter.drawRect(QRectF(3, 3, 2, 10));
        triangle({12, 3}, {12, 13}, {6, 8});
        break;
    case Button::Prior:
        triangle({11, 3}, {11, 13}, {5, 8});
        break;
    case Button::Next:
        triangle({5, 3}, {5, 13}, {11, 8});
        break;
    case Button::Last:
        triangle({4, 3}, {4, 13}, {10, 8});
        painter.drawRect(QRectF(11, 3, 2, 10));
        break;
    case Button::Insert: {
        QPainterPath plus;
        plus.moveTo(8, 3);
        plus.lineTo(8, 13);
        plus.moveTo(3, 8);
        plus.lineTo(13, 8);
        stroke(plus, ink);
        break;
    }
    case Button::Delete: {
        QPainterPath minus;
        minus.moveTo(3, 8);
        minus.lineTo(13, 8);
        stroke(minus, ink);
        break;
    }
    case Button::Edit:
        triangle({3, 12}, {13, 12}, {8, 4});
        break;
    case Button::Post: {
        QPainterPath check;
        check.moveTo(3, 8.5);
        check.lineTo(6.5, 12);
        check.lineTo(13, 4);
        stroke(check, QColor(QStringLiteral("#2e7d32")));
        break;
    }
    case Button::Cancel: {
        QPainterPath cross;
        cross.moveTo(4, 4);
        cross.lineTo(12, 12);
        cross.moveTo(12, 4);
        cross.lineTo(4, 12);
        stroke(cross, QColor(QStringLiteral("#b3261e")));
        break;
    }
    case Button::Refresh: {
        QPainterPath arc;
        // A 270-degree arc of radius 5 around (8, 8), starting at 60 degrees. Its start point,
        // about (10.5, 3.7), is where the arrowhead below sits.
        arc.arcMoveTo(QRectF(3, 3, 10, 10), 60);
        arc.arcTo(QRectF(3, 3, 10, 10), 60, 270);
        stroke(arc, ink);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        triangle({9, 1.5}, {13.5, 4}, {9, 6.5});
        break;
    }
    }
    return QIcon(pixmap);
}

} // namespace

DBNavigator::DBNavigator(DataSource* source, QWidget* parent)
    : QWidget(parent)
    , source_(source) {
    setAccessibleName(QStringLiteral("Navigator"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < navigator::allButtons.size(); ++i) {
        const Button which = navigator::allButtons[i];
        auto* b = new QToolButton(this);
        b->setObjectName(navigator::name(which));
        b->setToolTip(navigator::hint(which));
        b->setAccessibleName(navigator::hint(which));
        b->setIcon(glyph(which));
        b->setFocusPolicy(Qt::TabFocus);
        connect(b, &QToolButton::clicked, this,
                [this, which] { runUserAction([&] { press(which); }); });
        layout->addWidget(b);
        buttons_[i] = b;
    }
    if (source) {
        // concealedChanged is not listed: concealing the source does not change which buttons are
        // enabled.
        for (auto signal : {&DataSource::activeChanged, &DataSource::stateChanged,
                            &DataSource::dataSetChanged, &DataSource::recordMoved})
            connect(source, signal, this, &DBNavigator::updateButtons);
    }
    updateButtons();
}

QToolButton* DBNavigator::button(Button which) const {
    return buttons_[static_cast<std::size_t>(which)];
}

QList<DBNavigator::Button> DBNavigator::visibleButtons() const {
    QList<Button> shown;
    for (Button which : navigator::allButtons) {
        // isHidden reads the button's own flag, so the answer holds even while the navigator
        // itself is not shown, when isVisible would be false for all.
        if (!button(which)->isHidden())
            shown.append(which);
    }
    return shown;
}

void DBNavigator::setVisibleButtons(const QList<Button>& shown) {
    for (Button which : navigator::allButtons)
        button(which)->setHidden(!shown.contains(which));
}

void DBNavigator::press(Button which) {
    // With no open data set the operation is skipped, but clicked still goes out.
    if (DataSet* dataSet = source_ ? source_->activeDataSet() : nullptr)
        navigator::perform(which, *dataSet, Prompts::current());
    emit clicked(which);
}

void DBNavigator::updateButtons() {
    // A null data set gives the closed state, from which isEnabled decides each button.
    const auto state = navigator::stateOf(source_ ? source_->activeDataSet() : nullptr);
    for (Button which : navigator::allButtons)
        button(which)->setEnabled(navigator::isEnabled(which, state));
}

} // namespace hl
