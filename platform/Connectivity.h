#pragma once

#include <QString>

namespace hl {

// Whether the computer can reach the internet: the desktop's own answer where it gives one,
// otherwise a short look-up of the given host.
bool isOnline(const QString& host);

} // namespace hl
