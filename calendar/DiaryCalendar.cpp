/*
 * Joins the tool bar's calendar button to a floating CalendarPanel that holds a MonthCalendar and
 * is built hidden on the window. The days with pages are marked from the diary's data set through
 * the page context. Choosing a day writes it on the button and moves the data set to that day's
 * first page. The month view's daySelected is passed on as this object's own signal.
 */
#include "calendar/DiaryCalendar.h"

#include "calendar/CalendarCore.h"
#include "calendar/CalendarPanel.h"
#include "calendar/MonthCalendar.h"
#include "dbcontrols/DataSource.h"

#include <QToolButton>

namespace hl {

DiaryCalendar::DiaryCalendar(QWidget* window, QToolButton* button, PageContext context,
                             QObject* parent)
    : QObject(parent)
    , SmoothButton1(button)
    , context_(std::move(context)) {
    pCalendar = new CalendarPanel(QStringLiteral("Events are on yellow circles"), window);
    pCalendar->setObjectName(QStringLiteral("pCalendar"));
    pCalendar->setToolTip(QStringLiteral("Click on Yellow Circles"));
    pCalendar->setAccessibleName(QStringLiteral("Events are on yellow circles"));
    // Made without a parent: setBody reparents it into the panel, which owns it from then on.
    MonthCalendar1 = new MonthCalendar;
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setAccessibleName(QStringLiteral("Diary calendar"));
    pCalendar->setBody(MonthCalendar1);
    pCalendar->hide();

    SmoothButton1->setArrowType(Qt::DownArrow);
    SmoothButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SmoothButton1->setCheckable(false);
    // The calendar bar is 33 pixels high: inside its frame the button stays whole at 31.
    SmoothButton1->setFixedSize(110, 31);

    // A signal-to-signal connection: every day the month view reports is sent on unchanged.
    connect(MonthCalendar1, &MonthCalendar::daySelected, this, &DiaryCalendar::daySelected);
}

void DiaryCalendar::showToday(QDate today) {
    MonthCalendar1->setToday(today);
    MonthCalendar1->setSelectedDate(today);
    showOnButton(today);
}

void DiaryCalendar::ColorDates() {
    // markPages opens the data set when it is not open and leaves it on its last row, so the
    // current page changes here.
    MonthCalendar1->addMarkers(calendar::markPages(*context_.source->dataSet()));
}

void DiaryCalendar::SmoothButton1Click() {
    pCalendar->show();
    pCalendar->raise();
}

void DiaryCalendar::MonthCalendar1DaySelect(QDate SelDate) {
    showOnButton(SelDate);
    calendar::showFirstPageOf(*context_.source->dataSet(), SelDate);
}

void DiaryCalendar::showOnButton(QDate day) {
    const QString caption = calendar::buttonCaption(day, MonthCalendar1->locale());
    SmoothButton1->setText(caption);
    // A screen reader says the hint and then the date the button shows.
    SmoothButton1->setAccessibleName(
        QStringLiteral("%1, %2").arg(SmoothButton1->toolTip(), caption));
}

void DiaryCalendar::setTitlesShown(bool shown) {
    MonthCalendar1->setTitlesShown(shown);
}

} // namespace hl
