/*
 * Drives HotKeyPage with RecordingKeys in place of the desktop's global key registration and a
 * Main.ini in a temporary folder. Fixture builds the page over a plain window, with callbacks that
 * centre the setup group and hide the window. It connects the keys' activated signal to WMHotKey,
 * so press(id) acts as a global key press would. startUp() runs the start-up steps in order inside
 * one user action. Each test then types into the capture fields, clicks the slot buttons or
 * presses registered ids, and checks the window, the registered combinations, the prompts and the
 * bytes of Main.ini.
 */
#include "RecordingKeys.h"

#include "dbcontrols/UserAction.h"
#include "hotkeys/CaptionPanel.h"
#include "hotkeys/HotKeyEdit.h"
#include "hotkeys/HotKeyPage.h"
#include "tests/support/ScriptedPrompts.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace hl;
using namespace hl::hotkeys;

namespace {

// A window of the main window's client size holding the setup group, started as start-up does.
struct Fixture {
    // X11 is the default. desktopWithoutHotKeysIsToldSo and hideKeyLeavesAWayBack pass other
    // kinds.
    explicit Fixture(GlobalKeys::Kind kind = GlobalKeys::Kind::X11)
        : keys(kind) {
        window.resize(784, 572);
        page = std::make_unique<HotKeyPage>(
            HotKeyPage::Window{&window,
                               [this](QWidget* box) {
                                   // Centres the group and clamps at 0 when it is larger than the
                                   // window. For a 784 by 572 window and a 289 by 304 group this
                                   // gives 392 - 144 = 248 and 286 - 152 = 134, the geometry
                                   // setupGroupOpensCentredAndCloses expects.
                                   box->move(std::max(0, window.width() / 2 - box->width() / 2),
                                             std::max(0, window.height() / 2 - box->height() / 2));
                               },
                               [this](bool showKeyWorks) {
                                   // The page passes whether the show key would bring the window
                                   // back. The recorded values are what hideKeyLeavesAWayBack
                                   // compares.
                                   hidden.push_back(showKeyWorks);
                                   window.hide();
                               }},
            keys, dir.filePath(QStringLiteral("Main.ini")));
        page->screenSaver = [this] { ++screenSavers; };
        QObject::connect(&keys, &GlobalKeys::activated, page.get(), &HotKeyPage::WMHotKey);
    }
    void startUp() {
        // The four steps run in this order as one user action. notAWholeNumberStopsStartUp expects
        // a failure in readSettings to leave the date unset.
        runUserAction([this] {
            page->readSettings();
            page->loadCodes();
            page->applySlots();
            page->setToday();
        });
    }
    QString ini() const { return dir.filePath(QStringLiteral("Main.ini")); }
    // Slots run from 1 to 3; any other number makes at() throw std::out_of_range.
    HotKeyEdit* field(int slot) const {
        return std::array{page->HotKey1, page->HotKey2, page->HotKey3}.at(slot - 1);
    }
    // The identifier the page registers the slot under. It is the key of RecordingKeys::registered
    // and what press() takes.
    quint32 id(int slot) const { return page->hotKeySlots().slot(slot).HotKeyId; }

    // Members are destroyed in reverse order, so page goes before the window and keys it uses, and
    // the temporary folder goes last.
    QTemporaryDir dir;
    test::RecordingKeys keys;
    QWidget window;
    std::unique_ptr<HotKeyPage> page;
    int screenSavers = 0;
    // Each hiding by the hide key: whether the show key worked then.
    std::vector<bool> hidden;
};

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives an empty array, so a failed write shows up as a mismatch
    // in the comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestHotKeyPage : public QObject {
    Q_OBJECT
private slots:
    void captureFields_data();
    void captureFields();
    void windowShortcutsAreCaptured();
    void setupGroupOpensCentredAndCloses();
    void typedCombinationIsAppliedByItsButton();
    void notAWholeNumberStopsStartUp();
    void failedWriteIsReported();
    void hotKeysHideShowAndStartTheScreenSaver();
    void showingBringsAModalDialogToTheFront();
    void desktopWithoutHotKeysIsToldSo();
    void fieldsShowTheCombinationInUse();
    void groupSaysWhyAHotKeyDoesNotAct();
    void hideKeyLeavesAWayBack_data();
    void hideKeyLeavesAWayBack();
};

