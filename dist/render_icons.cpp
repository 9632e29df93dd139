// Draws the program's icon from its SVG at the sizes of the hicolor icon theme:
// render_icons SVG OUTPUT_FOLDER SIZE... writes OUTPUT_FOLDER/SIZE/hearthledger.png.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    // Drawing needs no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created before the renderer and painter, which need QtGui; arguments() is read from it
    // afterwards.
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 4) {
        std::fputs("usage: render_icons SVG OUTPUT_FOLDER SIZE...\n", stderr);
        return 2;
    }
    QSvgRenderer svg(args[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "render_icons: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    // Each size gives the image's width and height and the subfolder's name: "48" draws 48 by 48
    // into OUTPUT_FOLDER/48.
    for (const QString& sizeText : args.mid(3)) {
        const int size = sizeText.toInt();
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // Fills with transparent, so that parts the drawing leaves untouched stay see-through.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Scales the SVG's view box to the whole image.
        svg.render(&painter);
        painter.end();
        const QString folder = QDir(args[2]).filePath(sizeText);
        // mkpath also succeeds when the folder exists; the first failure returns 1 and keeps any
        // sizes already written.
        if (!QDir().mkpath(folder) ||
            !image.save(QDir(folder).filePath(QStringLiteral("hearthledger.png")))) {
            std::fprintf(stderr, "render_icons: cannot write into %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
