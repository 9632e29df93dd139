/*
 * Replaces the window system's frame with a self-drawn caption bar, a system menu and a tray icon,
 * all wired to WindowFrame's slots. The constructor drops the native frame, builds the caption,
 * menus and tray, then sizes the window around the fixed-size client. An event filter on the
 * window keeps the caption's title and colours current and hides the tray icon whenever the window
 * is shown. The roll-up state in rollUp_ decides the window's height in applySize. CaptionBar
 * moves the window by a mouse drag through CaptionDrag or by the arrow keys, or hands the move to
 * the compositor on Wayland.
 */
#include "chrome/WindowFrame.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

namespace hl {

namespace {

// The frame's menus: items 20 pixels high in Arial 14 pixels.
const QString kMenuStyle = QStringLiteral("QMenu { font-family: Arial; font-size: 14px; }"
                                          "QMenu::item { height: 20px; padding: 0px 24px; }"
                                          "QMenu::item:selected { background: #2B5797;"
                                          " color: white; }"
                                          "QMenu::item:disabled { color: palette(mid); }");
// kActiveCaption also fills the tray picture and is the hover colour of the buttons on an inactive
// caption.
const QColor kActiveCaption(0x2B, 0x57, 0x97);
const QColor kInactiveCaption(0xDC, 0xE4, 0xEE);

// The caption buttons: flat on the caption, their glyph in the caption's text colour. Under the
// pointer they turn a blue that stands apart from either caption colour, with a white glyph
// (Close turns red), so that the glyph never vanishes into the button.
QString captionButtonStyle(const QColor& glyph, bool active) {
    // %1 is the glyph colour, which also draws the focus border. %2 is the hover background:
    // #4A78B8 on an active caption, the active caption blue on an inactive one. The closeButton
    // rules, matched by object name, change only Close's hover and pressed backgrounds.
    return QStringLiteral("QToolButton { border: 1px solid transparent; border-radius: 3px;"
                          " background: transparent; color: %1; }"
                          "QToolButton:focus { border-color: %1; }"
                          "QToolButton:hover { background: %2; color: white; }"
                          "QToolButton:pressed { background: #1E3F6E; color: white; }"
                          "QToolButton#closeButton:hover { background: #C42B1C; }"
                          "QToolButton#closeButton:pressed { background: #8E1F14; }")
        .arg(glyph.name(), active ? QStringLiteral("#4A78B8") : kActiveCaption.name());
}

// Shared by the title and the buttons; trayPicture enlarges it to 22 pixels.
QFont captionFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(14);
    font.setBold(true);
    return font;
}

// Where the window system places windows itself, the program cannot move its window: the
// compositor moves it when asked to.
bool windowSystemMovesWindows() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QIcon trayPicture() {
    // Drawn at run time: a rounded square in the active caption colour, inset by 1 pixel, with a
    // white bold letter centred on it.
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(kActiveCaption);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    painter.setPen(Qt::white);
    QFont font = captionFont();
    font.setPixelSize(22);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("H"));
    return QIcon(picture);
}

