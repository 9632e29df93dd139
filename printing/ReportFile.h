#pragma once

#include <QString>

namespace hl::printing {

class TableReport;

// The file name filter of saved reports, in the prompts' "text|patterns" form.
extern const QString kReportFilter;

// Saves the prepared report (its grid and its paper) to a file, replaced only once complete.
// Throws FileError when the file cannot be written.
void saveReport(const TableReport& report, const QString& path);

// Reads a saved report into `report` and lays out its pages. Throws FileError when the file
// cannot be read and DataError when it is not a saved report; the report is then unchanged.
void openReport(TableReport& report, const QString& path);

} // namespace hl::printing
