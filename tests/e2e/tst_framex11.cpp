// The window's frame and tray icon on a real X server, driven with real input through xdotool.
// Run by xsession.py, which starts the server (and the tray host, for the tray test).

#include "app/Unit1.h"
#include "chrome/OpeningBanner.h"
#include "chrome/WindowFrame.h"
#include "hotkeys/HotKeyEdit.h"
#include "hotkeys/HotKeyPage.h"
#include "store/DataSet.h"
#include "tests/support/KnownConnection.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestHome.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <xcb/xcb.h>

using namespace hl;

namespace {

bool xdotool(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Where the X server has the window, in device pixels.
QRect serverGeometry(WId window) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                              QStringLiteral("--shell"), QString::number(window)});
    process.waitForFinished();
    QMap<QString, int> values;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> pair = line.split('=');
        if (pair.size() == 2)
            values[QString::fromLatin1(pair[0])] = pair[1].toInt();
    }
    return {values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
            values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT"))};
}

QString number(int value) {
    return QString::number(value);
}

// A click of the real pointer at a global point of the screen, in device-independent pixels.
bool clickAt(QPoint point, int count = 1) {
    return xdotool({QStringLiteral("mousemove"), number(point.x()), number(point.y()),
                    QStringLiteral("click"), QStringLiteral("--repeat"), number(count),
                    QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
}

// The icon's own window, which the tray host embeds; Qt gives its place only relative to the
// host's window, the X server gives it on the screen.
QWidget* trayIconWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QSystemTrayIconSys"))
            return widget;
    }
    return nullptr;
}

// Another program's connection to the X server, holding a key grab on the root window.
class OtherProgram {
public:
    OtherProgram()
        : connection_(xcb_connect(nullptr, nullptr)) {}
    ~OtherProgram() { xcb_disconnect(connection_); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Grabs keycode with modifiers; false when the server refuses.
    bool grab(xcb_keycode_t keycode, quint16 modifiers) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        xcb_generic_error_t* error = xcb_request_check(
            connection_, xcb_grab_key_checked(connection_, 0, screen->root, modifiers, keycode,
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        free(error);
        return !error;
    }

private:
    xcb_connection_t* connection_;
};

// The key that types keysym on the server's keyboard, unshifted; 0 for none.
xcb_keycode_t keycodeOf(xcb_keysym_t keysym) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, quint8(count)),
        nullptr);
    xcb_keycode_t found = 0;
    if (reply) {
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
        for (int i = 0; i < count && !found; ++i) {
            if (keysyms[i * reply->keysyms_per_keycode] == keysym)
                found = xcb_keycode_t(setup->min_keycode + i);
        }
        free(reply);
    }
    xcb_disconnect(connection);
    return found;
}

} // namespace

class TestFrameX11 : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void trayAndBack();
    void noTrayHost();
    void snapping();
    void proportionalScaling();
    void takenCombinationIsShown();

private:
    std::unique_ptr<test::TestHome> home_;
    std::unique_ptr<test::ScopedPrompts> prompts_;
    std::unique_ptr<TfrmMain> w_;
};

void TestFrameX11::init() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    home_ = std::make_unique<test::TestHome>();
    prompts_ = std::make_unique<test::ScopedPrompts>();
    w_ = std::make_unique<TfrmMain>();
    w_->connectionProbe = hl::test::knownConnection(false);
    QVERIFY(w_->FormCreate());
    w_->show();
    QVERIFY(QTest::qWaitForWindowExposed(w_.get()));
    w_->Panel40->imScreenClick();
}

void TestFrameX11::cleanup() {
    w_.reset();
    prompts_.reset();
    home_.reset();
}

void TestFrameX11::trayAndBack() {
    TfrmMain& w = *w_;
    WindowFrame& frame = *w.windowFrame;
    QVERIFY2(QSystemTrayIcon::isSystemTrayAvailable(), "no tray host");
    w.PageControl1->setCurrentIndex(2);
    auto* place = w.findChild<QLineEdit*>(QStringLiteral("DBEdit10"));
    QTest::keyClicks(place, QStringLiteral("Garage"));
    const DataSet::State state = w.ADOTable1->state();

    QToolButton* tray = frame.trayButton;
    QVERIFY(clickAt(tray->mapToGlobal(tray->rect().center())));
    QTRY_VERIFY(w.isHidden());
    QVERIFY(frame.bsTrayIcon1->isVisible());
    // The icon is in the tray once the host has embedded it and given it a place.
    QTRY_VERIFY(trayIconWindow() && trayIconWindow()->isVisible());
    QTRY_VERIFY(serverGeometry(trayIconWindow()->winId()).topLeft() != QPoint(0, 0));

    QWidget* icon = trayIconWindow();
    QVERIFY(icon);
    QVERIFY(clickAt(serverGeometry(icon->winId()).center(), 2));
    QTRY_VERIFY(w.isVisible());
    QVERIFY(!frame.bsTrayIcon1->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.PageControl1->currentIndex(), 2);
    QCOMPARE(place->text(), QStringLiteral("Garage"));
    QCOMPARE(w.ADOTable1->state(), state);
    QVERIFY((*prompts_)->shown.empty());
}

