#include "diary/page/DBRichEdit.h"

#include "dbcontrols/UserAction.h"
#include "diary/PageBody.h"
#include "diary/Pictures.h"
#include "diary/commands/ViewSettings.h"
#include "diary/rtf/RtfWriter.h"
#include "platform/Prompts.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTimer>

#include <memory>

namespace hl {

namespace {

const QString kRtfMime = QStringLiteral("text/rtf");
const QString kPageCutMessage =
    QStringLiteral("This page is longer than the editor can hold: only its beginning shows, and "
                   "it cannot be changed here. It is kept as it is.");

} // namespace

DBRichEdit::DBRichEdit(DataSource* source, const QString& fieldName, StyleTable& styles,
                       QWidget* parent)
    : QTextEdit(parent)
    , link_(new FieldLink(source, fieldName, this))
    , styles_(styles) {
    setAcceptRichText(true);
    setTabChangesFocus(false);
    setMouseTracking(true);
    connect(link_, &FieldLink::showValue, this, &DBRichEdit::showValue);
    connect(link_, &FieldLink::writeValue, this, &DBRichEdit::writeValue);
    connect(link_, &FieldLink::stateChanged, this, &DBRichEdit::updateState);
    // Also formats and pictures: contentsChanged hears of every change to the document.
    connect(document(), &QTextDocument::contentsChanged, this, &DBRichEdit::contentChanged);
    drawPicturesOnce(*document());
    updateState();
    showValue();
}

QColor DBRichEdit::background() const {
    return palette().color(QPalette::Base);
}

void DBRichEdit::setBackground(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
    viewport()->update();
}

bool DBRichEdit::findNext(const QString& text, QTextDocument::FindFlags flags) {
    if (text.isEmpty())
        return false;
    QTextCursor found = document()->find(text, textCursor(), flags);
    if (found.isNull()) {
        QTextCursor start(document());
        if (flags & QTextDocument::FindBackward)
            start.movePosition(QTextCursor::End);
        found = document()->find(text, start, flags);
    }
    if (found.isNull())
        return false;
    setTextCursor(found);
    return true;
}

void DBRichEdit::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    if (!gridLinesShown(*document()))
        return;
    QPainter painter(viewport());
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
    for (const QRectF& cell : tableCellRects(*document()))
        painter.drawRect(cell);
}

void DBRichEdit::contentChanged() {
    if (showing_)
        return;
    if (picturesNotShown(*document()) > notShownTold_)
        tellPicturesNotShown();
    changed_ = true;
    runUserAction([this] {
        if (!link_->modify())
            showValue();
    });
}

void DBRichEdit::showValue() {
    const Field* field = link_->field();
    const QString value = field ? field->value().toString() : QString();
    // After a post the record announces itself again with the text just written: reading
    // it back would cost as much as the write and lose the caret and the undo steps.
    if (!changed_ && value == shown_)
        return;
    {
        const QScopedValueRollback guard(showing_, true);
        // Read into a document no window lays out yet, then show it: reading into the shown
        // document would lay the page out again after every piece the reader inserts.
        auto* fresh = new QTextDocument(this);
        QTextDocument* old = document();
        fresh->setDefaultFont(old->defaultFont());
        fresh->setDefaultTextOption(old->defaultTextOption());
        setGridLinesShown(*fresh, gridLinesShown(*old));
        fresh->setDocumentMargin(old->documentMargin());
        fresh->setUndoRedoEnabled(old->isUndoRedoEnabled());
        cut_ = !readPageBody(value, *fresh, styles_);
        drawPicturesOnce(*fresh);
        disconnect(old, nullptr, this, nullptr);
        // The editor lays its document out in its own wrap mode: it takes the page's before the
        // page is shown, with the page going away emptied so that it is not laid out again.
        if (const QTextOption::WrapMode wrap = fresh->defaultTextOption().wrapMode();
            wrap != wordWrapMode()) {
            old->clear();
            setWordWrapMode(wrap);
        }
        // The first document belongs to the editor's text control, which deletes it here.
        const bool ours = old->parent() == this;
        setDocument(fresh);
        // The editor would carry the old caret's format over into the new page.
        setTextCursor(QTextCursor(fresh));
        if (ours)
            delete old;
        connect(fresh, &QTextDocument::contentsChanged, this, &DBRichEdit::contentChanged);
    }
    shown_ = value;
    changed_ = false;
    updateState();
    if ((cut_ || picturesNotShown(*document()) > 0) && !pagesTold_.contains(qHash(value))) {
        pagesTold_.insert(qHash(value));
        if (cut_)
            QTimer::singleShot(0, this, [] { Prompts::current().message(kPageCutMessage); });
        if (picturesNotShown(*document()) > 0)
            tellPicturesNotShown();
    }
    notShownTold_ = picturesNotShown(*document());
}