void TestHotKeyPage::captureFields_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("Shift+F5 in slot 2")
        << 2 << int(Qt::Key_F5) << int(Qt::ShiftModifier) << 57460 << "Ctrl+Alt+Shift+F5";
    QTest::newRow("J in slot 3") << 3 << int(Qt::Key_J) << 0 << 0xC04A << "Ctrl+Alt+J";
    QTest::newRow("Ctrl+Q gets Alt")
        << 1 << int(Qt::Key_Q) << int(Qt::ControlModifier) << 0xC051 << "Ctrl+Alt+Q";
    QTest::newRow("Shift+Q in slot 1")
        << 1 << int(Qt::Key_Q) << int(Qt::ShiftModifier) << 0xE051 << "Ctrl+Alt+Shift+Q";
    QTest::newRow("Alt+J in slot 1")
        << 1 << int(Qt::Key_J) << int(Qt::AltModifier) << 0x804A << "Alt+J";
    QTest::newRow("keypad 5 in slot 2")
        << 2 << int(Qt::Key_5) << int(Qt::KeypadModifier) << 0xC065 << "Ctrl+Alt+Num+5";
    QTest::newRow("Backspace empties") << 1 << int(Qt::Key_Backspace) << 0 << 0 << "None";
    QTest::newRow("Ctrl+Backspace is kept")
        << 1 << int(Qt::Key_Backspace) << int(Qt::ControlModifier) << 0xC008
        << "Ctrl+Alt+Backspace";
    QTest::newRow("a modifier alone changes nothing")
        << 1 << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << 49235 << "Ctrl+Alt+S";
}

void TestHotKeyPage::captureFields() {
    QFETCH(int, slot);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, code);
    QFETCH(QString, text);
    Fixture f;
    f.startUp();
    // Each field starts from 16467, so every row shows what one key press changes. The
    // modifier-only row keeps S and reads back 49235, shown as Ctrl+Alt+S.
    f.field(slot)->setHotKey(16467);
    QTest::keyClick(f.field(slot), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(int(f.field(slot)->hotKey()), code);
    QCOMPARE(f.field(slot)->text(), text);
}

