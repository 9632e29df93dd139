#pragma once

#include <QList>
#include <QRectF>

class QTextDocument;

namespace hl {

// How an editor shows its document, never stored with the page. They live on the editor's
// document object; the editor carries them over to each page's new document.

// Dotted lines round table cells that have no border of their own.
bool gridLinesShown(const QTextDocument& document);
void setGridLinesShown(QTextDocument& document, bool shown);

// Spaces, tabs and paragraph ends shown as marks.
bool nonprintingShown(const QTextDocument& document);
void setNonprintingShown(QTextDocument& document, bool shown);

// Lines wrapped at the editor's width, or each paragraph on one line.
bool wordWrapOn(const QTextDocument& document);

// The outline of every table cell as laid out, in document coordinates, tables in tables
// included.
QList<QRectF> tableCellRects(QTextDocument& document);

} // namespace hl
