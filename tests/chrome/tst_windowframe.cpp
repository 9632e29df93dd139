/*
 * Covers the custom window frame in two layers. First come the pure geometry helpers snapToEdges
 * and CaptionDrag. Then a Fixture builds a WindowFrame around a fixed 784 x 572 client and drives
 * its caption buttons, hover look, roll up, minimize, close routes, system menu, keyboard move,
 * tray, and tooltip style. Fixture's trayAvailable callback reads the fixture's trayHost flag, so
 * a test can decide after construction whether a tray exists. The pixel helpers grab a button from
 * its parent, then find its most common colour and the pixels that stand out from it, so looks are
 * judged by contrast rather than by exact colours.
 */
#include "chrome/FrameGeometry.h"
#include "chrome/WindowFrame.h"
#include "tests/support/Contrast.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace hl;

using hl::test::contrast;

namespace {

// A window that counts its close requests and takes the answer its owner gives.
class Window : public QWidget {
public:
    Window()
        : QWidget(nullptr, Qt::Window) {}
    int closeRequests = 0;
    bool acceptClose = false;

protected:
    // Every close request is counted. Because acceptClose starts false, each close is refused and
    // the window stays shown unless a test sets acceptClose to true.
    void closeEvent(QCloseEvent* event) override {
        ++closeRequests;
        event->setAccepted(acceptClose);
    }
};

struct Fixture {
    Fixture() {
        // As the program runs: only its main window's close ends it.
        QApplication::setQuitOnLastWindowClosed(false);
        // The title is set before the frame exists, and the caption is later checked to show it.
        // The focused edit holding unsaved text is the state that roll up and the tray must keep.
        window.setWindowTitle(QStringLiteral("Hearthledger 2.5"));
        client = new QWidget(&window);
        client->setFixedSize(784, 572);
        edit = new QLineEdit(client);
        frame = new WindowFrame(&window, client);
        // The callback captures this and is consulted when the tray is needed. noTrayHost relies
        // on this, because it changes trayHost after the frame is built and still gets a plain
        // minimize.
        frame->trayAvailable = [this] { return trayHost; };
        window.show();
        edit->setFocus();
        edit->setText(QStringLiteral("typed, not saved"));
    }
    Window window;
    QWidget* client;
    QLineEdit* edit;
    WindowFrame* frame;
    bool trayHost = true;
};

// Separators become "-", so a menu's layout can be compared as a plain string list.
QStringList itemTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// A control as seen on its parent, which shows through where the control draws nothing.
QImage picture(QWidget* widget) {
    // The control is grabbed from its parent, so where the control paints nothing the parent's
    // pixels appear, just as they do on screen.
    return widget->parentWidget()
        ->grab(widget->geometry())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The colour most pixels have.
QRgb background(const QImage& image) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    // A QHash iterator dereferences to the count, so max_element picks the most frequent colour.
    // When counts tie, the colour that comes first in hash order wins.
    return std::max_element(counts.begin(), counts.end()).key();
}

// The pixels that stand out from the background: the glyph.
QSet<int> glyph(const QImage& image) {
    // A pixel belongs to the glyph when its contrast with the background is at least 2. Storing
    // positions as y * width + x lets glyph sets from two images of the same size be compared by
    // position.
    const QRgb ground = background(image);
    QSet<int> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (contrast(image.pixel(x, y), ground) >= 2)
                pixels.insert(y * image.width() + x);
    return pixels;
}

// How well the glyph stands out, looked for in the middle of the button, where it is drawn.
double glyphContrast(const QImage& whole) {
    // Drops a quarter of the width and height from each side. A 24 x 24 button, for example,
    // leaves its 12 x 12 centre starting at 6, 6.
    const QImage image = whole.copy(whole.rect().adjusted(whole.width() / 4, whole.height() / 4,
                                                          -whole.width() / 4, -whole.height() / 4));
    const QRgb ground = background(image);
    // Starting at 1 means the result is never below 1, even for a crop with a single colour.
    double most = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, contrast(image.pixel(x, y), ground));
    return most;
}

} // namespace

