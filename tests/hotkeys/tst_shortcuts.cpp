/*
 * Tests the pure key conversions: packed 16-bit codes split into key and modifier flags, captured
 * combinations completed with default modifiers, stored codes made into global hot keys, Qt key
 * events turned into codes, codes turned into window-system keysyms and display texts. It also
 * tests the reference counts of AtomTable. In a code, bit 0x8000 is Alt, 0x4000 is Ctrl and 0x2000
 * is Shift, and the low 13 bits name the key.
 */
#include "hotkeys/AtomTable.h"
#include "hotkeys/KeyMap.h"
#include "hotkeys/ShortCut.h"

#include <QTest>

using namespace hl;
using namespace hl::hotkeys;

class TestShortCuts : public QObject {
    Q_OBJECT
private slots:
    void shortCutToHotKey_data();
    void shortCutToHotKey();
    void captureNormalisation_data();
    void captureNormalisation();
    void storedCodesBecomeGlobalHotKeys_data();
    void storedCodesBecomeGlobalHotKeys();
    void qtKeys_data();
    void qtKeys();
    void windowSystemKeys_data();
    void windowSystemKeys();
    void texts_data();
    void texts();
    void atomsAreCountedByName();
};

void TestShortCuts::shortCutToHotKey_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // HotKey flags are Alt 1, Ctrl 2 and Shift 4, so Ctrl+Alt gives 3.
    QTest::newRow("Ctrl+S") << 16467 << 0x53 << 2;
    QTest::newRow("Ctrl+Alt+O") << 49231 << 0x4F << 3;
    QTest::newRow("Ctrl+Alt+H") << 49224 << 0x48 << 3;
    // Shift is the lowest modifier bit of a code but the highest flag.
    QTest::newRow("Shift+A") << (0x2000 | 0x41) << 0x41 << 4;
    QTest::newRow("Alt+F1") << (0x8000 | 0x70) << 0x70 << 1;
    // 65535 keeps key 0x1FFF, the low 13 bits, and all three flags.
    QTest::newRow("every bit") << 65535 << 0x1FFF << 7;
    QTest::newRow("empty") << 0 << 0 << 0;
}

void TestShortCuts::shortCutToHotKey() {
    QFETCH(int, code);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QCOMPARE(ShortCutToHotKey(ShortCut(code)), (HotKey{quint16(key), quint32(modifiers)}));
}

void TestShortCuts::captureNormalisation_data() {
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("defaults");
    QTest::addColumn<int>("kept");
    // When Alt is missing, the default modifiers are added: Shift+F5 becomes 0xE074 = 57460.
    QTest::newRow("Shift+F5 in slot 2") << (kShift | 0x74) << int(kCtrl | kAlt) << 57460;
    QTest::newRow("F5") << 0x74 << int(kCtrl | kAlt) << (kCtrl | kAlt | 0x74);
    // A combination that already has Alt gets no defaults.
    QTest::newRow("Alt+Q is complete") << (kAlt | 'Q') << int(kCtrl | kAlt) << (kAlt | 'Q');
    QTest::newRow("Ctrl+Q gets Alt") << (kCtrl | 'Q') << int(kCtrl | kAlt) << (kCtrl | kAlt | 'Q');
    QTest::newRow("Ctrl+Shift+Q gets Alt")
        << (kCtrl | kShift | 'Q') << int(kCtrl | kAlt) << (kCtrl | kAlt | kShift | 'Q');
    // Only the low 8 bits of the key are kept: 0x1170 becomes 0x70.
    QTest::newRow("8 bits of key")
        << (kCtrl | 0x1170) << int(kCtrl | kAlt) << (kCtrl | kAlt | 0x70);
}

void TestShortCuts::captureNormalisation() {
    QFETCH(int, pressed);
    QFETCH(int, defaults);
    QFETCH(int, kept);
    QCOMPARE(int(normalisedCapture(ShortCut(pressed), ShortCut(defaults))), kept);
}

void TestShortCuts::storedCodesBecomeGlobalHotKeys_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("used");
    // Alt is added whenever it is missing; codes that already have Alt are kept as they are.
    QTest::newRow("Ctrl+S") << 16467 << (kCtrl | kAlt | 'S');
    QTest::newRow("bare H") << 72 << (kAlt | 'H');
    QTest::newRow("Shift+A") << (kShift | 'A') << (kShift | kAlt | 'A');
    QTest::newRow("Ctrl+Alt+O is kept") << 49231 << 49231;
    QTest::newRow("Alt+F1 is kept") << (kAlt | 0x70) << (kAlt | 0x70);
    // 53322 is 0xD04A. The low 8 bits of the key, 0x4A, are 'J'.
    QTest::newRow("key above 255") << 53322 << (kCtrl | kAlt | 'J');
    QTest::newRow("no hot key") << 0 << 0;
}

void TestShortCuts::storedCodesBecomeGlobalHotKeys() {
    QFETCH(int, stored);
    QFETCH(int, used);
    QCOMPARE(int(fieldCode(ShortCut(stored))), used);
}