QToolButton* captionButton(QWidget* caption, const QString& name, const QString& glyph,
                           const QString& hint) {
    auto* button = new QToolButton(caption);
    button->setObjectName(name);
    button->setText(glyph);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    button->setFont(captionFont());
    // At 22 by 22, each button fits in the 26-pixel caption inside the row's 2-pixel margins.
    button->setFixedSize(kCaptionHeight - 4, kCaptionHeight - 4);
    // Reached with Tab like any other control, pressed with Space.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

void applyHintStyle() {
    // The application's own face at 11 pixels, dark on pale yellow, for every hint alike.
    QFont font = QApplication::font();
    font.setPixelSize(11);
    QToolTip::setFont(font);
    // Only the two hint roles change; the palette's other roles stay as QToolTip had them.
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(palette);
}

// ---------------------------------------------------------------------------------------------

WindowFrame::WindowFrame(QWidget* window, QWidget* client)
    : QObject(window)
    , trayAvailable(&QSystemTrayIcon::isSystemTrayAvailable)
    , window_(window)
    , client_(client) {
    // Maximise and full screen are removed because applySize gives the window a fixed size.
    Qt::WindowFlags flags = window_->windowFlags() | Qt::FramelessWindowHint;
    flags &= ~(Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint);
    window_->setWindowFlags(flags);
    applyHintStyle();
    // The build steps must come before applySize and updateCaption, which use the caption bar,
    // title label, buttons and restoreAction that those steps create.
    buildCaption();
    buildSystemMenu();
    buildTray();
    applySize();
    updateCaption();
    window_->installEventFilter(this);
}

WindowFrame::~WindowFrame() = default;

void WindowFrame::buildCaption() {
    // The caption bar is a child of the window, not of the client, so it stays visible while a
    // roll-up hides the client.
    bsBusinessSkinForm1 = new CaptionBar(window_);
    bsBusinessSkinForm1->setObjectName(QStringLiteral("bsBusinessSkinForm1"));
    auto* row = new QHBoxLayout(bsBusinessSkinForm1);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);

    systemMenuButton = captionButton(bsBusinessSkinForm1, QStringLiteral("systemMenuButton"),
                                     QStringLiteral("\u2261"), tr("System menu"));
    caption = new QLabel(bsBusinessSkinForm1);
    caption->setObjectName(QStringLiteral("caption"));
    caption->setFont(captionFont());
    // Presses on the title move the window: the caption bar takes them.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    minimizeButton = captionButton(bsBusinessSkinForm1, QStringLiteral("minimizeButton"),
                                   QStringLiteral("\u2013"), tr("Minimize"));
    rollUpButton = captionButton(bsBusinessSkinForm1, QStringLiteral("rollUpButton"),
                                 QStringLiteral("\u25B4"), tr("Roll up"));
    // An arrow into the corner where the tray sits: unlike Roll down's triangle.
    trayButton = captionButton(bsBusinessSkinForm1, QStringLiteral("trayButton"),
                               QStringLiteral("\u21F2"), tr("Minimize to tray"));
    closeButton = captionButton(bsBusinessSkinForm1, QStringLiteral("closeButton"),
                                QStringLiteral("\u2715"), tr("Close"));
    row->addWidget(systemMenuButton);
    // Stretch factor 1 lets the title take all the spare width, which keeps the four buttons at
    // the right edge.
    row->addWidget(caption, 1);
    for (QToolButton* button : {minimizeButton, rollUpButton, trayButton, closeButton})
        row->addWidget(button);

    connect(systemMenuButton, &QToolButton::clicked, this, &WindowFrame::showSystemMenu);
    connect(minimizeButton, &QToolButton::clicked, this, &WindowFrame::minimize);
    connect(rollUpButton, &QToolButton::clicked, this, &WindowFrame::toggleRollUp);
    connect(trayButton, &QToolButton::clicked, this, &WindowFrame::minimizeToTray);
    connect(closeButton, &QToolButton::clicked, this, &WindowFrame::close);
}

void WindowFrame::buildSystemMenu() {
    systemMenu = new QMenu(window_);
    systemMenu->setObjectName(QStringLiteral("systemMenu"));
    systemMenu->setStyleSheet(kMenuStyle);
    // Enabled only while rolled up (showSystemMenu and toggleRollUp set this); it then unfolds the
    // window.
    restoreAction = systemMenu->addAction(tr("&Restore"));
    moveAction = systemMenu->addAction(tr("&Move"));
    minimizeAction = systemMenu->addAction(tr("Mi&nimize"));
    systemMenu->addSeparator();
    closeAction = systemMenu->addAction(tr("&Close"));
    // With WindowShortcut context on the window itself, Alt+F4 and Alt+Space work whenever the
    // window is active, not only while the menu is open.
    closeAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    closeAction->setShortcutContext(Qt::WindowShortcut);
    // The window takes the shortcuts itself, since the window system's frame is not there to.
    window_->addAction(closeAction);
    auto* menuKey = new QAction(tr("System menu"), window_);
    menuKey->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Space));
    menuKey->setShortcutContext(Qt::WindowShortcut);
    window_->addAction(menuKey);

    // Restore only unfolds, and does nothing on a window that is not rolled up.
    connect(restoreAction, &QAction::triggered, this, [this] {
        if (rolledUp())
            toggleRollUp();
    });
    connect(moveAction, &QAction::triggered, this, &WindowFrame::startKeyboardMove);
    connect(minimizeAction, &QAction::triggered, this, &WindowFrame::minimize);
    connect(closeAction, &QAction::triggered, this, &WindowFrame::close);
    connect(menuKey, &QAction::triggered, this, &WindowFrame::showSystemMenu);
}