class TestWindowFrame : public QObject {
    Q_OBJECT
private slots:
    void snapping_data();
    void snapping();
    void dragFollowsThePointer();
    void frameAroundTheClientArea();
    void captionButtons();
    void captionButtonsShowHover_data();
    void captionButtonsShowHover();
    void rollDownAndTrayLookApart();
    void rollUpAndBack();
    void minimize();
    void closeAsksTheWindow_data();
    void closeAsksTheWindow();
    void systemMenu();
    void keyboardMove();
    void trayMenu();
    void trayKeepsTheWindowAsItWas();
    void trayClose();
    void noTrayHost();
    void hideWindow_data();
    void hideWindow();
    void hintStyle();
};

// The area spans x 0 to 1000 and y 30 to 730, so the far edges put a 200 x 100 window at x 800 and
// y 630. For example, 791 is 9 short of 800 and snaps, while 619 is 11 short of 630 and stays.
// Positions beyond an edge are pulled back onto it.
void TestWindowFrame::snapping_data() {
    QTest::addColumn<QPoint>("wanted");
    QTest::addColumn<QPoint>("placed");
    // A 200 x 100 window on a 1000 x 700 area starting at 0, 30 (a panel above it).
    QTest::newRow("free") << QPoint(300, 300) << QPoint(300, 300);
    QTest::newRow("left within 10") << QPoint(10, 300) << QPoint(0, 300);
    QTest::newRow("left at 11 stays") << QPoint(11, 300) << QPoint(11, 300);
    QTest::newRow("left from outside") << QPoint(-10, 300) << QPoint(0, 300);
    QTest::newRow("right within 10") << QPoint(791, 300) << QPoint(800, 300);
    QTest::newRow("right from outside") << QPoint(807, 300) << QPoint(800, 300);
    QTest::newRow("top of the free area") << QPoint(300, 38) << QPoint(300, 30);
    QTest::newRow("bottom") << QPoint(300, 622) << QPoint(300, 630);
    QTest::newRow("bottom at 11 stays") << QPoint(300, 619) << QPoint(300, 619);
    QTest::newRow("corner") << QPoint(795, 24) << QPoint(800, 30);
}

void TestWindowFrame::snapping() {
    QFETCH(QPoint, wanted);
    QFETCH(QPoint, placed);
    QCOMPARE(snapToEdges(wanted, QSize(200, 100), QRect(0, 30, 1000, 700)), placed);
}

void TestWindowFrame::dragFollowsThePointer() {
    const QRect area(0, 0, 1000, 700);
    const QSize size(200, 100);
    CaptionDrag drag;
    QVERIFY(!drag.active());
    // Grabbing at 150, 110 with the window at 100, 100 keeps an offset of 50, 10. A pointer at
    // 250, 210 therefore places the window at 200, 200; a pointer at 58 gives x 8, which snaps to
    // 0; and a pointer at 70 gives x 20, which is left alone.
    drag.begin(QPoint(150, 110), QPoint(100, 100));
    QVERIFY(drag.active());
    QCOMPARE(drag.follow(QPoint(250, 210), size, area), QPoint(200, 200));
    // Near the edge it jumps onto it, and leaves it once the pointer is further away.
    QCOMPARE(drag.follow(QPoint(58, 210), size, area), QPoint(0, 200));
    QCOMPARE(drag.follow(QPoint(70, 210), size, area), QPoint(20, 200));
    drag.end();
    QVERIFY(!drag.active());
}

