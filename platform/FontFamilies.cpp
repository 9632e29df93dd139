/*
 * Reduces Qt's font family names to plain ones, dropping foundry suffixes and duplicates while
 * keeping the given order.
 */
#include "platform/FontFamilies.h"

#include <QFontDatabase>
#include <QRegularExpression>
#include <QSet>

namespace hl {

QStringList plainFamilyNames(const QStringList& families) {
    // Only a bracketed group at the very end is removed: "Noto Sans [GOOG]" gives "Noto Sans".
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\[\\]]*\\]$"));
    QStringList plain;
    QSet<QString> seen;
    for (QString family : families) {
        family.remove(foundry);
        family = family.trimmed();
        // Names are compared case-folded, so the first spelling seen is kept; names that are empty
        // after stripping are skipped.
        if (!family.isEmpty() && !seen.contains(family.toCaseFolded())) {
            seen.insert(family.toCaseFolded());
            plain.append(family);
        }
    }
    return plain;
}

QStringList installedFontFamilies() {
    return plainFamilyNames(QFontDatabase::families());
}

} // namespace hl
