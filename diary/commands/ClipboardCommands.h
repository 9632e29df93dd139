#pragma once

#include "dbcontrols/PageContext.h"

#include <QObject>

#include <functional>

class QWidget;

namespace hl {

class DiaryPage;
class EditorCommands;
class ProgramInfoPage;

// The Clipboard and Insert tool bars, the paste menu and the paste, copy, date and picture
// items of the editors' pop-up menus. context is the diary's (its source, navigator and the
// window's open-file dialog).
class ClipboardCommands : public QObject {
    Q_OBJECT
public:
    ClipboardCommands(QWidget* clipboardBar, QWidget* insertBar, DiaryPage* diary,
                      ProgramInfoPage* programInfo, EditorCommands* commands, PageContext context,
                      QObject* parent = nullptr);

    // Whether the Diary tab is the one chosen, and the Program Info tab.
    std::function<bool()> diaryChosen = [] { return false; };
    std::function<bool()> programInfoChosen = [] { return false; };

private:
    QWidget* clipboardBar_;
    QWidget* insertBar_;
    DiaryPage* diary_;
    ProgramInfoPage* programInfo_;
    EditorCommands* commands_;
    PageContext context_;
};

} // namespace hl