void TestWindowFrame::frameAroundTheClientArea() {
    Fixture f;
    // The window is exactly the client plus the caption, and equal minimum and maximum sizes make
    // that size fixed.
    QCOMPARE(f.window.size(), QSize(784, 572 + kCaptionHeight));
    QCOMPARE(f.window.minimumSize(), f.window.maximumSize());
    QVERIFY(f.window.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!f.window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(f.client->geometry(), QRect(0, kCaptionHeight, 784, 572));
    QCOMPARE(f.frame->bsBusinessSkinForm1->geometry(), QRect(0, 0, 784, kCaptionHeight));
    QCOMPARE(f.frame->caption->text(), QStringLiteral("Hearthledger 2.5"));
    QCOMPARE(f.frame->caption->font().family(), QStringLiteral("Arial"));
    QCOMPARE(f.frame->caption->font().pixelSize(), 14);
    QVERIFY(f.frame->caption->font().bold());
    f.window.setWindowTitle(QStringLiteral("Another title"));
    QCOMPARE(f.frame->caption->text(), QStringLiteral("Another title"));
    // The tray icon stays hidden until the window is actually sent to the tray.
    QVERIFY(!f.frame->bsTrayIcon1->isVisible());
}

void TestWindowFrame::captionButtons() {
    Fixture f;
    const QList<QPair<QToolButton*, QString>> buttons = {
        {f.frame->systemMenuButton, QStringLiteral("System menu")},
        {f.frame->minimizeButton, QStringLiteral("Minimize")},
        {f.frame->rollUpButton, QStringLiteral("Roll up")},
        {f.frame->trayButton, QStringLiteral("Minimize to tray")},
        {f.frame->closeButton, QStringLiteral("Close")}};
    // Each of the five buttons must be visible, reachable with Tab, and use the same text for its
    // accessible name and its tooltip.
    for (const auto& [button, name] : buttons) {
        QCOMPARE(button->accessibleName(), name);
        QCOMPARE(button->toolTip(), name);
        QVERIFY(button->isVisible());
        QVERIFY(button->focusPolicy() & Qt::TabFocus);
    }
    // Space on the focused menu button opens the system menu.
    f.frame->systemMenuButton->setFocus();
    QTest::keyClick(f.frame->systemMenuButton, Qt::Key_Space);
    // QTRY_VERIFY waits while events are processed, since the menu opens only after the key press
    // has been handled.
    QTRY_VERIFY(f.frame->systemMenu->isVisible());
    f.frame->systemMenu->close();
}

void TestWindowFrame::captionButtonsShowHover_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("active");
    // Makes ten rows: each of the five caption buttons, with the frame's window both active and
    // inactive.
    for (const char* name :
         {"systemMenuButton", "minimizeButton", "rollUpButton", "trayButton", "closeButton"}) {
        QTest::addRow("%s, active window", name) << QString::fromLatin1(name) << true;
        QTest::addRow("%s, inactive window", name) << QString::fromLatin1(name) << false;
    }
}

