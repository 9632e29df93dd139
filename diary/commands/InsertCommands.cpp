#include "diary/commands/EditorCommand.h"

namespace hl {

QList<EditorCommandRow> insertCommandRows() {
    return {};
}

} // namespace hl
