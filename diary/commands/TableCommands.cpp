#include "diary/commands/EditorCommand.h"

namespace hl {

QList<EditorCommandRow> tableCommandRows() {
    return {};
}

} // namespace hl
