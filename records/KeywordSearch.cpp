/*
 * Runs a keyword search over the record books: searchRule gives each book its fields and its miss
 * message, askKeyword gets the keyword, and searchKeyword tries the fields in order on the data
 * set.
 */
#include "records/KeywordSearch.h"

#include "platform/Prompts.h"
#include "store/DataSet.h"

namespace hl::records {

const SearchRule& searchRule(Book book) {
    // Built once on first use and returned by reference, so the rules outlive every call.
    static const SearchRule people{{QStringLiteral("First Name"), QStringLiteral("Last Name")},
                                   QStringLiteral("Name could not be found.")};
    static const SearchRule documents{{QStringLiteral("Document Name")},
                                      QStringLiteral("Item could not be found.")};
    static const SearchRule household{{QStringLiteral("Item Name"), QStringLiteral("Room ID")},
                                      QStringLiteral("Item could not be found.")};
    static const SearchRule privacy{
        {QStringLiteral("Security Name"), QStringLiteral("Account Name")},
        QStringLiteral("Item could not be found. Please search for Account Name or Security Name")};
    switch (book) {
    case Book::People:
        return people;
    case Book::Documents:
        return documents;
    case Book::Household:
        return household;
    case Book::Privacy:
        // Privacy, and any value outside the enumerators, falls through to the privacy rule.
        break;
    }
    return privacy;
}

QString askKeyword() {
    for (;;) {
        const std::optional<QString> answer =
            Prompts::current().input(QStringLiteral("Hearthledger"),
                                     QStringLiteral("Enter your search keyword..."), QString());
        // A cancelled prompt gives no answer and loops like an empty one; the loop ends only on a
        // non-empty answer.
        if (answer && !answer->isEmpty())
            return *answer;
    }
}

bool searchKeyword(DataSet& table, Book book, const QString& keyword) {
    const SearchRule& rule = searchRule(book);
    for (const QString& field : rule.fields) {
        // The first field with a hit ends the search, and the later fields are not tried.
        if (table.locate(field, keyword, true))
            return true;
    }
    Prompts::current().message(rule.missMessage);
    return false;
}

} // namespace hl::records
