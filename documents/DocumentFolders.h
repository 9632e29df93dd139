#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace hl {

class DataSet;

// The folder tables, "A" to "Z", in the order the tree lists them.
const QStringList& folderNames();

// The position from 0 of the first of names that equals name when the letter case of A to Z
// is ignored; -1 when none does.
int IndexOfFolderName(const QString& name, const QStringList& names);

// A file's type as stored: its extension with the dot, in the letter case written, or empty
// when the name has no dot.
QString fileType(const QString& path);

// Whether a stored type may become part of a file name: a dot followed by letters, digits,
// '_' or '-' only, so that no stored record can name a file outside the program's folder.
bool isPlainExtension(const QString& type);

// Where a document of this type is copied to be opened: "Hearthledger" and the type in the
// program's folder. Empty when the type is not a plain extension.
QString documentCopyPath(const QString& type);

// Opens the named folder on the folder data set, re-reading it when it is already open. An
// edit not yet posted is posted first; when that fails the open folder stays as it was.
// False, and nothing changes, when the name is not a folder.
bool openFolder(DataSet& folder, const QString& name);

// Stores the file in the current record of the folder (a new record on an empty folder; an
// edit or insert under way goes on): its type into "Type" and its bytes into "Data", streamed
// when post() writes the record. A file that cannot be read or is too large to store throws
// before the record changes.
void storeDocument(DataSet& folder, const QString& path, const std::function<void()>& post);

// The current record's type; empty when the folder is closed or has no records.
QString documentType(const DataSet& folder);

// Streams the current record's "Data" into the file at path, replacing it; throws FileError
// with the path and the system's reason when it cannot be written.
void writeDocumentCopy(const DataSet& folder, const QString& path);

} // namespace hl
