#pragma once

#include <QString>
#include <QStringList>

namespace hl {

class DataSet;

namespace records {

// The record books that the keyword search serves.
enum class Book { People, Documents, Household, Privacy };

// What the search of one book tries: its fields in order, and what a miss says.
struct SearchRule {
    QStringList fields;
    QString missMessage;
};

const SearchRule& searchRule(Book book);

// Asks for a keyword until one is given: cancelling or an empty answer asks again.
QString askKeyword();

// Makes current the record whose value in the first field that has any match begins with
// the keyword, the alphabetically first of them. A pending edit is posted first. On a miss
// the current record stays and the book's message is shown. True on a hit.
bool searchKeyword(DataSet& table, Book book, const QString& keyword);

} // namespace records
} // namespace hl
