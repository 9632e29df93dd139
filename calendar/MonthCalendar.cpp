/*
 * Customises Qt's calendar widget. paintCell draws each day with the selection, the yellow circle
 * of a marked day, the today frame and the text colour, while HeadingDelegate draws the heading
 * row in front of Qt's own delegate. The constructor reaches into the widget's inner table view
 * and navigation bar by their object names to add the year buttons, the tool-tip filter and the
 * accessible names. markers_ holds the titles for each day; hint reads them only while
 * titlesShown_ is set, and both the tool tips and the selected day's accessible description go
 * through it.
 */
#include "calendar/MonthCalendar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace hl {

namespace {

const QColor kNavy(0x00, 0x00, 0x80);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kWeekend(0xFF, 0x00, 0x00);
const QColor kOtherMonth(0x80, 0x80, 0x80);

// The day names of the heading, Monday first, whatever the system calls them.
const char* const kDayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Qt numbers the days from Monday 1 to Sunday 7, so 6 and 7 are Saturday and Sunday.
bool isWeekend(QDate date) {
    return date.dayOfWeek() >= Qt::Saturday;
}

// Paints the heading row ("Wk" over the week numbers, then the day names) and hands every
// other cell to the calendar's own delegate, which paints the days through paintCell.
class HeadingDelegate : public QStyledItemDelegate {
public:
    HeadingDelegate(QCalendarWidget* calendar, QAbstractItemDelegate* days)
        : QStyledItemDelegate(calendar)
        , calendar_(calendar)
        , days_(days) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Rows from 1 on are the weeks, painted by the wrapped delegate, which ends in paintCell.
        if (index.row() != 0) {
            days_->paint(painter, option, index);
            return;
        }
        painter->save();
        painter->fillRect(option.rect, option.palette.window());
        QString text = QStringLiteral("Wk");
        QColor colour = option.palette.color(QPalette::WindowText);
        if (index.column() > 0) {
            // Maps a column to a weekday counted from the first day of the week. With Sunday (7)
            // first, column 1 gives (6 + 0) % 7 + 1 = 7, Sunday, and column 2 gives 1, Monday.
            const int day = (calendar_->firstDayOfWeek() - 1 + index.column() - 1) % 7 + 1;
            text = QLatin1String(kDayNames[day - 1]);
            if (day >= Qt::Saturday)
                colour = kWeekend;
        }
        painter->setPen(colour);
        painter->drawText(option.rect, Qt::AlignCenter, text);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return days_->sizeHint(option, index);
    }

private:
    const QCalendarWidget* calendar_;
    QAbstractItemDelegate* days_;
};

} // namespace

MonthCalendar::MonthCalendar(QWidget* parent)
    : QCalendarWidget(parent) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    setFirstDayOfWeek(Qt::Sunday);
    setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    setGridVisible(false);

    grid_ = findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    grid_->setFrameShape(QFrame::NoFrame);
    // The heading delegate wraps the delegate Qt installed, so the day cells keep Qt's painting
    // path and its size hints.
    grid_->setItemDelegate(new HeadingDelegate(this, grid_->itemDelegate()));
    // The grid's tool-tip events come to eventFilter, which shows the day's titles in place of
    // Qt's own tip.
    grid_->viewport()->installEventFilter(this);
    grid_->setAccessibleName(QStringLiteral("Days"));

    addYearButtons();

    todayLabel = new QLabel(this);
    todayLabel->setObjectName(QStringLiteral("todayLine"));
    todayLabel->setAlignment(Qt::AlignCenter);
    layout()->addWidget(todayLabel);
    setToday(QDate::currentDate());

    // Both a click and Enter report the day; selectionChanged only refreshes what a screen reader
    // hears.
    connect(this, &QCalendarWidget::clicked, this, &MonthCalendar::daySelected);
    connect(this, &QCalendarWidget::activated, this, &MonthCalendar::daySelected);
    connect(this, &QCalendarWidget::selectionChanged, this, &MonthCalendar::describeSelectedDay);
}

