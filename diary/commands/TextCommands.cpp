#include "diary/commands/EditorCommand.h"

namespace hl {

QList<EditorCommandRow> textCommandRows() {
    return {};
}

} // namespace hl
