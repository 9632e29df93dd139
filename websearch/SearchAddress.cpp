#include "websearch/SearchAddress.h"

#include <QUrlQuery>

namespace hl {

QUrl searchUrl() {
    // The page's own search box does the searching; the query starts empty.
    QUrlQuery query;
    query.setQueryItems({{QStringLiteral("hl"), QStringLiteral("en")},
                         {QStringLiteral("safe"), QStringLiteral("active")},
                         {QStringLiteral("client"), QStringLiteral("hearthledger")},
                         {QStringLiteral("cof"), QStringLiteral("FORID:0")},
                         {QStringLiteral("adkw"), QString()},
                         {QStringLiteral("channel"), QStringLiteral("hearthledger")},
                         {QStringLiteral("ie"), QStringLiteral("UTF-8")},
                         {QStringLiteral("oe"), QStringLiteral("UTF-8")},
                         {QStringLiteral("q"), QString()},
                         {QStringLiteral("cx"), QStringLiteral("hearthledger")}});
    QUrl url;
    // Always encrypted: the page is an outside service reached over any network.
    url.setScheme(QStringLiteral("https"));
    url.setHost(QString::fromLatin1(kSearchHost));
    url.setPath(QStringLiteral("/custom"));
    url.setQuery(query);
    return url;
}

} // namespace hl
