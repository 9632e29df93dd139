/*
 * Wires the Clipboard and Insert tool bars and the diary pop-up menu to paste, copy, date and
 * picture commands on the diary editor. Every menu action and the date button run their handler
 * inside runUserAction. Paste items hand a PasteFormat and the clipboard's current data to the
 * editor's pasteAs; the pop-up items call the paste menu's handlers. A graphic goes from the open
 * dialog, through its extension to a kind, a readPictureFile check and insertPicture at the caret.
 * Each handler that reads or writes the diary editor first checks that the diary is not locked.
 */
#include "diary/commands/ClipboardCommands.h"

#include "dbcontrols/UserAction.h"
#include "diary/DiaryBook.h"
#include "diary/Pictures.h"
#include "diary/commands/EditorCommands.h"
#include "diary/page/DBRichEdit.h"
#include "diary/page/DiaryPage.h"
#include "diary/page/ProgramInfoPage.h"
#include "platform/OpenDialog.h"
#include "store/DataSet.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QToolButton>

namespace hl {

namespace {

// Pairs of description and pattern, separated by '|'.
const QString kPictureFilter =
    QStringLiteral("All (*.jpg;*.jpeg;*.bmp;*.png;*.wmf)|*.jpg;*.bmp;*.png;*.wmf|JPEG Image "
                   "File(*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp|PNG Image(*.png)|*.png|Metafile "
                   "(*.wmf)|*.wmf");

// The picture kind a file name's extension names: from its last dot, letter case included.
PictureKind kindByExtension(const QString& fileName) {
    // Compares exactly: "photo.JPG" gives None, "a.tar.png" gives Png, and a name with no dot
    // gives None.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : fileName.mid(dot);
    if (extension == QLatin1String(".jpg"))
        return PictureKind::Jpeg;
    if (extension == QLatin1String(".bmp"))
        return PictureKind::Bmp;
    if (extension == QLatin1String(".png"))
        return PictureKind::Png;
    if (extension == QLatin1String(".wmf"))
        return PictureKind::Wmf;
    return PictureKind::None;
}

} // namespace

// The date button is found by object name; without it the date stamp is reachable only through the
// pop-up menu.
ClipboardCommands::ClipboardCommands(QWidget* clipboardBar, QWidget* insertBar, DiaryPage* diary,
                                     ProgramInfoPage* programInfo, EditorCommands* commands,
                                     PageContext context, QObject* parent)
    : QObject(parent)
    , clipboardBar_(clipboardBar)
    , insertBar_(insertBar)
    , diary_(diary)
    , programInfo_(programInfo)
    , commands_(commands)
    , context_(std::move(context)) {
    buildPasteMenu();
    connectDiaryMenu();
    if (auto* date = insertBar_->findChild<QToolButton*>(QStringLiteral("InsertDate")))
        connect(date, &QToolButton::clicked, this,
                [this] { runUserAction([this] { InsertDateClick(); }); });
}

void ClipboardCommands::buildPasteMenu() {
    auto* paste = clipboardBar_->findChild<QToolButton*>(QStringLiteral("Paste"));
    // The menu's parent is the Paste button when one exists, else the bar, so it is deleted with
    // one of them.
    pmPaste = new QMenu(paste ? static_cast<QWidget*>(paste) : clipboardBar_);
    pmPaste->setObjectName(QStringLiteral("pmPaste"));
    // Each action gets an object name so it can be found by name, and runs its handler through
    // runUserAction.
    const auto item = [this](const QString& text, const QString& name,
                             void (ClipboardCommands::*handler)()) {
        QAction* action = pmPaste->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this,
                [this, handler] { runUserAction([this, handler] { (this->*handler)(); }); });
        return action;
    };
    ext1 = item(QStringLiteral("Text"), QStringLiteral("ext1"), &ClipboardCommands::ext1Click);
    Unicodetext1 = item(QStringLiteral("Unicode text"), QStringLiteral("Unicodetext1"),
                        &ClipboardCommands::Unicodetext1Click);
    RTF1 = item(QStringLiteral("RTF"), QStringLiteral("RTF1"), &ClipboardCommands::RTF1Click);
    pmPaste->addSeparator();
    Bitmap1 =
        item(QStringLiteral("Bitmap"), QStringLiteral("Bitmap1"), &ClipboardCommands::Bitmap1Click);
    Metafile1 = item(QStringLiteral("Metafile"), QStringLiteral("Metafile1"),
                     &ClipboardCommands::Metafile1Click);
    pmPaste->addSeparator();
    InsertGraphic2 = item(QStringLiteral("Insert Graphic"), QStringLiteral("InsertGraphic2"),
                          &ClipboardCommands::InsertGraphic2Click);
    // Without a Paste button the menu still exists but nothing opens it here.
    if (!paste)
        return;
    paste->setMenu(pmPaste);
    // The button itself pastes as the editor's "Paste" command does; its arrow opens the menu.
    paste->setPopupMode(QToolButton::MenuButtonPopup);
    // If the editor has no "actPaste" action, clicking the button itself does nothing.
    if (QAction* command = commands_->action(QStringLiteral("actPaste")))
        connect(paste, &QToolButton::clicked, command, &QAction::trigger);
}