void TestShortCuts::qtKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code");
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << int(Qt::ControlModifier) << 16467;
    QTest::newRow("Ctrl+Alt+Shift+F5")
        << int(Qt::Key_F5) << int(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)
        << 57460;
    // F24 maps to 0x87.
    QTest::newRow("F24") << int(Qt::Key_F24) << 0 << 0x87;
    QTest::newRow("digit") << int(Qt::Key_7) << int(Qt::AltModifier) << (kAlt | '7');
    // Keypad keys get their own codes: keypad 7 is 0x67, not '7' (0x37).
    QTest::newRow("keypad digit") << int(Qt::Key_7) << int(Qt::KeypadModifier) << 0x67;
    QTest::newRow("keypad plus") << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << 0x6B;
    // Keypad Enter shares code 0x0D.
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 0x0D;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << int(Qt::ControlModifier)
                               << (kCtrl | 0x22);
    // Qt reports the character Shift makes; the code names the key.
    QTest::newRow("Shift+/") << int(Qt::Key_Question) << int(Qt::ShiftModifier) << (kShift | 0xBF);
    // Qt reports '!' for Shift+1; the code names the '1' key.
    QTest::newRow("Shift+1") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << (kShift | '1');
    QTest::newRow("plus is =") << int(Qt::Key_Plus) << int(Qt::ShiftModifier) << (kShift | 0xBB);
    QTest::newRow("grave") << int(Qt::Key_QuoteLeft) << 0 << 0xC0;
    // A modifier pressed alone, or a key with no code, gives 0.
    QTest::newRow("modifier alone") << int(Qt::Key_Control) << int(Qt::ControlModifier) << 0;
    QTest::newRow("no such key") << int(Qt::Key_VolumeUp) << 0 << 0;
}

void TestShortCuts::qtKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, code);
    QCOMPARE(int(shortCutFromQt(QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key)))),
             code);
}

void TestShortCuts::windowSystemKeys_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<uint>("keysym");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("alt");
    // Unlike fieldCode, keyCombination adds no Alt, so Ctrl+S stays Ctrl only.
    QTest::newRow("Ctrl+S") << 16467 << 0x73u << "s" << false << true << false;
    QTest::newRow("Ctrl+Alt+O") << 49231 << 0x6Fu << "o" << false << true << true;
    QTest::newRow("Shift+F5") << (kShift | 0x74) << 0xFFC2u << "F5" << true << false << false;
    QTest::newRow("F24") << 0x87 << 0xFFD5u << "F24" << false << false << false;
    QTest::newRow("digit") << int('0') << 0x30u << "0" << false << false << false;
    // Keypad codes map to KP_ keysyms, separate from the digit keysyms.
    QTest::newRow("keypad 0") << 0x60 << 0xFFB0u << "KP_0" << false << false << false;
    QTest::newRow("keypad /") << 0x6F << 0xFFAFu << "KP_Divide" << false << false << false;
    // Delete is keysym 0xFFFF, and page up is named "Prior".
    QTest::newRow("delete") << 0x2E << 0xFFFFu << "Delete" << false << false << false;
    QTest::newRow("page up") << 0x21 << 0xFF55u << "Prior" << false << false << false;
    QTest::newRow("semicolon") << 0xBA << 0x3Bu << "semicolon" << false << false << false;
    QTest::newRow("apostrophe") << 0xDE << 0x27u << "apostrophe" << false << false << false;
}

void TestShortCuts::windowSystemKeys() {
    QFETCH(int, code);
    QFETCH(uint, keysym);
    QFETCH(QString, name);
    QFETCH(bool, shift);
    QFETCH(bool, ctrl);
    QFETCH(bool, alt);
    const auto combination = keyCombination(ShortCutToHotKey(ShortCut(code)));
    // keyCombination returns an empty value when no keysym fits; every row here expects one.
    QVERIFY(combination);
    QCOMPARE(*combination, (KeyCombination{keysym, name, shift, ctrl, alt}));
}

void TestShortCuts::texts_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // Code 0 is shown as "None".
    QTest::newRow("empty") << 0 << "None";
    QTest::newRow("Ctrl+S") << 16467 << "Ctrl+S";
    QTest::newRow("Ctrl+Alt+O") << 49231 << "Ctrl+Alt+O";
    QTest::newRow("Ctrl+Alt+Shift+F5") << 57460 << "Ctrl+Alt+Shift+F5";
    // Keypad keys are shown with a "Num" prefix, so keypad plus is shown as "Num++".
    QTest::newRow("keypad") << (kCtrl | 0x6B) << "Ctrl+Num++";
    // A key with no name is shown as "Key" followed by its number: 65535 gives all three modifiers
    // and key 8191.
    QTest::newRow("no such key") << 65535 << "Ctrl+Alt+Shift+Key 8191";
}

void TestShortCuts::texts() {
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(shortCutText(ShortCut(code)), text);
}

void TestShortCuts::atomsAreCountedByName() {
    AtomTable atoms;
    const quint16 first = atoms.add(QStringLiteral("MyHotKey_1"));
    const quint16 second = atoms.add(QStringLiteral("MyHotKey_2"));
    QVERIFY(first >= AtomTable::kFirstAtom);
    QVERIFY(second != first);
    // Names match without regard to case, and adding an existing name increases its count instead
    // of making a new atom.
    QCOMPARE(atoms.add(QStringLiteral("myhotkey_1")), first);
    QCOMPARE(atoms.references(first), 2);

    atoms.release(first);
    // After one of two releases, the atom still exists.
    QCOMPARE(atoms.find(QStringLiteral("MyHotKey_1")), first);
    atoms.release(first);
    QCOMPARE(atoms.find(QStringLiteral("MyHotKey_1")), quint16(0));
    atoms.release(first); // released too often: ignored
    QCOMPARE(atoms.references(second), 1);
    // A freed number is given out again.
    QCOMPARE(atoms.add(QStringLiteral("MyHotKey_3")), first);
}

QTEST_GUILESS_MAIN(TestShortCuts)
#include "tst_shortcuts.moc"