void TestHotKeyPage::windowShortcutsAreCaptured() {
    Fixture f;
    int saves = 0;
    // A window shortcut on the same Ctrl+Q. The field must take the keystroke itself, so the
    // shortcut never fires and saves stays 0.
    auto* save = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Q")), &f.window);
    connect(save, &QShortcut::activated, [&saves] { ++saves; });
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.page->HotKeysSetup1Click();
    f.page->HotKey1->setFocus();
    QTest::keyClick(f.page->HotKey1, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(int(f.page->HotKey1->hotKey()), 49233);
    QCOMPARE(saves, 0);
}

void TestHotKeyPage::setupGroupOpensCentredAndCloses() {
    Fixture f;
    f.startUp();
    f.window.show();
    QVERIFY(!f.page->gbKeys->isVisible());
    QCOMPARE(f.page->DatePicker1->date(), QDate::currentDate());

    // The group is moved to 0,0 before it is closed, so the second round proves each opening
    // centres it again instead of reusing its last position.
    for (int round = 0; round < 2; ++round) {
        f.page->HotKeysSetup1Click();
        QVERIFY(f.page->gbKeys->isVisible());
        QVERIFY(f.page->PanelHotKeys->isVisible());
        QCOMPARE(f.page->gbKeys->geometry(), QRect(248, 134, 289, 304));
        f.page->gbKeys->move(0, 0);

        QTest::mouseClick(f.page->PanelHotKeys->closeButton(), Qt::LeftButton);
        QVERIFY(!f.page->gbKeys->isVisible());
        QVERIFY(!f.page->PanelHotKeys->isVisibleTo(f.page->gbKeys));
    }
    // The help text is rendered, not shown as markup.
    QCOMPARE(f.page->PanelHotKeys->body()->textFormat(), Qt::RichText);
    QVERIFY(!f.page->edHotKey1->isVisibleTo(&f.window));
}

void TestHotKeyPage::typedCombinationIsAppliedByItsButton() {
    Fixture f;
    f.startUp();
    f.window.show();
    f.page->HotKeysSetup1Click();
    QTest::keyClick(f.page->HotKey3, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    // Typing alone registers nothing: slot 3 still holds keysym 0x68, which
    // fieldsShowTheCombinationInUse pairs with the name "h".
    QCOMPARE(f.keys.registered.at(f.id(3)).keysym, quint32(0x68)); // not before the button
    QTest::mouseClick(f.page->Changes3, Qt::LeftButton);
    QCOMPARE(f.keys.registered.at(f.id(3)).keysymName, QStringLiteral("j"));
    QCOMPARE(f.page->edHotKey3->text(), QStringLiteral("49226"));
    // The file holds only the key of the slot whose button was clicked.
    QCOMPARE(readAll(f.ini()), QByteArray("[HotKeys]\nKey3=49226\n"));
    QVERIFY(f.page->gbKeys->isVisible());

    // After a restart the choice is still there.
    Fixture again;
    // The second fixture has its own folder, so copying the file is what carries the choice across
    // the restart.
    QFile::copy(f.ini(), again.ini());
    again.startUp();
    QCOMPARE(int(again.page->HotKey3->hotKey()), 49226);
    QCOMPARE(again.keys.registered.at(again.id(3)).keysymName, QStringLiteral("j"));
}

void TestHotKeyPage::notAWholeNumberStopsStartUp() {
    test::ScopedPrompts prompts;
    Fixture f;
    // Key1 is valid but Key2 is not. The test expects nothing registered, the file untouched and
    // the date not set to today.
    const QByteArray stored = "[HotKeys]\nKey1=16465\nKey2=abc\n";
    QFile file(f.ini());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(stored);
    file.close();
    f.startUp();
    QCOMPARE(prompts->texts(QStringLiteral("error")),
             QStringList{QStringLiteral("'abc' is not a valid integer value")});
    QVERIFY(f.keys.registered.empty());
    QCOMPARE(readAll(f.ini()), stored);
    QVERIFY(f.page->DatePicker1->date() != QDate::currentDate());
}

void TestHotKeyPage::failedWriteIsReported() {
    test::ScopedPrompts prompts;
    Fixture f;
    f.startUp();
    // A folder at the settings path makes the file write fail.
    QVERIFY(QDir().mkdir(f.ini()));
    f.page->HotKey1->setHotKey(16465);
    QTest::mouseClick(f.page->Changes1, Qt::LeftButton);
    const QStringList errors = prompts->texts(QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QStringLiteral("Unable to write to %1. ").arg(f.ini())),
             qPrintable(errors.first()));
    // The combination is registered even though the write failed.
    QCOMPARE(f.keys.registered.at(f.id(1)).keysymName, QStringLiteral("q"));
    // Pressing the button again does not retry the write.
    QTest::mouseClick(f.page->Changes1, Qt::LeftButton);
    QCOMPARE(prompts->shown.size(), std::size_t(1));
}

void TestHotKeyPage::hotKeysHideShowAndStartTheScreenSaver() {
    Fixture f;
    f.startUp();
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.page->HotKeysSetup1Click();
    // Focus sits in a capture field, and the presses below still act.
    f.page->HotKey2->setFocus();

    // Slot 3 hides the window, and a second press keeps it hidden instead of toggling. Slot 2
    // shows it again with the group still open, slot 1 only starts the screen saver, and an
    // unknown id changes nothing.
    f.keys.press(f.id(3));
    QVERIFY(!f.window.isVisible());
    f.keys.press(f.id(3));
    QVERIFY(!f.window.isVisible());
    f.keys.press(f.id(2));
    QVERIFY(f.window.isVisible());
    QVERIFY(f.page->gbKeys->isVisible());
    QCOMPARE(f.screenSavers, 0);
    f.keys.press(f.id(1));
    QCOMPARE(f.screenSavers, 1);
    QVERIFY(f.window.isVisible());
    f.keys.press(0xBEEF);
    QCOMPARE(f.screenSavers, 1);
    QVERIFY(f.window.isVisible());
}

void TestHotKeyPage::showingBringsAModalDialogToTheFront() {
    Fixture f;
    f.startUp();
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QDialog dialog(&f.window);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // With an application-modal dialog open, hiding and showing must end with the dialog active
    // again, not the main window that was activated while hidden.
    f.keys.press(f.id(3));
    QVERIFY(!f.window.isVisible());
    f.window.activateWindow();
    f.keys.press(f.id(2));
    QVERIFY(f.window.isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), &dialog);
}

void TestHotKeyPage::desktopWithoutHotKeysIsToldSo() {
    for (const auto kind : {GlobalKeys::Kind::None, GlobalKeys::Kind::XWayland,
                            GlobalKeys::Kind::X11, GlobalKeys::Kind::Portal}) {
        Fixture f(kind);
        // The notice shows for None and XWayland; X11 and Portal hide it.
        const bool limited = kind == GlobalKeys::Kind::None || kind == GlobalKeys::Kind::XWayland;
        QCOMPARE(f.page->lbUnavailable->isVisibleTo(f.page->gbKeys), limited);
        // Said within the group, not cut off.
        if (limited)
            QVERIFY(f.page->lbUnavailable->sizeHint().width() <= f.page->lbUnavailable->width());
    }
}

