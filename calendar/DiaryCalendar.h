#pragma once

#include "dbcontrols/PageContext.h"

#include <QDate>
#include <QObject>
#include <functional>

class QToolButton;
class QWidget;

namespace hl {

class CalendarPanel;
class MonthCalendar;

// The diary's calendar: the drop-down button on its tool bar, the floating panel holding the
// month view, the markers of the days with pages and the move to a chosen day's first page.
// It works on the diary's data set through the page context, not on the page editor.
class DiaryCalendar : public QObject {
    Q_OBJECT
public:
    // The panel is built hidden on window; button is the tool bar's calendar button.
    DiaryCalendar(QWidget* window, QToolButton* button, PageContext context,
                  QObject* parent = nullptr);

    // Sets the calendar to the day and shows it on the button, as the window is shown.
    void showToday(QDate today);
    // Marks the day of every page, with its title; run once, as the window is first shown.
    void ColorDates();
    void SmoothButton1Click();
    // Shows the chosen day on the button and moves the diary to its first page, storing the
    // edit in progress first; with no page that day the current page stays.
    void MonthCalendar1DaySelect(QDate SelDate);
    // Whether the markers tell their titles: only while the diary is unlocked.
    void setTitlesShown(bool shown);

    CalendarPanel* pCalendar = nullptr;
    MonthCalendar* MonthCalendar1 = nullptr;
    QToolButton* SmoothButton1 = nullptr;

signals:
    // A day was chosen in the calendar.
    void daySelected(QDate day);

private:
    // Writes the day on the button, in its text and in what a screen reader says for it.
    void showOnButton(QDate day);

    PageContext context_;
};

} // namespace hl
