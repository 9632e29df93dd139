#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace hl {

class DataSet;
class DataSource;
class DBGrid;
class DBImage;

namespace records {

// The controls of one record book that the main window reaches: the grid, the photograph
// box and the bottom-bar buttons.
struct RecordPage {
    DBGrid* grid = nullptr;
    DBImage* photograph = nullptr;
    QPushButton* addPicture = nullptr;
    QPushButton* search = nullptr;
};

// Each builds a book's form view, photograph box and grid into content, and its buttons into
// bottomBar after the count box. The Privacy page puts the password button first.
RecordPage buildPeoplePage(QWidget* content, QWidget* bottomBar, DataSource* source);
RecordPage buildHouseholdPage(QWidget* content, QWidget* bottomBar, DataSource* source);
RecordPage buildPrivacyPage(QWidget* content, QWidget* bottomBar, DataSource* source,
                            QPushButton* passwordButton);

// Stores a chosen picture file in the current record of table through its photograph box:
// the table is put into edit (a new record on an empty table), the picture converted to a
// bitmap at tempFile when it is not one, shown, and the record posted. When a step fails the
// record stays in edit with its old photograph.
void addPhotograph(DataSet& table, DBImage& box, const QString& file, const QString& tempFile);

} // namespace records
} // namespace hl
