#pragma once

#include <QStringList>

namespace hl {

// The font families as a user knows them: Qt names a family that several foundries supply
// "Family [Foundry]"; this gives each family once, by its plain name, in the given order.
QStringList plainFamilyNames(const QStringList& families);

// The installed font families, by plain name.
QStringList installedFontFamilies();

} // namespace hl
