/*
 * Declares the columns of each table the program uses, each with a name, a kind and, for text, a
 * width. Every getter builds its list once, on its first call, and returns a reference to it from
 * then on. SuppliedDatabase turns these lists into CREATE TABLE statements, using the folder list
 * for each of the 26 one-letter tables that folderTables names.
 */
#include "store/Schema.h"

namespace hl::schema {

namespace {

using K = FieldKind;

} // namespace

// This is the declared order. createTable moves every Binary column, here Photograph, to after
// Suffix, so the stored column order differs from this list. The widths matter too: the window
// tests expect a nine-letter value to be refused by the 5-wide Title column.
const QList<FieldDef>& people() {
    // A function-local static is built on the first call, only once even if calls race, and lives
    // until exit, so the returned reference stays valid. Rows with no width give only a name and a
    // kind.
    static const QList<FieldDef> fields = {
        {QStringLiteral("People ID"), K::AutoIncrement},
        {QStringLiteral("Email Address"), K::Text, 50},
        {QStringLiteral("Home Phone"), K::Text, 30},
        {QStringLiteral("Work Phone"), K::Text, 30},
        {QStringLiteral("Work Extension"), K::Text, 20},
        {QStringLiteral("Cell Phone"), K::Text, 30},
        {QStringLiteral("Fax Number"), K::Text, 30},
        {QStringLiteral("Birthdate"), K::DateTime},
        {QStringLiteral("Date Last Talked To"), K::DateTime},
        {QStringLiteral("Nickname"), K::Text, 30},
        {QStringLiteral("Notes"), K::Memo},
        {QStringLiteral("Hobbies"), K::Text, 255},
        {QStringLiteral("Photograph"), K::Binary},
        {QStringLiteral("Title"), K::Text, 5},
        {QStringLiteral("First Name"), K::Text, 50},
        {QStringLiteral("Middle Ini"), K::Text, 5},
        {QStringLiteral("Last Name"), K::Text, 50},
        {QStringLiteral("Suffix"), K::Text, 5},
    };
    return fields;
}

// Item Name and its neighbours are 50 wide, and Place Purchased is 100. Photograph goes after
// Description once createTable has moved it.
const QList<FieldDef>& householdInventory() {
    static const QList<FieldDef> fields = {
        {QStringLiteral("Household ID"), K::AutoIncrement},
        {QStringLiteral("Room ID"), K::Text, 50},
        {QStringLiteral("Item Name"), K::Text, 50},
        {QStringLiteral("Item Type"), K::Text, 50},
        {QStringLiteral("Manufacturer"), K::Text, 50},
        {QStringLiteral("Mode lNumber"), K::Text, 50},
        {QStringLiteral("Serial Number"), K::Text, 50},
        {QStringLiteral("Date Purchased"), K::DateTime},
        {QStringLiteral("Place Purchased"), K::Text, 100},
        {QStringLiteral("Purchase Price"), K::Currency},
        {QStringLiteral("Insured"), K::Boolean},
        {QStringLiteral("Photograph"), K::Binary},
        {QStringLiteral("Description"), K::Memo},
    };
    return fields;
}

const QList<FieldDef>& privacy() {
    static const QList<FieldDef> fields = {
        {QStringLiteral("Privacy ID"), K::AutoIncrement},
        {QStringLiteral("Cash"), K::Currency},
        {QStringLiteral("Account Name"), K::Text, 50},
        {QStringLiteral("Account Number"), K::Text, 30},
        {QStringLiteral("Security Name"), K::Text, 50},
        {QStringLiteral("Security Symbol"), K::Text, 20},
        {QStringLiteral("Security Type"), K::Text, 30},
        {QStringLiteral("Shares Owned"), K::Float},
        {QStringLiteral("Jewelries"), K::Text, 100},
        {QStringLiteral("Secret Place"), K::Text, 50},
        {QStringLiteral("Policy Type"), K::Text, 30},
        {QStringLiteral("Policy Number"), K::Text, 30},
        {QStringLiteral("Notes"), K::Memo},
        {QStringLiteral("Photograph"), K::Binary},
    };
    return fields;
}

// PageTitle's width of 255 is what lockFailsClosed exceeds with 300 characters to make a post
// fail.
const QList<FieldDef>& diary() {
    // "Password" holds an Argon2id hash, so it is wider than any password a user types.
    static const QList<FieldDef> fields = {
        {QStringLiteral("DiaryID"), K::AutoIncrement}, {QStringLiteral("Notes"), K::Memo},
        {QStringLiteral("Password"), K::Text, 128},    {QStringLiteral("HotKey1"), K::SmallInt},
        {QStringLiteral("HotKey2"), K::SmallInt},      {QStringLiteral("HotKey3"), K::SmallInt},
        {QStringLiteral("DiaryDate"), K::DateTime},    {QStringLiteral("PageTitle"), K::Text, 255},
    };
    return fields;
}

// One field list serves all 26 folder tables. Data is its only Binary column, so it ends every
// folder row.
const QList<FieldDef>& folder() {
    static const QList<FieldDef> fields = {
        {QStringLiteral("ID"), K::AutoIncrement},
        {QStringLiteral("Document Name"), K::Text, 255},
        {QStringLiteral("Type"), K::Text, 255},
        {QStringLiteral("Last Modified"), K::DateTime},
        {QStringLiteral("Description"), K::Text, 255},
        {QStringLiteral("Data"), K::Binary},
    };
    return fields;
}

// Two columns; mkdb fills Notes with one RTF page per record.
const QList<FieldDef>& help() {
    static const QList<FieldDef> fields = {
        {QStringLiteral("HelpID"), K::AutoIncrement},
        {QStringLiteral("Notes"), K::Memo},
    };
    return fields;
}

// Unlike the getters above, this builds a new list on each call: 26 names, 'A' to 'Z' in order,
// which schemaStatements appends after the five named tables.
QStringList folderTables() {
    QStringList names;
    // Each capital letter becomes a one-letter table name.
    for (char c = 'A'; c <= 'Z'; ++c)
        names.append(QString(QLatin1Char(c)));
    return names;
}

} // namespace hl::schema
