#pragma once

class QWidget;

namespace hl {

// Moves obj to the middle of ref (in ref's coordinates), never past its top or left edge.
void centerInClient(QWidget* obj, const QWidget* ref);

} // namespace hl