void MonthCalendar::addYearButtons() {
    auto* bar = findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    auto* row = qobject_cast<QHBoxLayout*>(bar->layout());
    auto* previousMonth = bar->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth"));
    auto* nextMonth = bar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
    const auto name = [](QToolButton* button, const QString& hint) {
        button->setToolTip(hint);
        button->setAccessibleName(hint);
    };
    name(previousMonth, QStringLiteral("Previous Month"));
    name(nextMonth, QStringLiteral("Next Month"));
    // The year's box, shown when the user clicks the year, is heard by what it holds.
    if (auto* year = bar->findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit")))
        year->setAccessibleName(QStringLiteral("Year"));

    const auto yearButton = [&](const QString& objectName, const QString& hint, int step) {
        auto* button = new QToolButton(bar);
        button->setObjectName(objectName);
        button->setAutoRaise(true);
        // A double arrow tells a year from the month's single one.
        button->setText(step < 0 ? QStringLiteral("\u00AB") : QStringLiteral("\u00BB"));
        name(button, hint);
        connect(button, &QToolButton::clicked, this,
                [this, step] { setCurrentPage(yearShown() + step, monthShown()); });
        return button;
    };
    previousYear = yearButton(QStringLiteral("previousYear"), QStringLiteral("Previous Year"), -1);
    nextYear = yearButton(QStringLiteral("nextYear"), QStringLiteral("Next Year"), 1);
    // The year buttons go just outside the month arrows: « before the previous month, » after the
    // next month.
    row->insertWidget(row->indexOf(previousMonth), previousYear);
    row->insertWidget(row->indexOf(nextMonth) + 1, nextYear);
}

void MonthCalendar::addMarkers(const calendar::DayTitles& days) {
    // Titles are appended day by day, so a day found in both sets keeps its old titles followed by
    // the new ones.
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        markers_[it.key()].append(it.value());
    describeSelectedDay();
    grid_->viewport()->update();
}

void MonthCalendar::setTitlesShown(bool shown) {
    titlesShown_ = shown;
    // Hides a tip already on screen, so the titles vanish at once when they may no longer be
    // shown.
    if (!shown)
        QToolTip::hideText();
    describeSelectedDay();
}

void MonthCalendar::setToday(QDate today) {
    today_ = today;
    todayLabel->setText(calendar::todayLine(today, locale()));
    grid_->viewport()->update();
}

QString MonthCalendar::hint(QDate day) const {
    if (!titlesShown_)
        return QString();
    // A day with no marker gives an empty list and so an empty hint.
    return markers_.value(day).join(QLatin1Char('\n'));
}

QDate MonthCalendar::dateAt(QPoint point) const {
    const QModelIndex index = grid_->indexAt(point);
    if (!index.isValid() || index.row() == 0 || index.column() == 0)
        return QDate();
    // The grid shows six weeks: the first rows may end the month before, the last rows begin
    // the month after.
    const int day = index.data(Qt::DisplayRole).toInt();
    QDate month(yearShown(), monthShown(), 1);
    // For example, a 31 in the first two weeks belongs to the month before, and a 3 in the fifth
    // or sixth week to the month after; any other number is taken as a day of the month shown.
    if (index.row() <= 2 && day > 15)
        month = month.addMonths(-1);
    else if (index.row() >= 5 && day < 15)
        month = month.addMonths(1);
    return QDate(month.year(), month.month(), day);
}

void MonthCalendar::describeSelectedDay() {
    // What a screen reader says besides the chosen day: its titles, under the same rule as
    // the tool tips.
    const QString text = hint(selectedDate());
    setAccessibleDescription(text);
    grid_->setAccessibleDescription(text);
}

bool MonthCalendar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = hint(dateAt(help->pos()));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, grid_->viewport(),
                               grid_->visualRect(grid_->indexAt(help->pos())));
        // Every tool-tip event on the viewport is consumed, with a title or without one, so Qt's
        // own tip never shows there.
        return true;
    }
    return QCalendarWidget::eventFilter(watched, event);
}

void MonthCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
    painter->save();
    const bool selected = date == selectedDate();
    const bool otherMonth = date.month() != monthShown() || date.year() != yearShown();
    const bool marked = markers_.contains(date);
    // The chosen day is a navy cell, plain to see on the white month.
    painter->fillRect(rect, selected ? kNavy : palette().color(QPalette::Base));
    if (marked) {
        // The circle's side is the cell's shorter side less 2 pixels, centred, which leaves a gap
        // of about a pixel on each side.
        const int side = qMin(rect.width(), rect.height()) - 2;
        QRect circle(0, 0, side, side);
        circle.moveCenter(rect.center());
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(kYellow);
        painter->drawEllipse(circle);
    }
    if (date == today_) {
        // On the navy selected cell the today frame turns yellow so it stays visible.
        painter->setPen(selected ? kYellow : kNavy);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    // The text colour is chosen in this order: a selected day is navy on a yellow circle and white
    // otherwise, then other months are grey, then an unmarked weekend is red, and any other day is
    // black.
    QColor text = Qt::black;
    if (selected)
        text = marked ? kNavy : QColor(Qt::white);
    else if (otherMonth)
        text = kOtherMonth;
    else if (!marked && isWeekend(date))
        text = kWeekend;
    painter->setPen(text);
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}

} // namespace hl
