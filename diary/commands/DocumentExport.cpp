/*
 * Writes a page as RTF, HTML, plain text or PDF, chosen from the file's extension. Every file goes
 * through PrivateFile and is committed only after all of it is written, so a failed export keeps
 * what was there before. HTML works on a clone of the document: it writes each distinct picture
 * once beside the page, points the clone's image formats at those files, then saves the clone's
 * HTML. Failures come back as a message for the user, and success as an empty string.
 */
#include "diary/commands/DocumentExport.h"

#include "diary/Pictures.h"
#include "diary/rtf/PlainText.h"
#include "diary/rtf/RtfWriter.h"
#include "printing/DocumentPrint.h"
#include "store/PrivateFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <memory>

namespace hl {

namespace {

// Margin in millimetres on every side, passed to printDocument.
constexpr qreal kPdfMarginMm = 20;

QString writeFailed(const QString& path, const QString& reason) {
    return QStringLiteral("The file %1 could not be written: %2.").arg(path, reason);
}

// An export is a decrypted copy of a page: owner-only, like every such copy.
QString writeWhole(const QString& path, const QByteArray& bytes) {
    // Open, write everything, then commit. A short write or a failed commit returns a message and
    // leaves the target as it was.
    PrivateFile file(path);
    if (!file.open())
        return writeFailed(path, file.errorString());
    if (file.device().write(bytes) != bytes.size() || !file.commit())
        return writeFailed(path, file.errorString());
    return {};
}

// A picture as a browser shows it: its own bytes for PNG and JPEG, else a PNG of its image.
std::pair<QByteArray, const char*> webPicture(const Picture& picture) {
    // JPEG and PNG bytes are kept as they are. Other kinds are re-encoded as PNG from the stored
    // image, or from the decoded data when there is no image. With neither, the bytes are empty
    // and exportHtml skips the picture.
    if (picture.kind == PictureKind::Jpeg && !picture.data.isEmpty())
        return {picture.data, "jpg"};
    if (picture.kind == PictureKind::Png && !picture.data.isEmpty())
        return {picture.data, "png"};
    QImage image = picture.image;
    if (image.isNull() && !picture.data.isEmpty())
        image.loadFromData(picture.data);
    QByteArray png;
    if (!image.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    return {png, "png"};
}

QString exportHtml(const QTextDocument& document, const QString& path) {
    // Renaming the pictures happens on this clone, so the editor's document is untouched.
    std::unique_ptr<QTextDocument> copy(document.clone());
    const QDir folder = QFileInfo(path).absoluteDir();
    QHash<QString, QString> written; // picture name in the document -> file name beside
    struct Change {
        int start;
        int length;
        QTextImageFormat format;
    };
    // Changes are collected during the walk and applied afterwards. Setting formats while
    // iterating would reshape the fragments being walked.
    QList<Change> changes;
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            // Each picture name is written once. Later uses of the same picture refer to the file
            // already written.
            if (!written.contains(format.name())) {
                const auto [bytes, extension] = webPicture(pictureOf(document, format.name()));
                // A picture with no bytes keeps its original name in the clone and gets no file.
                if (bytes.isEmpty())
                    continue;
                // Files are numbered from the count written so far, so the first is img1 and the
                // second img2, each with its own extension, for example img1.png and img2.jpg.
                const QString file = QStringLiteral("img%1.%2")
                                         .arg(written.size() + 1)
                                         .arg(QLatin1String(extension));
                // A failed picture write ends the export before any HTML is written. Pictures
                // already written stay beside the page.
                if (QString fault = writeWhole(folder.filePath(file), bytes); !fault.isEmpty())
                    return fault;
                written.insert(format.name(), file);
            }
            format.setName(written.value(format.name()));
            // Each fragment records its position and length, so the cursor below can reselect
            // exactly that range later.
            changes.append({fragment.position(), fragment.length(), format});
        }
    for (const Change& change : changes) {
        QTextCursor cursor(copy.get());
        cursor.setPosition(change.start);
        cursor.setPosition(change.start + change.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(change.format);
    }
    return writeWhole(path, copy->toHtml().toUtf8());
}

QString exportPdf(const QTextDocument& document, const QString& path) {
    PrivateFile file(path);
    if (!file.open())
        return writeFailed(path, file.errorString());
    {
        // The scope ends the writer's life before commit, so all of its output has reached the
        // file first.
        QPdfWriter pdf(&file.device());
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setTitle(QFileInfo(path).completeBaseName());
        // On failure the file is never committed, so the old file stays in place.
        if (!printing::printDocument(document, pdf, kPdfMarginMm))
            return writeFailed(path, QStringLiteral("the PDF could not be started"));
    }
    if (!file.commit())
        return writeFailed(path, file.errorString());
    return {};
}

} // namespace

ExportFormat exportFormatOf(const QString& fileName) {
    // The suffix is the part after the last dot, lowercased: "Page.HTML" gives Html, and
    // "a.tar.rtf" gives Rtf.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("rtf"))
        return ExportFormat::Rtf;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return ExportFormat::Html;
    if (suffix == QLatin1String("txt"))
        return ExportFormat::Text;
    if (suffix == QLatin1String("pdf"))
        return ExportFormat::Pdf;
    return ExportFormat::None;
}

QString exportDocument(const QTextDocument& document, const StyleTable& styles, const QString& path,
                       ExportFormat format) {
    switch (format) {
    case ExportFormat::Rtf:
        return writeWhole(path, rtf::writeRtf(document, styles));
    case ExportFormat::Html:
        return exportHtml(document, path);
    case ExportFormat::Text:
        return writeWhole(path, rtf::plainText(document).toUtf8());
    case ExportFormat::Pdf:
        return exportPdf(document, path);
    case ExportFormat::None:
        break;
    }
    // Reached only for None, which covers any unknown extension.
    return QStringLiteral("Choose a file name ending in .rtf, .html, .txt or .pdf.");
}

} // namespace hl