// Under the pointer a caption button looks different from the caption, and its glyph stays
// readable on what it turns into.
void TestWindowFrame::captionButtonsShowHover() {
    QFETCH(QString, button);
    QFETCH(bool, active);
    Fixture f;
    QWidget other;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // In the inactive case another window takes activation, so the frame is drawn in its inactive
    // look.
    if (active) {
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
    } else {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    auto* control = f.window.findChild<QToolButton*>(button);
    QVERIFY(control);
    // What the pointer's arrival and departure set; the style reads it.
    control->setAttribute(Qt::WA_UnderMouse, false);
    const QImage resting = picture(control);
    control->setAttribute(Qt::WA_UnderMouse, true);
    const QImage hovered = picture(control);
    control->setAttribute(Qt::WA_UnderMouse, false);
    QVERIFY2(contrast(background(hovered), background(resting)) >= 1.2, "hover is not visible");
    QVERIFY2(glyphContrast(hovered) >= 3, "the glyph is lost under the pointer");
}

// Roll down and Minimize to tray do different things: their glyphs must not be mistaken.
void TestWindowFrame::rollDownAndTrayLookApart() {
    Fixture f;
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // After roll up, the roll button shows its Roll down glyph. That glyph is compared by pixel
    // position with the tray glyph.
    f.frame->toggleRollUp();
    QCOMPARE(f.frame->rollUpButton->accessibleName(), QStringLiteral("Roll down"));
    const QSet<int> rollDown = glyph(picture(f.frame->rollUpButton));
    const QSet<int> tray = glyph(picture(f.frame->trayButton));
    QVERIFY(!rollDown.isEmpty() && !tray.isEmpty());
    const qsizetype shared = QSet<int>(rollDown).intersect(tray).size();
    const qsizetype either = QSet<int>(rollDown).unite(tray).size();
    // Shared pixels must be fewer than half of all glyph pixels. For example, two 40-pixel glyphs
    // sharing 30 pixels cover 50 in total, and since 60 is not below 50 the test fails.
    QVERIFY2(shared * 2 < either, "the two glyphs mostly cover each other");
}

void TestWindowFrame::rollUpAndBack() {
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QTest::mouseClick(f.frame->rollUpButton, Qt::LeftButton);
    QVERIFY(f.frame->rolledUp());
    // Rolled up, the window shrinks to the caption alone and the client is hidden, not destroyed.
    // That is why rolling back finds the typed text and the focus where they were.
    QCOMPARE(f.window.size(), QSize(784, kCaptionHeight));
    QVERIFY(f.client->isHidden());
    QCOMPARE(f.frame->rollUpButton->accessibleName(), QStringLiteral("Roll down"));
    QVERIFY(f.frame->restoreAction->isEnabled());

    QTest::mouseClick(f.frame->rollUpButton, Qt::LeftButton);
    QVERIFY(!f.frame->rolledUp());
    QCOMPARE(f.window.size(), QSize(784, 572 + kCaptionHeight));
    QVERIFY(f.client->isVisible());
    QCOMPARE(f.edit->text(), QStringLiteral("typed, not saved"));
    QCOMPARE(f.window.focusWidget(), f.edit);
    QCOMPARE(f.frame->rollUpButton->accessibleName(), QStringLiteral("Roll up"));
    QVERIFY(!f.frame->restoreAction->isEnabled());
}

void TestWindowFrame::minimize() {
    Fixture f;
    QTest::mouseClick(f.frame->minimizeButton, Qt::LeftButton);
    QVERIFY(f.window.isMinimized());
    // A plain minimize never shows the tray icon.
    QVERIFY(!f.frame->bsTrayIcon1->isVisible());
}

void TestWindowFrame::closeAsksTheWindow_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("accept");
    // Three close routes, each with the close refused and accepted, make six rows.
    for (const char* how : {"button", "system menu", "Alt+F4"}) {
        QTest::addRow("%s, refused", how) << QString::fromLatin1(how) << false;
        QTest::addRow("%s, accepted", how) << QString::fromLatin1(how) << true;
    }
}

void TestWindowFrame::closeAsksTheWindow() {
    QFETCH(QString, how);
    QFETCH(bool, accept);
    Fixture f;
    f.window.acceptClose = accept;
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    if (how == QLatin1String("button"))
        QTest::mouseClick(f.frame->closeButton, Qt::LeftButton);
    else if (how == QLatin1String("system menu"))
        f.frame->closeAction->trigger();
    else
        QTest::keyClick(&f.window, Qt::Key_F4, Qt::AltModifier);
    // Every route produces exactly one close request, and the window stays visible exactly when
    // the request is refused.
    QCOMPARE(f.window.closeRequests, 1);
    QCOMPARE(f.window.isVisible(), !accept);
}

void TestWindowFrame::systemMenu() {
    Fixture f;
    QMenu* menu = f.frame->systemMenu;
    // Items are compared with their & mnemonics, and a separator sits before Close.
    QCOMPARE(itemTexts(menu), (QStringList{"&Restore", "&Move", "Mi&nimize", "-", "&Close"}));
    QCOMPARE(f.frame->closeAction->shortcut(), QKeySequence(QStringLiteral("Alt+F4")));
    QCOMPARE(menu->font().family(), QStringLiteral("Arial"));
    QCOMPARE(menu->font().pixelSize(), 14);

    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // Alt+Space opens the system menu from the window.
    QTest::keyClick(&f.window, Qt::Key_Space, Qt::AltModifier);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->actionGeometry(f.frame->restoreAction).height(), 20);
    // Restore is enabled only while the window is rolled up, as the next step confirms.
    QVERIFY(!f.frame->restoreAction->isEnabled());
    menu->close();

    f.frame->toggleRollUp();
    f.frame->showSystemMenu();
    QVERIFY(f.frame->restoreAction->isEnabled());
    f.frame->restoreAction->trigger();
    QVERIFY(!f.frame->rolledUp());
    QCOMPARE(f.window.height(), 572 + kCaptionHeight);
    menu->close();

    f.frame->minimizeAction->trigger();
    QVERIFY(f.window.isMinimized());
}

