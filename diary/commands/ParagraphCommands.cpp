#include "diary/commands/EditorCommand.h"

namespace hl {

QList<EditorCommandRow> paragraphCommandRows() {
    return {};
}

} // namespace hl
