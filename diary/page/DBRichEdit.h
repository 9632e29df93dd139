#pragma once

#include "dbcontrols/FieldLink.h"
#include "diary/PasteFormats.h"

#include <QSet>
#include <QTextDocument>
#include <QTextEdit>

namespace hl {

class StyleTable;

// A rich-text editor of one long-text column of the current record, which holds the text as
// RTF. The record's body is read into the editor whenever the record changes, every format
// mapped onto the shared style table; it is written back as RTF only when the record is
// posted (or its source concealed), so a keystroke never reads or writes the whole body.
// Any change to the content, typed, pasted, formatted or made by a command, puts the record
// into edit; showing a record's value is no change.
class DBRichEdit : public QTextEdit {
    Q_OBJECT
public:
    DBRichEdit(DataSource* source, const QString& fieldName, StyleTable& styles,
               QWidget* parent = nullptr);

    FieldLink& link() const { return *link_; }
    // What a screen reader says; the column's display label unless set.
    void setCaption(const QString& caption) { link_->setCaption(caption); }
    // The style table every format of this editor is numbered in.
    StyleTable& styles() const { return styles_; }

    // The colour behind the text; a property of the control, never stored with the text.
    QColor background() const;
    void setBackground(const QColor& color);

    // Selects the next occurrence after the caret (before it with FindBackward), going round
    // the text once. False, with the selection unchanged, when there is none.
    bool findNext(const QString& text, QTextDocument::FindFlags flags = {});

    // Put the selection on the clipboard as RTF beside its plain text. Everything else that
    // hands the selection on, the X11 primary selection above all, which any program on the
    // display reads whenever it likes, carries its plain text only.
    void copy();
    void cut();

    // Inserts the clipboard's content in that one form at the caret, replacing the selection;
    // nothing on a read-only editor or when the form is not offered. A message for the user
    // (content that could not be read, a picture made smaller) is shown.
    void pasteAs(const QMimeData& data, PasteFormat format);

protected:
    // Only RTF through our reader, plain text and pictures come in (see PasteFormats).
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    // The selection's plain text; RTF beside it while the user copies, cuts or drags.
    QMimeData* createMimeDataFromSelection() const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Grid lines round table cells, when shown.
    void paintEvent(QPaintEvent* event) override;

private:
    void showValue();
    void writeValue();
    void updateState();
    void contentChanged();
    // A link shows as one only while Ctrl is held; it runs nothing.
    void updateLinkCursor(const QPoint& viewportPos, Qt::KeyboardModifiers modifiers);
    // Tells, once, of pictures that came in too large to show.
    void tellPicturesNotShown();

    FieldLink* link_;
    StyleTable& styles_;
    // The stored value the editor shows, and whether the user changed the text since.
    QString shown_;
    bool changed_ = false;
    // Set while the column's value is read in, which is no change by the user.
    bool showing_ = false;
    bool overLink_ = false;
    // Set while the user copies, cuts or drags the selection.
    bool richTransfer_ = false;
    // The page shown holds more text than the editor takes in.
    bool cut_ = false;
    // Pictures of the shown document not shown, as last told; the pages already told of.
    int notShownTold_ = 0;
    QSet<size_t> pagesTold_;
};

} // namespace hl
