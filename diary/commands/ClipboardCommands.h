#pragma once

#include "dbcontrols/PageContext.h"
#include "diary/PasteFormats.h"

#include <QDateTime>
#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace hl {

class DiaryPage;
class EditorCommands;
class ProgramInfoPage;

// The Clipboard and Insert tool bars, the paste menu and the paste, copy, date and picture
// items of the editors' pop-up menus. context is the diary's (its source, navigator and the
// window's open-file dialog).
//
// While the diary is locked none of them reads from or writes into its editor: the page is
// hidden then and must stay untouched.
class ClipboardCommands : public QObject {
    Q_OBJECT
public:
    ClipboardCommands(QWidget* clipboardBar, QWidget* insertBar, DiaryPage* diary,
                      ProgramInfoPage* programInfo, EditorCommands* commands, PageContext context,
                      QObject* parent = nullptr);

    // Whether the Diary tab is the one chosen, and the Program Info tab.
    std::function<bool()> diaryChosen = [] { return false; };
    std::function<bool()> programInfoChosen = [] { return false; };
    // Now, for the date stamp; replaced by tests.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    // The Paste button's drop-down menu.
    QMenu* pmPaste = nullptr;
    QAction* ext1 = nullptr;
    QAction* Unicodetext1 = nullptr;
    QAction* RTF1 = nullptr;
    QAction* Bitmap1 = nullptr;
    QAction* Metafile1 = nullptr;
    QAction* InsertGraphic2 = nullptr;

public slots:
    // Plain text into the diary editor, only while the Diary tab is chosen.
    void ext1Click();
    // The other forms into the diary editor, whatever the tab.
    void Unicodetext1Click();
    void RTF1Click();
    void Bitmap1Click();
    void Metafile1Click();
    // The diary pop-up menu's paste items: the same as the paste menu's.
    void ext2Click();
    void Unicodetext2Click();
    void RTF2Click();
    void Bitmap2Click();
    void Metafile2Click();
    // The selection of the chosen tab's editor to the clipboard.
    void Copy1Click();
    void Copy2Click();
    // The date stamp at the diary editor's caret, on the Diary tab; the page is not posted.
    void InsertDate1Click();
    void InsertDateClick();
    // A picture file at the diary editor's caret; the page is not posted.
    void InsertGraphic2Click();
    void InsertGraphic3Click();

private:
    void buildPasteMenu();
    void connectDiaryMenu();
    void pasteIntoDiary(PasteFormat format);
    // Puts the current page into edit, as typing would.
    void editPage();

    QWidget* clipboardBar_;
    QWidget* insertBar_;
    DiaryPage* diary_;
    ProgramInfoPage* programInfo_;
    EditorCommands* commands_;
    PageContext context_;
};

} // namespace hl