void TestWindowFrame::keyboardMove() {
    Fixture f;
    f.window.move(200, 150);
    const QPoint start = f.window.pos();
    CaptionBar* caption = f.frame->bsBusinessSkinForm1;
    f.frame->moveAction->trigger();
    QVERIFY(caption->keyboardMoving());
    // Each arrow key moves the window 10 px, so Right and two Downs move it by 10, 20. Escape
    // returns it to where the keyboard move began.
    QTest::keyClick(caption, Qt::Key_Right);
    QTest::keyClick(caption, Qt::Key_Down);
    QTest::keyClick(caption, Qt::Key_Down);
    QCOMPARE(f.window.pos(), start + QPoint(10, 20));
    QTest::keyClick(caption, Qt::Key_Escape);
    QVERIFY(!caption->keyboardMoving());
    QCOMPARE(f.window.pos(), start);

    f.frame->moveAction->trigger();
    QTest::keyClick(caption, Qt::Key_Left);
    // Return keeps the new position and ends the move, so later arrow keys no longer move the
    // window.
    QTest::keyClick(caption, Qt::Key_Return);
    QVERIFY(!caption->keyboardMoving());
    QCOMPARE(f.window.pos(), start - QPoint(10, 0));
    // Arrows no longer move it.
    QTest::keyClick(caption, Qt::Key_Left);
    QCOMPARE(f.window.pos(), start - QPoint(10, 0));
}

void TestWindowFrame::trayMenu() {
    Fixture f;
    QCOMPARE(f.frame->bsTrayIcon1->contextMenu(), f.frame->trayMenu);
    // The tray menu's Close shares the Alt+F4 shortcut with the system menu, and the icon has no
    // tooltip.
    QCOMPARE(itemTexts(f.frame->trayMenu), (QStringList{"&Restore", "-", "&Close"}));
    QCOMPARE(f.frame->trayCloseAction->shortcut(), QKeySequence(QStringLiteral("Alt+F4")));
    QVERIFY(f.frame->bsTrayIcon1->toolTip().isEmpty());
    QVERIFY(!f.frame->bsTrayIcon1->icon().isNull());
}

void TestWindowFrame::trayKeepsTheWindowAsItWas() {
    Fixture f;
    f.window.move(120, 90);
    const QPoint place = f.window.pos();
    // Going to the tray hides the window instead of minimizing it. Restoring it later keeps its
    // place and its unsaved text.
    QTest::mouseClick(f.frame->trayButton, Qt::LeftButton);
    QVERIFY(f.frame->inTray());
    QVERIFY(f.frame->bsTrayIcon1->isVisible());
    QVERIFY(f.window.isHidden());

    f.frame->trayRestoreAction->trigger();
    QVERIFY(f.window.isVisible());
    QVERIFY(!f.frame->bsTrayIcon1->isVisible());
    QCOMPARE(f.window.pos(), place);
    QCOMPARE(f.edit->text(), QStringLiteral("typed, not saved"));

    // A double click on the icon brings the window back too; a single click does not.
    f.frame->minimizeToTray();
    // Emitting activated stands in for the tray's own click reports: a single Trigger is ignored,
    // and only DoubleClick restores the window.
    emit f.frame->bsTrayIcon1->activated(QSystemTrayIcon::Trigger);
    QVERIFY(f.window.isHidden());
    emit f.frame->bsTrayIcon1->activated(QSystemTrayIcon::DoubleClick);
    QVERIFY(f.window.isVisible());
    QVERIFY(!f.frame->inTray());

    // Shown by other means, the window leaves the tray as well.
    f.frame->minimizeToTray();
    // Showing the window by any other means also takes it out of the tray.
    f.window.show();
    QVERIFY(!f.frame->inTray());
    // No trip through the tray lets a message box closing while the window is hidden end
    // the program.
    QVERIFY(!QApplication::quitOnLastWindowClosed());
}

