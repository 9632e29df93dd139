#include "diary/commands/EditorCommand.h"

namespace hl {

QList<EditorCommandRow> fileCommandRows() {
    return {};
}

} // namespace hl
