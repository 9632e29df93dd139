#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QMovie;

namespace hl {

// The opening animation as carried in the program's resources.
inline constexpr char kAnimationResource[] = ":/chrome/Hearthledger.gif";

// Where start-up puts the copy of the opening animation: the private per-user runtime folder.
QString animationCopyPath();

// Writes the opening animation to path, replacing an older file and creating missing folders.
// The file is replaced atomically, so a failed write never leaves a partial copy behind.
// Throws FileError naming path and the system's reason.
void writeAnimationCopy(const QString& path);

// The panel Panel40 with the image imScreen: plays the opening animation at its own size from
// the top-left corner (the parts beyond the panel are cut) until the user clicks it.
class OpeningBanner : public QFrame {
    Q_OBJECT
public:
    explicit OpeningBanner(QWidget* parent = nullptr);

    // Loads the animation file and starts playing it by its own frame timing, looping as the
    // file says. Throws DataError when the file is not a readable GIF; the banner is then empty.
    void load(const QString& path);

    QMovie* movie() const { return movie_; }

    QLabel* const imScreen;

public slots:
    // Hides the banner for the rest of the run.
    void imScreenClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QMovie* const movie_;
};

} // namespace hl