void WindowFrame::buildTray() {
    // The icon starts hidden. hideWindow shows it, while restore, close and the Show filter hide
    // it, so its visibility is what inTray reports.
    bsTrayIcon1 = new QSystemTrayIcon(trayPicture(), this);
    bsTrayIcon1->setObjectName(QStringLiteral("bsTrayIcon1"));
    trayMenu = new QMenu(window_);
    trayMenu->setObjectName(QStringLiteral("trayMenu"));
    trayMenu->setStyleSheet(kMenuStyle);
    trayRestoreAction = trayMenu->addAction(tr("&Restore"));
    trayMenu->addSeparator();
    trayCloseAction = trayMenu->addAction(tr("&Close"));
    trayCloseAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    bsTrayIcon1->setContextMenu(trayMenu);

    connect(trayRestoreAction, &QAction::triggered, this, &WindowFrame::restore);
    connect(trayCloseAction, &QAction::triggered, this, &WindowFrame::close);
    connect(bsTrayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Only a double click restores; other activations are ignored and the context menu
                // is left to the tray.
                if (reason == QSystemTrayIcon::DoubleClick)
                    restore();
            });
}

// The width follows the client, and the height comes from rollUp_ given the caption and client
// heights. The client sits right under the caption at y 26.
void WindowFrame::applySize() {
    const int width = client_->width();
    window_->setFixedSize(width, rollUp_.height(kCaptionHeight, client_->height()));
    bsBusinessSkinForm1->setGeometry(0, 0, width, kCaptionHeight);
    client_->move(0, kCaptionHeight);
}

void WindowFrame::updateCaption() {
    caption->setText(window_->windowTitle());
    // An active window gets white on blue; an inactive one gets the window palette's Dark colour
    // on the pale caption.
    const bool active = window_->isActiveWindow();
    QPalette palette = bsBusinessSkinForm1->palette();
    palette.setColor(QPalette::Window, active ? kActiveCaption : kInactiveCaption);
    // An inactive caption is written in the button-shadow colour.
    const QColor text = active ? QColor(Qt::white) : window_->palette().color(QPalette::Dark);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    bsBusinessSkinForm1->setPalette(palette);
    // On the buttons, not the bar: a style sheet on the bar would take over its palette.
    const QString style = captionButtonStyle(text, active);
    for (QToolButton* button :
         {systemMenuButton, minimizeButton, rollUpButton, trayButton, closeButton})
        button->setStyleSheet(style);
}

// Only the watched window's title, activation and show events are acted on. Every event is still
// passed on, so none is swallowed here.
bool WindowFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ &&
        (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::ActivationChange))
        updateCaption();
    // Shown by other means than the tray (a hot key, say), the window no longer is in the tray.
    if (watched == window_ && event->type() == QEvent::Show)
        bsTrayIcon1->hide();
    return QObject::eventFilter(watched, event);
}

bool WindowFrame::inTray() const {
    return bsTrayIcon1->isVisible();
}

void WindowFrame::minimize() {
    window_->showMinimized();
}

// The focus widget is saved before folding, while the client is still shown. rolledFocus_ is a
// QPointer, so a deleted widget reads as null. The isAncestorOf check skips focus that was not
// inside the client, such as on a caption button.
void WindowFrame::toggleRollUp() {
    // What had the keyboard in the client area gets it back when the window unfolds.
    if (!rollUp_.rolledUp())
        rolledFocus_ = window_->focusWidget();
    rollUp_.toggle();
    const bool rolled = rollUp_.rolledUp();
    client_->setVisible(!rolled);
    applySize();
    // The accessible name copies the tooltip so that assistive tools announce Roll up or Roll down
    // as shown.
    rollUpButton->setText(rolled ? QStringLiteral("\u25BE") : QStringLiteral("\u25B4"));
    rollUpButton->setToolTip(rolled ? tr("Roll down") : tr("Roll up"));
    rollUpButton->setAccessibleName(rollUpButton->toolTip());
    restoreAction->setEnabled(rolled);
    if (!rolled && rolledFocus_ && client_->isAncestorOf(rolledFocus_))
        rolledFocus_->setFocus();
}

void WindowFrame::minimizeToTray() {
    hideWindow(false);
}

