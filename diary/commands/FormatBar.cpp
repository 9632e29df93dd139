#include "diary/commands/FormatBar.h"

namespace hl {

FormatBar::FormatBar(QWidget* formatBar, QWidget* alignmentBar, QComboBox* cmbFont,
                     QComboBox* cmbFontSize, DBRichEdit* diaryEditor, EditorCommands* commands,
                     QObject* parent)
    : QObject(parent)
    , formatBar_(formatBar)
    , alignmentBar_(alignmentBar)
    , cmbFont_(cmbFont)
    , cmbFontSize_(cmbFontSize)
    , editor_(diaryEditor)
    , commands_(commands) {}

} // namespace hl
