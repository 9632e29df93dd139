#include "chrome/OpeningBanner.h"

#include "platform/InstanceLock.h"
#include "store/DataError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QSaveFile>
#include <filesystem>
#include <system_error>

// Resources of a static library are registered by hand; Q_INIT_RESOURCE must be used outside
// any namespace.
static void initChromeResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(chrome);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace hl {

QString animationCopyPath() {
    return QDir(InstanceLock::runtimeFolder()).filePath(QStringLiteral("Hearthledger.gif"));
}

void writeAnimationCopy(const QString& path) {
    initChromeResources();
    QFile resource(QString::fromLatin1(kAnimationResource));
    if (!resource.open(QIODevice::ReadOnly))
        throw FileError(resource.fileName(), resource.errorString());
    const QByteArray bytes = resource.readAll();

    std::error_code error;
    std::filesystem::create_directories(
        QFile::encodeName(QFileInfo(path).absolutePath()).toStdString(), error);
    if (error)
        throw FileError(path, QString::fromStdString(error.message()));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw FileError(path, file.errorString());
}

OpeningBanner::OpeningBanner(QWidget* parent)
    : QFrame(parent)
    , imScreen(new QLabel(this))
    , movie_(new QMovie(this)) {
    setObjectName(QStringLiteral("Panel40"));
    setAccessibleName(QStringLiteral("Opening banner"));
    setGeometry(100, 150, 460, 200);

    imScreen->setObjectName(QStringLiteral("imScreen"));
    imScreen->setAccessibleName(QStringLiteral("Opening animation"));
    imScreen->setAccessibleDescription(QStringLiteral("Click to dismiss the opening animation."));
    imScreen->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imScreen->setScaledContents(false);
    imScreen->setGeometry(contentsRect());
}

void OpeningBanner::load(const QString& path) {
    movie_->stop();
    imScreen->clear();
    movie_->setFileName(QString());
    // A GIF header followed by damaged data still counts as a valid movie, so the first frame
    // is decoded once to tell.
    QImageReader reader(path, QByteArrayLiteral("gif"));
    if (reader.read().isNull())
        throw DataError(
            QStringLiteral("The opening animation \"%1\" is not a readable GIF picture. %2")
                .arg(path, reader.errorString()));
    movie_->setFormat(QByteArrayLiteral("gif"));
    movie_->setFileName(path);
    imScreen->setMovie(movie_);
    movie_->start();
}

void OpeningBanner::imScreenClick() {
    hide();
}

// The image takes no mouse input of its own, so a click on it arrives here just like a click
// on the empty panel.
void OpeningBanner::mousePressEvent(QMouseEvent* event) {
    event->setAccepted(event->button() == Qt::LeftButton);
}

void OpeningBanner::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        imScreenClick();
}

void OpeningBanner::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    imScreen->setGeometry(contentsRect());
}

} // namespace hl