void TestFrameX11::noTrayHost() {
    TfrmMain& w = *w_;
    QVERIFY2(!QSystemTrayIcon::isSystemTrayAvailable(), "a tray host is running");
    QToolButton* tray = w.windowFrame->trayButton;
    QVERIFY(clickAt(tray->mapToGlobal(tray->rect().center())));
    QTRY_VERIFY(w.isMinimized());
    QVERIFY(!w.isHidden());
    QVERIFY(!w.windowFrame->bsTrayIcon1->isVisible());
}

void TestFrameX11::snapping() {
    TfrmMain& w = *w_;
    const QRect area = w.screen()->availableGeometry();
    const auto drag = [&](QPoint to) {
        // Grabbed on the caption, 300 pixels from the window's left and 10 from its top.
        const QPoint grab = w.pos() + QPoint(300, 10);
        return xdotool({QStringLiteral("mousemove"), number(grab.x()), number(grab.y()),
                        QStringLiteral("mousedown"), QStringLiteral("1"),
                        QStringLiteral("mousemove"), number((grab.x() + to.x()) / 2 + 300),
                        number((grab.y() + to.y()) / 2 + 10), QStringLiteral("mousemove"),
                        number(to.x() + 300), number(to.y() + 10), QStringLiteral("mouseup"),
                        QStringLiteral("1")});
    };
    const int bottom = area.bottom() + 1 - w.height();

    QVERIFY(drag(QPoint(area.left() + 7, 100)));
    QTRY_COMPARE(serverGeometry(w.winId()).topLeft(), QPoint(area.left(), 100));
    QVERIFY(drag(QPoint(area.left() + 15, bottom - 9)));
    QTRY_COMPARE(serverGeometry(w.winId()).topLeft(), QPoint(area.left() + 15, bottom));
    QVERIFY(drag(QPoint(area.left() + 100, bottom - 11)));
    QTRY_COMPARE(serverGeometry(w.winId()).topLeft(), QPoint(area.left() + 100, bottom - 11));
    QCOMPARE(w.pos(), QPoint(area.left() + 100, bottom - 11));
}

void TestFrameX11::proportionalScaling() {
    // The scale of the screen, from the server's Xft.dpi that xsession.py set.
    const qreal scale = qEnvironmentVariable("HL_EXPECT_SCALE").toDouble();
    QVERIFY(scale > 0);
    TfrmMain& w = *w_;
    QCOMPARE(w.devicePixelRatio(), scale);
    QCOMPARE(serverGeometry(w.winId()).size(), QSize(784, 572 + kCaptionHeight) * scale);
    // Sizes and fonts stay in the window's own units, so everything grows alike.
    QCOMPARE(w.clientArea->size(), QSize(784, 572));
    QCOMPARE(w.windowFrame->caption->font().pixelSize(), 14);
    QCOMPARE(w.PageControl1->geometry().width(), 784);
}

void TestFrameX11::takenCombinationIsShown() {
    hotkeys::HotKeyPage& page = *w_->hotKeyPage;
    w_->HotKeysSetup1Click();
    const xcb_keycode_t o = keycodeOf('o');
    QVERIFY(o != 0);
    // While the program holds Ctrl+Alt+O, no one else gets it.
    OtherProgram other;
    QVERIFY(!other.grab(o, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));

    // Let go by the program and taken by the other, it is refused, and the group says so.
    page.HotKey2->setHotKey(0);
    w_->Changes2Click();
    QVERIFY(other.grab(o, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    page.HotKey2->setHotKey(49231);
    w_->Changes2Click();
    QVERIFY(page.lbStatus2->isVisible());
    QCOMPARE(page.lbStatus2->text(), QStringLiteral("Ctrl+Alt+O is taken by another program."));
    QVERIFY(!page.lbStatus1->isVisible());
    QVERIFY(!page.lbStatus3->isVisible());
}

QTEST_MAIN(TestFrameX11)
#include "tst_framex11.moc"
