#pragma once

#include <QString>
#include <QUrl>

namespace hl {

// The host of the search service; also what the connection test looks up.
inline constexpr char kSearchHost[] = "www.google.com";

// The one fixed address the Google Search tab shows: the service's custom search page with
// the program's own search settings. Nothing the user types goes into it.
QUrl searchUrl();

} // namespace hl
