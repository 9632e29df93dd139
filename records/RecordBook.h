#pragma once

#include "dbcontrols/PageContext.h"
#include "records/KeywordSearch.h"

#include <QObject>

class QPushButton;
class QWidget;

namespace hl {

class DataSet;
class DBGrid;
class DBImage;

// The page of one record book (People, Household Items or Privacy): its form, photograph box
// and grid over the book's table, and the Add / Change Picture and Search buttons of its
// bottom bar.
class RecordBook : public QObject {
    Q_OBJECT
public:
    // Fills content with the form and the grid, and bottomBar with the buttons; the Privacy
    // book puts passwordButton first on its bar.
    RecordBook(records::Book book, QWidget* content, QWidget* bottomBar, PageContext context,
               QPushButton* passwordButton = nullptr, QObject* parent = nullptr);

    records::Book book() const { return book_; }
    DataSet* table() const;

    DBGrid* grid = nullptr;
    DBImage* photograph = nullptr;
    QPushButton* addPicture = nullptr;
    QPushButton* search = nullptr;

public slots:
    // Asks for a picture file and stores it as the current record's photograph.
    void AddImageClick();

signals:
    // The Search button was clicked: the window runs the search of the current tab.
    void searchClicked();

private:
    records::Book book_;
    PageContext context_;
};

} // namespace hl
