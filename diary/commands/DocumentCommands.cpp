#include "diary/commands/EditorCommand.h"

namespace hl {

QList<EditorCommandRow> documentCommandRows() {
    return {};
}

} // namespace hl
