#pragma once

#include <QProcess>
#include <QStringList>
#include <QtTest>

namespace hl::test {

// Runs one of poppler's command-line tools and returns what it printed.
inline QString popplerTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning() << tool << "failed:" << process.readAllStandardError();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of each page of a PDF file, as an independent reader sees it.
inline QStringList pdfPages(const QString& path) {
    QStringList pages = popplerTool(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-layout"), path, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    // The text ends with a form feed after the last page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace hl::test
