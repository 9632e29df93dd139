#include "diary/commands/ClipboardCommands.h"

namespace hl {

ClipboardCommands::ClipboardCommands(QWidget* clipboardBar, QWidget* insertBar, DiaryPage* diary,
                                     ProgramInfoPage* programInfo, EditorCommands* commands,
                                     PageContext context, QObject* parent)
    : QObject(parent)
    , clipboardBar_(clipboardBar)
    , insertBar_(insertBar)
    , diary_(diary)
    , programInfo_(programInfo)
    , commands_(commands)
    , context_(std::move(context)) {}

} // namespace hl
