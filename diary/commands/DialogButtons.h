#pragma once

class QDialog;
class QDialogButtonBox;

namespace hl {

// The OK and Cancel buttons of an editor dialog, accepting and rejecting it.
QDialogButtonBox* okCancel(QDialog* dialog);

} // namespace hl
