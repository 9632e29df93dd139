/*
 * Builds the two drop-down pickers. ColorPicker stacks an Automatic button, a grid of palette
 * colours 8 to a row and a More Colors button in one column. cells_ holds the Automatic button
 * first and then one cell per palette entry, in palette order, and select keeps their check marks
 * in step with selected_. Every click goes through choose, which selects the colour and then emits
 * chosen. CharacterPicker lays its characters 10 to a row in one button group, remembers each one
 * clicked and emits it.
 */
#include "diary/commands/Pickers.h"

#include "platform/Prompts.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace hl {

namespace {

QString rgbText(const QColor& c) {
    // The text serves as both the hint and the accessible name; alpha is not shown.
    return QStringLiteral("RGB(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

QIcon swatch(const QColor& color) {
    // A 14 by 14 square of the colour with a one-pixel grey outline; drawRect from 0 to 13 covers
    // the last row and column too.
    QPixmap pixmap(14, 14);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, 13, 13);
    return QIcon(pixmap);
}

} // namespace

const QList<QColor>& ColorPicker::palette() {
    // The list is built once, on the first call, and shared by every picker.
    static const QList<QColor> colors = [] {
        QList<QColor> list;
        for (QRgb rgb :
             {0x000000u, 0x993300u, 0x333300u, 0x003300u, 0x003366u, 0x000080u, 0x333399u,
              0x333333u, 0x800000u, 0xFF6600u, 0x808000u, 0x008000u, 0x008080u, 0x0000FFu,
              0x666699u, 0x808080u, 0xFF0000u, 0xFF9900u, 0x99CC00u, 0x339966u, 0x33CCCCu,
              0x3366FFu, 0x800080u, 0x969696u, 0xFF00FFu, 0xFFCC00u, 0xFFFF00u, 0x00FF00u,
              0x00FFFFu, 0x00CCFFu, 0x993366u, 0xC0C0C0u, 0xFF99CCu, 0xFFCC99u, 0xFFFF99u,
              0xCCFFCCu, 0xCCFFFFu, 0x99CCFFu, 0xCC99FFu, 0xFFFFFFu})
            list.append(QColor(rgb));
        return list;
    }();
    return colors;
}

ColorPicker::ColorPicker(const QColor& selected, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* automatic = new QToolButton(this);
    automatic->setObjectName(QStringLiteral("Automatic"));
    automatic->setText(QStringLiteral("Automatic"));
    automatic->setAccessibleName(QStringLiteral("Automatic"));
    automatic->setToolButtonStyle(Qt::ToolButtonTextOnly);
    automatic->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    automatic->setCheckable(true);
    // An invalid QColor stands for Automatic.
    connect(automatic, &QToolButton::clicked, this, [this] { choose(QColor()); });
    cells_.append(automatic);
    layout->addWidget(automatic);

    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    const QList<QColor>& colors = palette();
    for (int i = 0; i < colors.size(); ++i) {
        auto* cell = new QToolButton(this);
        const QColor color = colors[i];
        cell->setObjectName(color.name());
        cell->setIcon(swatch(color));
        cell->setToolTip(rgbText(color));
        cell->setAccessibleName(QStringLiteral("Colour ") + rgbText(color));
        cell->setCheckable(true);
        cell->setAutoRaise(true);
        connect(cell, &QToolButton::clicked, this, [this, color] { choose(color); });
        // With 8 cells to a row, entry 9 goes to row 1, column 1.
        grid->addWidget(cell, i / 8, i % 8);
        cells_.append(cell);
    }
    layout->addLayout(grid);

    auto* more = new QToolButton(this);
    more->setObjectName(QStringLiteral("MoreColors"));
    more->setText(QStringLiteral("More Colors..."));
    more->setAccessibleName(QStringLiteral("More Colors"));
    more->setToolButtonStyle(Qt::ToolButtonTextOnly);
    more->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(more, &QToolButton::clicked, this, [this] {
        // The colour dialog opens on the selected colour, or on black while Automatic is selected;
        // a cancel chooses nothing.
        if (const auto color =
                Prompts::current().color(selected_.isValid() ? selected_ : Qt::black))
            choose(*color);
    });
    layout->addWidget(more);
    // This runs last, once every cell exists, because select indexes cells_.
    select(selected);
}

void ColorPicker::select(const QColor& color) {
    selected_ = color;
    // cells_[0] is Automatic and cells_[i + 1] is palette entry i. Clicking a checkable button
    // toggles it, so re-setting every check here turns a click on the already checked cell back
    // on. Comparing rgb() ignores alpha, and a colour from More Colors that is not in the palette
    // leaves every cell unchecked.
    cells_.first()->setChecked(!color.isValid());
    const QList<QColor>& colors = palette();
    for (int i = 0; i < colors.size(); ++i)
        cells_[i + 1]->setChecked(color.isValid() && colors[i].rgb() == color.rgb());
}

void ColorPicker::choose(const QColor& color) {
    select(color);
    emit chosen(color);
}

const QList<char16_t>& CharacterPicker::characters() {
    static const QList<char16_t> list = {0x00A9, 0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x2660,
                                         0x2663, 0x2665, 0x2666, 0x00AA, 0x2122, 0x0040,
                                         0x00A5, 0x0090, 0x00A3, 0x00A2, 0x00BD, 0x00BC,
                                         0x00BE, 0x00BF, 0x00B5, 0x00B6, 0x00AE, 0x00A7};
    return list;
}

bool CharacterPicker::insertable(char16_t c) {
    // Only the Other_Control category is refused; such a character still gets a disabled cell in
    // the grid.
    return QChar(c).category() != QChar::Other_Control;
}

CharacterPicker::CharacterPicker(QWidget* parent)
    : QWidget(parent)
    , selected_(characters().first()) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    auto* group = new QButtonGroup(this);
    const QList<char16_t>& list = characters();
    for (int i = 0; i < list.size(); ++i) {
        const char16_t c = list[i];
        // The code is four hex digits, zero-padded and upper case: 0x41 gives "U+0041".
        const QString code = QStringLiteral("U+%1").arg(int(c), 4, 16, QLatin1Char('0')).toUpper();
        auto* cell = new QToolButton(this);
        cell->setObjectName(code);
        cell->setCheckable(true);
        cell->setAutoRaise(true);
        cell->setFixedSize(24, 24);
        if (insertable(c)) {
            cell->setText(QString(QChar(c)));
            cell->setAccessibleName(QStringLiteral("Character %1 %2").arg(QChar(c), code));
        } else {
            // Kept in its place in the grid, but a control character is nothing to type.
            cell->setEnabled(false);
            cell->setAccessibleName(QStringLiteral("Control character %1, not inserted").arg(code));
        }
        cell->setToolTip(code);
        cell->setChecked(i == 0);
        // A QButtonGroup is exclusive by default, so checking one cell unchecks the others.
        group->addButton(cell);
        connect(cell, &QToolButton::clicked, this, [this, c] {
            selected_ = c;
            emit chosen(QChar(c));
        });
        // With 10 cells to a row, index 23 lands at row 2, column 3.
        grid->addWidget(cell, i / 10, i % 10);
    }
}

} // namespace hl