void TestHotKeyPage::fieldsShowTheCombinationInUse() {
    Fixture f;
    writeAll(f.ini(), "[HotKeys]\nKey1=16467\nKey3=72\n");
    f.startUp();
    QCOMPARE(f.page->HotKey1->text(), QStringLiteral("Ctrl+Alt+S"));
    QCOMPARE(f.page->HotKey3->text(), QStringLiteral("Alt+H"));
    QCOMPARE(f.page->edHotKey3->text(), QStringLiteral("32840"));
    QCOMPARE(f.keys.registered.at(f.id(3)), (KeyCombination{0x68, "h", false, false, true}));
}

void TestHotKeyPage::groupSaysWhyAHotKeyDoesNotAct() {
    Fixture f;
    // 0x6F is the keysym later registered as "o" for slot 2, so slot 2 is refused as held
    // elsewhere. Key3=16384 is a stored code the page reports as naming no key.
    f.keys.heldElsewhere.insert(0x6F);
    writeAll(f.ini(), "[HotKeys]\nKey3=16384\n");
    f.startUp();
    f.window.show();
    f.page->HotKeysSetup1Click();
    const QString taken = QStringLiteral("Ctrl+Alt+O is taken by another program.");
    const QString noKey = QStringLiteral("The stored code names no key; this hot key is off.");
    QVERIFY(!f.page->lbStatus1->isVisible());
    QVERIFY(f.page->lbStatus2->isVisible());
    QCOMPARE(f.page->lbStatus2->text(), taken);
    QCOMPARE(f.page->HotKey2->accessibleDescription(), taken);
    QVERIFY(f.page->lbStatus3->isVisible());
    QCOMPARE(f.page->lbStatus3->text(), noKey);
    for (QLabel* status : {f.page->lbStatus2, f.page->lbStatus3}) {
        // Within the group, clear of the fields and buttons around it.
        QVERIFY(status->sizeHint().width() <= status->width());
        // Each status label is checked against the capture fields and push buttons only.
        for (QWidget* control : f.page->gbKeys->findChildren<QWidget*>()) {
            if (qobject_cast<HotKeyEdit*>(control) || qobject_cast<QPushButton*>(control))
                QVERIFY(!control->geometry().intersects(status->geometry()));
        }
    }

    // Once the other program lets go, the slot's button takes the combination.
    f.keys.heldElsewhere.clear();
    // Clicking the slot's button registers again with the stored combination and clears the status
    // and the field's description.
    QTest::mouseClick(f.page->Changes2, Qt::LeftButton);
    QVERIFY(!f.page->lbStatus2->isVisible());
    QVERIFY(f.page->HotKey2->accessibleDescription().isEmpty());
    QCOMPARE(f.keys.registered.at(f.id(2)).keysymName, QStringLiteral("o"));
}

void TestHotKeyPage::hideKeyLeavesAWayBack_data() {
    QTest::addColumn<GlobalKeys::Kind>("kind");
    QTest::addColumn<bool>("showKeyTaken");
    QTest::addColumn<int>("showKey");
    QTest::addColumn<bool>("showKeyWorks");
    QTest::newRow("show key registered") << GlobalKeys::Kind::X11 << false << 49231 << true;
    QTest::newRow("show key taken elsewhere") << GlobalKeys::Kind::X11 << true << 49231 << false;
    QTest::newRow("show key cleared") << GlobalKeys::Kind::X11 << false << 0 << false;
    QTest::newRow("keys only over X11 windows")
        << GlobalKeys::Kind::XWayland << false << 49231 << false;
}

// Slot 2 is set to showKey and applied before the window is shown. Pressing slot 3 must hide the
// window once and report whether slot 2 can bring it back. It cannot when its keysym is taken,
// when it is cleared to 0, or on XWayland.
void TestHotKeyPage::hideKeyLeavesAWayBack() {
    QFETCH(GlobalKeys::Kind, kind);
    QFETCH(bool, showKeyTaken);
    QFETCH(int, showKey);
    QFETCH(bool, showKeyWorks);
    Fixture f(kind);
    if (showKeyTaken)
        f.keys.heldElsewhere.insert(0x6F);
    f.startUp();
    f.page->HotKey2->setHotKey(ShortCut(showKey));
    f.page->Changes2Click();
    f.window.show();
    f.keys.press(f.id(3));
    QCOMPARE(f.hidden, std::vector<bool>{showKeyWorks});
}

QTEST_MAIN(TestHotKeyPage)
#include "tst_hotkeypage.moc"
