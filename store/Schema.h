#pragma once

#include "store/FieldKind.h"

#include <QStringList>

namespace hl::schema {

// Declared field lists: the program relies on these columns, in this order, with these kinds.
const QList<FieldDef>& people();
const QList<FieldDef>& householdInventory();
const QList<FieldDef>& privacy();
const QList<FieldDef>& diary();
// The columns of every folder table "A" to "Z" (their field list is taken from the table).
const QList<FieldDef>& folder();
// The columns of "Help" (its field list is taken from the table).
const QList<FieldDef>& help();

// "A" to "Z".
QStringList folderTables();

} // namespace hl::schema
