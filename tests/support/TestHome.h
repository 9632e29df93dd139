#pragma once

#include "store/Database.h"

#include <QTemporaryDir>
#include <memory>

namespace hl::test {

// A temporary program folder holding a fresh copy of the supplied database, named by
// HEARTHLEDGER_HOME for as long as the object lives.
class TestHome {
public:
    // parent: the folder to make the program folder in, the system's temporary folder if empty.
    explicit TestHome(const QString& parent = QString());
    ~TestHome();

    QString path() const { return dir_.path(); }
    QString databasePath() const;
    // Opens the copy with the built-in key.
    std::unique_ptr<Database> open() const;
    static QByteArray key();

private:
    QTemporaryDir dir_;
    QByteArray previousHome_;
};

} // namespace hl::test