void ClipboardCommands::connectDiaryMenu() {
    const auto bind = [this](QAction* action, void (ClipboardCommands::*handler)()) {
        // The pop-up items are enabled here as they are bound.
        action->setEnabled(true);
        connect(action, &QAction::triggered, this,
                [this, handler] { runUserAction([this, handler] { (this->*handler)(); }); });
    };
    bind(diary_->Copy1, &ClipboardCommands::Copy1Click);
    bind(diary_->Text1, &ClipboardCommands::ext2Click);
    bind(diary_->Unicodetext1, &ClipboardCommands::Unicodetext2Click);
    bind(diary_->RTF1, &ClipboardCommands::RTF2Click);
    bind(diary_->Bitmap1, &ClipboardCommands::Bitmap2Click);
    bind(diary_->Metafile1, &ClipboardCommands::Metafile2Click);
    bind(diary_->InsertDate1, &ClipboardCommands::InsertDate1Click);
    bind(diary_->InsertGraphic1, &ClipboardCommands::InsertGraphic3Click);
}

void ClipboardCommands::pasteIntoDiary(PasteFormat format) {
    // The lock is tested before the clipboard is read, so a locked diary is never touched.
    if (diary_->isLocked())
        return;
    // A null mime data, such as an unavailable clipboard, pastes nothing.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // The editor puts the page into edit when something goes in, and only then.
    if (data)
        diary_->DBRichEdit1->pasteAs(*data, format);
}

void ClipboardCommands::editPage() {
    // The table may be absent; an edit already under way is left alone, so repeated calls do no
    // harm.
    DataSet* pages = diary_->pages();
    // On an empty table the editor starts the first page itself when something goes in.
    if (pages && !pages->isEmpty() && !pages->isEditing())
        pages->edit();
}

void ClipboardCommands::ext1Click() {
    if (diaryChosen())
        pasteIntoDiary(PasteFormat::Text);
}

void ClipboardCommands::Unicodetext1Click() {
    pasteIntoDiary(PasteFormat::UnicodeText);
}

void ClipboardCommands::RTF1Click() {
    pasteIntoDiary(PasteFormat::Rtf);
}

void ClipboardCommands::Bitmap1Click() {
    pasteIntoDiary(PasteFormat::Bitmap);
}

void ClipboardCommands::Metafile1Click() {
    pasteIntoDiary(PasteFormat::Metafile);
}

void ClipboardCommands::ext2Click() {
    ext1Click();
}

void ClipboardCommands::Unicodetext2Click() {
    Unicodetext1Click();
}

void ClipboardCommands::RTF2Click() {
    RTF1Click();
}

void ClipboardCommands::Bitmap2Click() {
    Bitmap1Click();
}

void ClipboardCommands::Metafile2Click() {
    Metafile1Click();
}

// When the diary is not chosen or is locked, the Program Info test decides, and copying goes to
// that page only when its tab is chosen.
void ClipboardCommands::Copy1Click() {
    if (diaryChosen() && !diary_->isLocked())
        diary_->DBRichEdit1->copy();
    else if (programInfoChosen())
        programInfo_->Copy2Click();
}

void ClipboardCommands::Copy2Click() {
    Copy1Click();
}

// The read-only test comes after editPage, so it sees the editor once the page is in edit.
void ClipboardCommands::InsertDate1Click() {
    if (!diaryChosen() || diary_->isLocked())
        return;
    editPage();
    DBRichEdit* editor = diary_->DBRichEdit1;
    if (editor->isReadOnly())
        return;
    // Inserting through the cursor copy replaces any selection.
    editor->textCursor().insertText(diary::dateStamp(clock()));
    editor->ensureCursorVisible();
}

void ClipboardCommands::InsertDateClick() {
    InsertDate1Click();
}

// There is no test of the chosen tab. An unsupported extension is refused before the page is put
// into edit, but a file failing readPictureFile is refused after, leaving the page in edit with
// nothing inserted. The extension's kind is passed as the expected kind, so a ".wmf" file holding
// another kind is refused.
void ClipboardCommands::InsertGraphic2Click() {
    if (diary_->isLocked())
        return;
    OpenDialog& dialog = *context_.openDialog;
    dialog.title = QStringLiteral("Loading image...");
    dialog.filter = kPictureFilter;
    if (!dialog.execute())
        return;
    const PictureKind kind = kindByExtension(dialog.fileName);
    if (kind == PictureKind::None) {
        context_.prompts().message(QStringLiteral("File format is not supported."));
        return;
    }
    editPage();
    const CheckedPicture picture = readPictureFile(dialog.fileName, kind);
    if (!picture.ok()) {
        context_.prompts().error(picture.fault);
        return;
    }
    DBRichEdit* editor = diary_->DBRichEdit1;
    if (editor->isReadOnly())
        return;
    // insertPicture moves the copied cursor past the picture; setting it back puts the caret
    // there.
    QTextCursor cursor = editor->textCursor();
    insertPicture(cursor, picture);
    editor->setTextCursor(cursor);
    editor->ensureCursorVisible();
}

void ClipboardCommands::InsertGraphic3Click() {
    InsertGraphic2Click();
}

} // namespace hl
