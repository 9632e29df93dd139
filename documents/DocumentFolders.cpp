/*
 * Maps the folder names "A" to "Z" onto tables of the folder data set and moves documents between
 * files and a record's "Data" and "Type" fields. openFolder matches a name with ASCII-only case
 * folding and reopens the data set on that table. storeDocument loads a file into the current
 * record and leaves writing it to the caller's post callback. documentType and documentCopyPath
 * turn the stored type into a temporary path, and writeDocumentCopy fills that path.
 */
#include "documents/DocumentFolders.h"

#include "store/AppPaths.h"
#include "store/DataSet.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace hl {

namespace {

const QString kType = QStringLiteral("Type");
const QString kData = QStringLiteral("Data");

// Only the letters A to Z fold: a wider folding would let other characters (the Kelvin sign
// folds to k) name a folder.
QChar foldAscii(QChar c) {
    // For example 'q' becomes 'Q'; accented and other non-ASCII letters come back unchanged.
    return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 'a' + 'A') : c;
}

bool equalsIgnoringAsciiCase(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    }
    return true;
}

} // namespace

const QStringList& folderNames() {
    // Built once, on the first call: 26 one-letter names in alphabetical order.
    static const QStringList names = [] {
        QStringList list;
        for (char c = 'A'; c <= 'Z'; ++c)
            list.append(QString(QLatin1Char(c)));
        return list;
    }();
    return names;
}

// For example "c" against folderNames() gives 2.
int IndexOfFolderName(const QString& name, const QStringList& names) {
    for (int i = 0; i < names.size(); ++i) {
        if (equalsIgnoringAsciiCase(name, names[i]))
            return i;
    }
    return -1;
}

QString fileType(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // The last dot counts, so "notes.tar.gz" gives ".gz" and ".profile" gives ".profile".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

bool isPlainExtension(const QString& type) {
    // The match is anchored, so a type such as ".a/b" or a lone "." fails.
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("\\.[\\p{L}\\p{Nd}_-]+")),
        QRegularExpression::UseUnicodePropertiesOption);
    return plain.match(type).hasMatch();
}

QString documentCopyPath(const QString& type) {
    if (!isPlainExtension(type))
        return QString();
    // For example ".pdf" gives Hearthledger.pdf, so documents of one type share one copy.
    return QDir(temporaryFolder()).filePath(QStringLiteral("Hearthledger") + type);
}

bool openFolder(DataSet& folder, const QString& name) {
    const int n = IndexOfFolderName(name, folderNames());
    if (n < 0)
        return false;
    // Switching folders closes the data set, which would drop an edit the user typed.
    if (folder.isActive())
        folder.checkBrowseMode();
    // A folder that is already open is closed too, so that choosing it again re-reads it.
    folder.close();
    folder.setTableName(folderNames()[n]);
    folder.open();
    return true;
}

void storeDocument(DataSet& folder, const QString& path, const std::function<void()>& post) {
    Field& data = folder.fieldByName(kData);
    Field& type = folder.fieldByName(kType);
    // Noted before edit(), so that a failure cancels only an edit this call started.
    const bool wasEditing = folder.isEditing();
    folder.edit();
    try {
        // Checks that the file can be read and fits before anything of the record changes.
        data.loadFromFile(path);
    } catch (...) {
        if (!wasEditing)
            folder.cancel();
        throw;
    }
    type.setAsString(fileType(path));
    post();
}

QString documentType(const DataSet& folder) {
    if (!folder.isActive() || folder.recordIndex() < 0)
        return QString();
    return folder.fieldByName(kType).asString();
}

void writeDocumentCopy(const DataSet& folder, const QString& path) {
    folder.fieldByName(kData).saveToFile(path);
}

} // namespace hl