void DBRichEdit::tellPicturesNotShown() {
    notShownTold_ = picturesNotShown(*document());
    // After the change that brought them in, not in the middle of it.
    QTimer::singleShot(0, this, [message = picturesNotShownMessage(*document())] {
        Prompts::current().message(message);
    });
}

void DBRichEdit::writeValue() {
    const QString text = pageBodyText(*document(), styles_);
    link_->field()->setValue(text);
    shown_ = text;
    changed_ = false;
}

void DBRichEdit::updateState() {
    // A page shown cut would lose its end when stored: it can be read, not changed.
    setReadOnly(!link_->canModify() || cut_);
    setAccessibleName(link_->caption());
}

bool DBRichEdit::canInsertFromMimeData(const QMimeData* source) const {
    return offers(*source, PasteFormat::Any);
}

void DBRichEdit::insertFromMimeData(const QMimeData* source) {
    pasteAs(*source, PasteFormat::Any);
}

void DBRichEdit::pasteAs(const QMimeData& data, PasteFormat format) {
    if (isReadOnly())
        return;
    QTextCursor cursor = textCursor();
    const PasteResult result = pasteInto(cursor, data, format, styles_);
    if (result.inserted) {
        setTextCursor(cursor);
        ensureCursorVisible();
    }
    if (!result.message.isEmpty())
        Prompts::current().message(result.message);
}

void DBRichEdit::copy() {
    const QScopedValueRollback rich(richTransfer_, true);
    QTextEdit::copy();
}

void DBRichEdit::cut() {
    const QScopedValueRollback rich(richTransfer_, true);
    QTextEdit::cut();
}

QMimeData* DBRichEdit::createMimeDataFromSelection() const {
    const QTextCursor selection = textCursor();
    auto* data = new QMimeData;
    if (!selection.hasSelection())
        return data;
    if (!richTransfer_) {
        data->setText(selection.selection().toPlainText());
        return data;
    }
    // A copy of the whole document carries the pictures the selection refers to.
    std::unique_ptr<QTextDocument> part(document()->clone());
    QTextCursor trim(part.get());
    trim.setPosition(selection.selectionEnd());
    trim.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    trim.removeSelectedText();
    trim.setPosition(0);
    trim.setPosition(selection.selectionStart(), QTextCursor::KeepAnchor);
    trim.removeSelectedText();
    data->setData(kRtfMime, rtf::writeRtf(*part, styles_));
    data->setText(selection.selection().toPlainText());
    return data;
}

void DBRichEdit::mouseMoveEvent(QMouseEvent* event) {
    {
        // A move with the button held may start dragging the selection away.
        const QScopedValueRollback rich(richTransfer_, event->buttons() != Qt::NoButton);
        QTextEdit::mouseMoveEvent(event);
    }
    updateLinkCursor(event->position().toPoint(), event->modifiers());
}

void DBRichEdit::keyPressEvent(QKeyEvent* event) {
    {
        const QScopedValueRollback rich(richTransfer_, event->matches(QKeySequence::Copy) ||
                                                           event->matches(QKeySequence::Cut));
        QTextEdit::keyPressEvent(event);
    }
    if (event->key() == Qt::Key_Control)
        updateLinkCursor(viewport()->mapFromGlobal(QCursor::pos()), event->modifiers());
}

void DBRichEdit::keyReleaseEvent(QKeyEvent* event) {
    QTextEdit::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Control)
        updateLinkCursor(viewport()->mapFromGlobal(QCursor::pos()), event->modifiers());
}

void DBRichEdit::updateLinkCursor(const QPoint& viewportPos, Qt::KeyboardModifiers modifiers) {
    const bool overLink =
        modifiers.testFlag(Qt::ControlModifier) && !anchorAt(viewportPos).isEmpty();
    if (overLink == overLink_)
        return;
    overLink_ = overLink;
    if (overLink)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->setCursor(isReadOnly() ? Qt::ArrowCursor : Qt::IBeamCursor);
}

} // namespace hl