void TestWindowFrame::trayClose() {
    Fixture f;
    f.frame->minimizeToTray();
    // A refused close leaves the window hidden in the tray. Only an accepted close takes it out of
    // the tray.
    f.frame->trayCloseAction->trigger();
    QCOMPARE(f.window.closeRequests, 1);
    QVERIFY(f.frame->inTray());
    QVERIFY(f.window.isHidden());

    f.window.acceptClose = true;
    f.frame->trayCloseAction->trigger();
    QCOMPARE(f.window.closeRequests, 2);
    QVERIFY(!f.frame->inTray());
    QVERIFY(!QApplication::quitOnLastWindowClosed());
}

void TestWindowFrame::noTrayHost() {
    Fixture f;
    f.trayHost = false;
    // Without a tray host the tray button falls back to a plain minimize, and the icon stays
    // hidden.
    QTest::mouseClick(f.frame->trayButton, Qt::LeftButton);
    QVERIFY(f.window.isMinimized());
    QVERIFY(!f.frame->bsTrayIcon1->isVisible());
}

void TestWindowFrame::hideWindow_data() {
    QTest::addColumn<bool>("trayHost");
    QTest::addColumn<bool>("showKeyWorks");
    QTest::addColumn<bool>("inTray");
    QTest::addColumn<bool>("minimized");
    // With a tray host the window goes to the tray whether or not the show key works. With only
    // the show key it is hidden outside the tray. With neither, it is minimized so the window list
    // can bring it back.
    QTest::newRow("tray host") << true << true << true << false;
    QTest::newRow("tray host, no show key") << true << false << true << false;
    QTest::newRow("show key only") << false << true << false << false;
    QTest::newRow("no way back but the window list") << false << false << false << true;
}

void TestWindowFrame::hideWindow() {
    QFETCH(bool, trayHost);
    QFETCH(bool, showKeyWorks);
    QFETCH(bool, inTray);
    QFETCH(bool, minimized);
    Fixture f;
    f.trayHost = trayHost;
    f.frame->hideWindow(showKeyWorks);
    QCOMPARE(f.frame->inTray(), inTray);
    QCOMPARE(f.window.isMinimized(), minimized);
    // The window is hidden exactly when it is not minimized, so the two outcomes never overlap.
    QCOMPARE(f.window.isHidden(), !minimized);
    // Shown again by the show key, the window leaves the tray.
    f.window.show();
    QVERIFY(!f.frame->inTray());
}

void TestWindowFrame::hintStyle() {
    Fixture f;
    QToolButton* button = f.frame->trayButton;
    QToolTip::showText(button->mapToGlobal(QPoint(2, 2)), button->toolTip(), button);
    QTRY_VERIFY(QToolTip::isVisible());
    QLabel* tip = nullptr;
    // QTipLabel is the class name of Qt's own tooltip window. The visible one is picked from the
    // top-level widgets so its font and colour can be checked.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            tip = qobject_cast<QLabel*>(widget);
    }
    QVERIFY(tip);
    QCOMPARE(tip->text(), QStringLiteral("Minimize to tray"));
    QCOMPARE(tip->font().pixelSize(), 11);
    // The tooltip background must be the pale yellow 0xFF, 0xFF, 0xE1, with 11 px text.
    QCOMPARE(tip->palette().color(QPalette::ToolTipBase), QColor(0xFF, 0xFF, 0xE1));
    QToolTip::hideText();
}

QTEST_MAIN(TestWindowFrame)
#include "tst_windowframe.moc"
