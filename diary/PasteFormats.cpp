/*
 * Puts clipboard content into a document at a cursor in one chosen form, or for Any in the richest
 * form offered. offers() tells whether a form is present, from fixed lists of MIME types or Qt's
 * own text and image checks. pasteInto() checks that first, then hands off to one helper per form.
 * Each helper returns whether the document changed, plus a message for the user when text was cut,
 * a picture shrunk or the data could not be read. Text of any form is capped at
 * rtf::kMaxDocumentCharacters.
 */
#include "diary/PasteFormats.h"

#include "diary/Pictures.h"
#include "diary/rtf/RtfReader.h"

#include <QImage>
#include <QLocale>
#include <QMimeData>
#include <QTextCursor>

#include <cmath>

namespace hl {

namespace {

const QStringList kRtfTypes = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")};
const QStringList kUnicodeTypes = {QStringLiteral("text/plain;charset=utf-8"),
                                   QStringLiteral("UTF8_STRING")};
const QStringList kMetafileTypes = {QStringLiteral("image/x-emf"), QStringLiteral("image/emf"),
                                    QStringLiteral("image/x-wmf"), QStringLiteral("image/wmf")};

// List order sets preference: the first listed type the clipboard holds wins, and none gives an
// empty string.
QString firstOffered(const QMimeData& data, const QStringList& types) {
    for (const QString& type : types)
        if (data.hasFormat(type))
            return type;
    return {};
}

PasteResult insertText(QTextCursor& cursor, QString text) {
    // A NUL ends the text in other programs' hands and in the stored body.
    text.remove(QChar(0));
    // Text that was empty or held only NULs inserts nothing, with no message.
    if (text.isEmpty())
        return {};
    // Measured before truncating, so the message appears only when characters were really dropped.
    const bool cut = text.size() > rtf::kMaxDocumentCharacters;
    text.truncate(rtf::kMaxDocumentCharacters);
    cursor.insertText(text);
    return {true, cut ? textCutMessage(QStringLiteral("the clipboard")) : QString()};
}

PasteResult pasteRtf(QTextCursor& cursor, const QMimeData& data, StyleTable& styles) {
    const QByteArray rtf = data.data(firstOffered(data, kRtfTypes));
    if (!rtf.trimmed().startsWith("{\\rtf"))
        return {false, QStringLiteral("The RTF on the clipboard cannot be read.")};
    // Comparing character counts tells whether the RTF brought anything in. A replaced selection
    // counts as a change even when the counts match.
    const int before = cursor.document()->characterCount();
    const bool hadSelection = cursor.hasSelection();
    const bool cut = rtf::insertRtf(rtf, cursor, styles).textCut;
    return {hadSelection || cursor.document()->characterCount() != before,
            cut ? textCutMessage(QStringLiteral("the clipboard")) : QString()};
}

PasteResult pasteBitmap(QTextCursor& cursor, const QMimeData& data) {
    QImage image = qvariant_cast<QImage>(data.imageData());
    if (image.isNull())
        return {false, QStringLiteral("The picture on the clipboard cannot be read.")};
    QString message;
    // Widened to 64 bits so that width times height cannot overflow int.
    const qint64 pixels = qint64(image.width()) * image.height();
    if (pixels > kMaxPastedPixels) {
        // Scaling each side by the square root of the ratio brings the area to the limit. For 8000
        // x 4000 (32,000,000 pixels) the factor is about 0.707, giving 5656 x 2828, about
        // 15,995,000 pixels.
        const double factor = std::sqrt(double(kMaxPastedPixels) / double(pixels));
        // std::max keeps a very thin picture from getting a side of zero.
        const QSize size(std::max(1, int(image.width() * factor)),
                         std::max(1, int(image.height() * factor)));
        image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        message = QStringLiteral("The picture on the clipboard was reduced to %1 x %2 pixels.")
                      .arg(image.width())
                      .arg(image.height());
    }
    insertPicture(cursor, image);
    return {true, message};
}

PasteResult pasteMetafile(QTextCursor& cursor, const QMimeData& data) {
    const QString type = firstOffered(data, kMetafileTypes);
    const QByteArray bytes = data.data(type);
    // Any type whose name contains "emf" is read as enhanced. checkPicture then refuses bytes
    // whose signature names another kind.
    const PictureKind kind =
        type.contains(QLatin1String("emf")) ? PictureKind::Emf : PictureKind::Wmf;
    const CheckedPicture picture = checkPicture(bytes, kind);
    if (!picture.ok())
        return {
            false,
            QStringLiteral("The metafile on the clipboard cannot be read. %1").arg(picture.fault)};
    insertPicture(cursor, picture);
    return {true, {}};
}

} // namespace

QString textCutMessage(const QString& from) {
    return QStringLiteral("The text from %1 is longer than a page can hold: only its first %2 "
                          "characters came in.")
        .arg(from, QLocale().toString(rtf::kMaxDocumentCharacters));
}

bool offers(const QMimeData& data, PasteFormat format) {
    switch (format) {
    case PasteFormat::Any:
        return offers(data, PasteFormat::Rtf) || data.hasText() || data.hasImage() ||
               offers(data, PasteFormat::Metafile);
    case PasteFormat::Text:
        return data.hasText();
    case PasteFormat::UnicodeText:
        // Either Qt's decoded text or a raw UTF-8 type counts.
        return data.hasText() || !firstOffered(data, kUnicodeTypes).isEmpty();
    case PasteFormat::Rtf:
        return !firstOffered(data, kRtfTypes).isEmpty();
    case PasteFormat::Bitmap:
        return data.hasImage();
    case PasteFormat::Metafile:
        return !firstOffered(data, kMetafileTypes).isEmpty();
    }
    return false;
}

PasteResult pasteInto(QTextCursor& cursor, const QMimeData& data, PasteFormat format,
                      StyleTable& styles) {
    // A form that is not offered gives an empty result with no message.
    if (!offers(data, format))
        return {};
    switch (format) {
    case PasteFormat::Any:
        // Each recursive call names a specific form, so it never comes back to Any.
        for (PasteFormat each :
             {PasteFormat::Rtf, PasteFormat::Text, PasteFormat::Bitmap, PasteFormat::Metafile})
            if (offers(data, each))
                return pasteInto(cursor, data, each, styles);
        return {};
    case PasteFormat::Text:
        return insertText(cursor, data.text());
    case PasteFormat::UnicodeText: {
        const QString type = firstOffered(data, kUnicodeTypes);
        // The explicitly UTF-8 type is decoded as UTF-8. Only when none is offered does Qt's own
        // text reading apply.
        return insertText(cursor,
                          type.isEmpty() ? data.text() : QString::fromUtf8(data.data(type)));
    }
    case PasteFormat::Rtf:
        return pasteRtf(cursor, data, styles);
    case PasteFormat::Bitmap:
        return pasteBitmap(cursor, data);
    case PasteFormat::Metafile:
        return pasteMetafile(cursor, data);
    }
    return {};
}

} // namespace hl
