/*
 * Saves a prepared table report as one compact JSON object and reads such a file back. The object
 * holds a format tag and version, the paper's portrait size, orientation and margins in
 * millimetres, the column titles, and every row as an array of strings. Reading checks the size,
 * format, version, columns, page and every row before anything is written into the report. Because
 * of this, a rejected file leaves the report untouched.
 */
#include "printing/ReportFile.h"

#include "printing/TableReport.h"
#include "store/DataError.h"
#include "store/PrivateFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace hl::printing {

const QString kReportFilter = QStringLiteral("Hearthledger report (*.hlreport)|*.hlreport");

namespace {

const QString kFormat = QStringLiteral("Hearthledger table report");
// Files with a higher version are refused. Equal or lower versions are read, and so is a file with
// no version, which reads as 0.
constexpr int kVersion = 1;
// Far above any table the program holds; a larger file is not one of its reports.
constexpr qint64 kLargestReport = 512LL * 1024 * 1024;

QJsonArray texts(const QStringList& list) {
    QJsonArray array;
    for (const QString& s : list)
        array.append(s);
    return array;
}

// Answers nothing when the value is not an array or any element is not a string; an empty array
// gives an empty list.
std::optional<QStringList> textList(const QJsonValue& value) {
    if (!value.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue& v : value.toArray()) {
        if (!v.isString())
            return std::nullopt;
        list.append(v.toString());
    }
    return list;
}

std::optional<QPageLayout> pageLayout(const QJsonObject& page) {
    // Missing or non-numeric sizes read as 0 and fail the range check below, as does anything
    // 10000 mm or larger.
    const double width = page.value(QStringLiteral("width")).toDouble();
    const double height = page.value(QStringLiteral("height")).toDouble();
    const QJsonArray m = page.value(QStringLiteral("margins")).toArray();
    if (!(width > 0 && width < 10000 && height > 0 && height < 10000) || m.size() != 4)
        return std::nullopt;
    // The order is left, top, right, bottom, as saveReport writes them.
    const QMarginsF margins(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
    // Margins must be non-negative and must leave printable room. Example: on a 210 mm wide page,
    // left 105 plus right 105 makes 210 and is refused.
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0 ||
        margins.left() + margins.right() >= width || margins.top() + margins.bottom() >= height)
        return std::nullopt;
    const bool landscape =
        page.value(QStringLiteral("orientation")).toString() == QLatin1String("landscape");
    // The size is kept as portrait; the orientation turns it.
    QPageLayout layout(QPageSize(QSizeF(width, height), QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
    // With minimum margins at zero, setMargins takes any margin that fits the paper, down to zero.
    layout.setMinimumMargins(QMarginsF());
    if (!layout.setMargins(margins))
        return std::nullopt;
    return layout;
}

} // namespace

void saveReport(const TableReport& report, const QString& path) {
    const QPageLayout& layout = report.pageLayout();
    // pageSize() is kept in portrait and the orientation is stored apart, which is the form
    // pageLayout() reads back.
    const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    QJsonObject page{
        {QStringLiteral("width"), size.width()},
        {QStringLiteral("height"), size.height()},
        {QStringLiteral("orientation"), layout.orientation() == QPageLayout::Landscape
                                            ? QStringLiteral("landscape")
                                            : QStringLiteral("portrait")},
        {QStringLiteral("margins"), QJsonArray{m.left(), m.top(), m.right(), m.bottom()}},
    };
    const CrossTab& grid = report.grid();
    QJsonArray rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        QJsonArray row;
        // Every row is written with one cell per column; cells a row never got come out as empty
        // strings.
        for (int c = 0; c < grid.columns().size(); ++c)
            row.append(grid.cell(r, c));
        rows.append(row);
    }
    const QJsonObject root{
        {QStringLiteral("format"), kFormat}, {QStringLiteral("version"), kVersion},
        {QStringLiteral("page"), page},      {QStringLiteral("columns"), texts(grid.columns())},
        {QStringLiteral("rows"), rows},
    };
    // A saved report holds the records in clear: owner-only, like every decrypted copy.
    PrivateFile file(path);
    if (!file.open())
        throw FileError(path, file.errorString());
    const QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Compact);
    // A short write or a failed commit throws the same way as a failed open.
    if (file.device().write(bytes) != bytes.size() || !file.commit())
        throw FileError(path, file.errorString());
}

void openReport(TableReport& report, const QString& path) {
    // Every check below runs before the report is touched; only the last two lines change it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(path, file.errorString());
    // Built once and thrown at each point where the content turns out not to be a report.
    const DataError notReport(
        QStringLiteral("\"%1\" is not a saved Hearthledger report.").arg(path));
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (file.size() > kLargestReport)
        throw notReport;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError)
        throw FileError(path, file.errorString());
    // Bytes that are not JSON, or not a JSON object, give an empty object, which then fails the
    // format check.
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    if (root.value(QStringLiteral("format")).toString() != kFormat)
        throw notReport;
    if (root.value(QStringLiteral("version")).toInt() > kVersion)
        throw DataError(
            QStringLiteral("\"%1\" was saved by a newer Hearthledger and cannot be read.")
                .arg(path));
    const auto columns = textList(root.value(QStringLiteral("columns")));
    const auto layout = pageLayout(root.value(QStringLiteral("page")).toObject());
    const QJsonValue rowsValue = root.value(QStringLiteral("rows"));
    if (!columns || !layout || !rowsValue.isArray())
        throw notReport;
    std::vector<QStringList> rows;
    for (const QJsonValue& value : rowsValue.toArray()) {
        auto row = textList(value);
        // A row may be shorter than the columns, since missing cells print empty, but not longer.
        // Example: with 3 columns, a row of 4 strings is refused.
        if (!row || row->size() > columns->size())
            throw notReport;
        rows.push_back(std::move(*row));
    }
    // assign numbers the rows 0, 1, 2… in file order.
    report.grid().assign(*columns, std::move(rows));
    report.setPageLayout(*layout);
}

} // namespace hl::printing
