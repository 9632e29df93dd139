#pragma once

#include <QString>
#include <QStringList>

namespace hl {

// What the command line asks for, decided before any window, display or database is touched.
struct CommandLineAnswer {
    bool run = true; // start the program; otherwise print and end with exitCode
    int exitCode = 0;
    QString out;
    QString err;
};

// arguments holds the program's name first, as argv does. Qt's own options (-platform NAME
// and the like) are left for QApplication.
CommandLineAnswer readCommandLine(const QStringList& arguments);

} // namespace hl