void WindowFrame::hideWindow(bool showKeyWorks) {
    // trayAvailable is a replaceable function, so tests can choose this branch.
    if (trayAvailable()) {
        bsTrayIcon1->show();
        window_->hide();
    } else if (showKeyWorks) {
        window_->hide();
    } else {
        // Hidden with nothing to bring it back, the window would be out of reach.
        minimize();
    }
}

// showNormal also brings the window back from minimised; raise and activateWindow put it in front
// with the keyboard.
void WindowFrame::restore() {
    bsTrayIcon1->hide();
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
}

// window_->close() returns false when the close is refused; the tray icon then stays, so a window
// in the tray remains reachable.
void WindowFrame::close() {
    if (window_->close())
        bsTrayIcon1->hide();
}

void WindowFrame::showSystemMenu() {
    restoreAction->setEnabled(rolledUp());
    // The menu opens at the button's lower-left corner, mapped to screen coordinates.
    systemMenu->popup(systemMenuButton->mapToGlobal(QPoint(0, systemMenuButton->height())));
}

void WindowFrame::startKeyboardMove() {
    // On Wayland the compositor runs the move itself, and the arrow-key move is not used. Without
    // a native window handle, nothing happens.
    if (windowSystemMovesWindows()) {
        if (QWindow* handle = window_->windowHandle())
            handle->startSystemMove();
        return;
    }
    bsBusinessSkinForm1->startKeyboardMove();
}

// ---------------------------------------------------------------------------------------------

CaptionBar::CaptionBar(QWidget* window)
    : QWidget(window)
    , window_(window) {
    setAccessibleName(tr("Caption"));
    setFocusPolicy(Qt::NoFocus);
}

void CaptionBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}

// Any press ends a keyboard move first, leaving the window where the keys put it. Buttons other
// than the left go to QWidget.
void CaptionBar::mousePressEvent(QMouseEvent* event) {
    if (keyboardMove_)
        endKeyboardMove();
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (windowSystemMovesWindows()) {
        if (QWindow* handle = window_->windowHandle())
            handle->startSystemMove();
        return;
    }
    // drag_ keeps the pointer and window positions from the press, and follow later works from
    // them.
    drag_.begin(event->globalPosition().toPoint(), window_->pos());
}

void CaptionBar::mouseMoveEvent(QMouseEvent* event) {
    if (!drag_.active())
        return QWidget::mouseMoveEvent(event);
    // The screen's free area, without the panels the desktop keeps along its edges.
    const QPoint pointer = event->globalPosition().toPoint();
    // The screen under the pointer is used, or failing that the window's own screen. With neither,
    // an empty rectangle is passed as the area.
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = window_->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // follow receives the window's full size and the free area, so it can snap the window to the
    // area's edges.
    window_->move(drag_.follow(pointer, window_->frameGeometry().size(), area));
}

void CaptionBar::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button's release ends the drag, the same button that began it.
    if (event->button() == Qt::LeftButton)
        drag_.end();
    QWidget::mouseReleaseEvent(event);
}

void CaptionBar::startKeyboardMove() {
    // grabKeyboard sends the arrow keys to the caption bar even though it takes no focus;
    // endKeyboardMove releases the grab. keyboardStart_ is kept for Escape.
    keyboardMove_ = true;
    keyboardStart_ = window_->pos();
    grabKeyboard();
}

void CaptionBar::endKeyboardMove() {
    keyboardMove_ = false;
    releaseKeyboard();
}

void CaptionBar::keyPressEvent(QKeyEvent* event) {
    if (!keyboardMove_)
        return QWidget::keyPressEvent(event);
    QPoint step;
    // Each arrow press moves the window by kKeyStep, so three Left presses move it 30 pixels left.
    // Any other key is swallowed without moving while the move lasts.
    switch (event->key()) {
    case Qt::Key_Left:
        step = {-kKeyStep, 0};
        break;
    case Qt::Key_Right:
        step = {kKeyStep, 0};
        break;
    case Qt::Key_Up:
        step = {0, -kKeyStep};
        break;
    case Qt::Key_Down:
        step = {0, kKeyStep};
        break;
    case Qt::Key_Escape:
        // Escape puts the window back where the keyboard move began before releasing the grab.
        window_->move(keyboardStart_);
        endKeyboardMove();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        endKeyboardMove();
        return;
    default:
        return;
    }
    // Step by step, without snapping: a snap within reach would undo every step away from it.
    window_->move(window_->pos() + step);
}

} // namespace hl
