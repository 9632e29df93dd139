#pragma once

#include "dbcontrols/DataSource.h"
#include "store/DataSet.h"
#include "store/Schema.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#include <QStringList>

namespace hl::test {

inline QList<FieldDef> declaredFields(const QString& table) {
    if (table == QLatin1String("People"))
        return schema::people();
    if (table == QLatin1String("Household Inventory"))
        return schema::householdInventory();
    if (table == QLatin1String("Privacy"))
        return schema::privacy();
    if (table == QLatin1String("Diary"))
        return schema::diary();
    return {};
}

// A fresh database, one table's data set on it and a data source over that.
struct TableFixture {
    explicit TableFixture(const QString& table = QStringLiteral("People"))
        : dataSet(db.get(), table, declaredFields(table))
        , source(&dataSet) {}

    // Adds one record per value of the column and opens the data set on the first record. An
    // empty value makes an empty record, which the data set itself never writes.
    void seed(const QString& column, const QStringList& values) {
        for (const QString& value : values) {
            if (value.isEmpty()) {
                db->exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES")
                             .arg(quoteIdentifier(dataSet.tableName()))
                             .toUtf8()
                             .constData());
                continue;
            }
            dataSet.open();
            dataSet.append();
            dataSet.fieldByName(column).setAsString(value);
            dataSet.post();
        }
        dataSet.close();
        dataSet.open();
    }

    // The column's stored text on record `row`, read by a data set of its own.
    QString stored(const QString& column, int row) {
        DataSet reader(db.get(), dataSet.tableName(), declaredFields(dataSet.tableName()));
        reader.open();
        reader.moveTo(row);
        return reader.fieldByName(column).asString();
    }

    ScopedPrompts prompts;
    TestHome home;
    std::unique_ptr<Database> db = home.open();
    DataSet dataSet;
    DataSource source;
};

} // namespace hl::test
