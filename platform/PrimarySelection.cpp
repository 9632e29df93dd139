/*
 * Drops the primary selection through Qt's clipboard; the checks skip platforms without one and
 * leave another program's selection alone.
 */
#include "platform/PrimarySelection.h"

#include <QClipboard>
#include <QGuiApplication>

namespace hl::primary_selection {

void release() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard && clipboard->supportsSelection() && clipboard->ownsSelection())
        clipboard->clear(QClipboard::Selection);
}

} // namespace hl::primary_selection
