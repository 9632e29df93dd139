#pragma once

#include "calendar/CalendarCore.h"

#include <QCalendarWidget>

class QLabel;
class QTableView;
class QToolButton;

namespace hl {

// A month view that marks the days with pages by a yellow circle and gives their titles as
// the day's hint. Qt's calendar draws the months and moves between them; this class paints
// the days and the headings, adds the year buttons and the today line, and keeps the titles
// back while they are not to be shown.
class MonthCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit MonthCalendar(QWidget* parent = nullptr);

    // Adds the markers of these days to those already there.
    void addMarkers(const calendar::DayTitles& days);
    const calendar::DayTitles& markers() const { return markers_; }

    // Whether a day's hint tells its page titles; off, the circles stay but say nothing.
    void setTitlesShown(bool shown);
    bool titlesShown() const { return titlesShown_; }

    // The day marked as today, also written in the today line.
    void setToday(QDate today);
    QDate today() const { return today_; }

    // The titles of the day's pages, one a line; empty while titles are not shown.
    QString hint(QDate day) const;
    // The day under a point of the day grid's viewport; invalid off the days.
    QDate dateAt(QPoint point) const;
    QTableView* dayGrid() const { return grid_; }

    QToolButton* previousYear = nullptr;
    QToolButton* nextYear = nullptr;
    QLabel* todayLabel = nullptr;

signals:
    // A day was chosen with the mouse or with Enter.
    void daySelected(QDate day);

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addYearButtons();
    void describeSelectedDay();

    QTableView* grid_ = nullptr;
    calendar::DayTitles markers_;
    QDate today_;
    bool titlesShown_ = false;
};

} // namespace hl
