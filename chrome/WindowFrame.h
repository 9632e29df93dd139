#pragma once

#include "chrome/FrameGeometry.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QToolButton;

namespace hl {

class CaptionBar;

// Height of the caption the frame draws above the client area.
inline constexpr int kCaptionHeight = 26;

// Sets the one style every control's hint is shown in.
void applyHintStyle();

// The window's own frame, drawn in place of the window system's, which cannot offer all of
// its buttons: a caption with the window's title and the buttons system menu, minimise, roll
// up, minimise to tray and close, above the client area; and the tray icon that stands for the
// window while it is in the tray. The window cannot be resized or maximised.
class WindowFrame : public QObject {
    Q_OBJECT
public:
    // Puts the caption at the top of window and client, which keeps its fixed size, below it.
    WindowFrame(QWidget* window, QWidget* client);
    ~WindowFrame() override;

    bool rolledUp() const { return rollUp_.rolledUp(); }
    bool inTray() const;

    // Whether a tray host is there to take the icon; replaced by tests.
    std::function<bool()> trayAvailable;

    CaptionBar* bsBusinessSkinForm1 = nullptr;
    QLabel* caption = nullptr;
    QToolButton* systemMenuButton = nullptr;
    QToolButton* minimizeButton = nullptr;
    QToolButton* rollUpButton = nullptr;
    QToolButton* trayButton = nullptr;
    QToolButton* closeButton = nullptr;

    QMenu* systemMenu = nullptr;
    QAction* restoreAction = nullptr;
    QAction* moveAction = nullptr;
    QAction* minimizeAction = nullptr;
    QAction* closeAction = nullptr;

    QSystemTrayIcon* bsTrayIcon1 = nullptr;
    QMenu* trayMenu = nullptr;
    QAction* trayRestoreAction = nullptr;
    QAction* trayCloseAction = nullptr;

public slots:
    void minimize();
    // Folds the window to its caption, or unfolds it.
    void toggleRollUp();
    // Hides the window behind the tray icon; minimises it where there is no tray.
    void minimizeToTray();
    // Takes the window out of sight to where the user can bring it back from: behind the tray
    // icon where there is a tray; hidden when showKeyWorks (a hot key that reaches the program
    // shows it again); minimised otherwise.
    void hideWindow(bool showKeyWorks);
    // Brings the window back from the tray (or from minimised) as it was.
    void restore();
    // Closes the window as its own close does, asking first; from the tray, too. The program
    // ends only through that close: never because a window closed while this one is hidden.
    void close();
    // Opens the system menu under the caption's menu button.
    void showSystemMenu();
    // Lets the arrow keys move the window until Enter, or Escape which puts it back.
    void startKeyboardMove();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCaption();
    void buildSystemMenu();
    void buildTray();
    void applySize();
    void updateCaption();

    QWidget* window_;
    QWidget* client_;
    RollUp rollUp_;
    QPointer<QWidget> rolledFocus_;
};

// The caption: the window's title and buttons. Dragging it moves the window, snapping to the
// screen's edges; where the window system moves windows itself, it is asked to.
class CaptionBar : public QWidget {
    Q_OBJECT
public:
    explicit CaptionBar(QWidget* window);

    // True while the arrow keys move the window.
    bool keyboardMoving() const { return keyboardMove_; }
    void startKeyboardMove();

    // How far one press of an arrow key moves the window.
    static constexpr int kKeyStep = 10;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void endKeyboardMove();

    QWidget* window_;
    CaptionDrag drag_;
    bool keyboardMove_ = false;
    QPoint keyboardStart_;
};

} // namespace hl
