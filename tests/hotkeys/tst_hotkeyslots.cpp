/*
 * Tests how the three hot-key slots are read from and written to the [HotKeys] section of an INI
 * file, how stored texts become codes, and how HotKeySlots registers key combinations through
 * test::RecordingKeys. Before each test, init makes a new temporary directory, so Main.ini does
 * not exist at first. Most tests run startUp, which reads the settings and then loads and applies
 * every slot in order. They then check the recorded registrations, the atom table, the emitted
 * signals and the exact bytes of the file.
 */
#include "RecordingKeys.h"

#include "hotkeys/HotKeySettings.h"
#include "hotkeys/HotKeySlots.h"
#include "store/DataError.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace hl;
using namespace hl::hotkeys;

// Registering the type lets it be used as a data column with QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(hl::KeyCombination)

namespace {

// Returns a null QByteArray when the file cannot be opened, so a missing file compares equal to
// the null "no file" row in storedTexts.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY inside this helper returns only from the helper, and the test goes on with no file
// written.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Shift is always false here, so rows that need Shift build a KeyCombination directly.
KeyCombination combination(quint32 keysym, const char* name, bool ctrl, bool alt) {
    return KeyCombination{keysym, QLatin1String(name), false, ctrl, alt};
}

} // namespace

class TestHotKeySlots : public QObject {
    Q_OBJECT
private slots:
    void init();

    void storedTexts_data();
    void storedTexts();
    void storedCodes_data();
    void storedCodes();
    void notAWholeNumber_data();
    void notAWholeNumber();
    void writingKeepsTheRestByteForByte();
    void unwritableFile();

    void startUpRegistersTheDefaultsAndWritesNothing();
    void storedCodesWithoutAltAreRegisteredWithIt_data();
    void storedCodesWithoutAltAreRegisteredWithIt();
    void slotStatus_data();
    void slotStatus();
    void changedSlotIsStoredAndRegisteredAtOnce();
    void unchangedSlotRegistersAgainWithoutWriting();
    void sameCombinationTwiceGoesToTheFirstSlot();
    void emptyFieldRegistersNothingAndStoresZero();
    void failedWriteIsNotRetriedForTheSameCode();
    void withdrawalEndsRegistrationsAndReleasesAtoms();

private:
    // keys is declared before hotKeySlots, so it is destroyed after the HotKeySlots that was built
    // with it.
    struct Started {
        test::RecordingKeys keys;
        std::unique_ptr<HotKeySlots> hotKeySlots;
    };
    void startUp(Started& started);

    // Held by pointer so that init can replace it for every test function; the old directory and
    // its files are removed when it is replaced.
    std::unique_ptr<QTemporaryDir> dir_;
    QString ini_;
};

void TestHotKeySlots::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    ini_ = dir_->filePath(QStringLiteral("Main.ini"));
}

// The loading steps of start-up: read, take each text as the applied code, apply.
void TestHotKeySlots::startUp(Started& started) {
    started.hotKeySlots = std::make_unique<HotKeySlots>(started.keys, ini_);
    const QStringList texts = started.hotKeySlots->readSettings();
    // Slots are numbered from 1, while the list of texts is indexed from 0.
    for (int slot = 1; slot <= kSlotCount; ++slot)
        started.hotKeySlots->apply(slot,
                                   fieldCode(started.hotKeySlots->load(slot, texts.at(slot - 1))));
}

void TestHotKeySlots::storedTexts_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("texts");
    // Defaults are Ctrl+Alt+S, Ctrl+Alt+O and Ctrl+Alt+H: 49235 is 0xC053, which is 0x8000 (Alt)
    // plus 0x4000 (Ctrl) plus 'S'.
    const QStringList defaults{"49235", "49231", "49224"};
    QTest::newRow("no file") << QByteArray() << defaults;
    QTest::newRow("no section") << QByteArray("[Database]\nPassword=x\n") << defaults;
    QTest::newRow("one entry") << QByteArray("[HotKeys]\nKey2=16465\n")
                               << QStringList{"49235", "16465", "49224"};
    // Section and key names match in any case, spaces around '=' are allowed and CRLF endings are
    // read.
    QTest::newRow("names in any case")
        << QByteArray("[hotkeys]\r\nKEY1 = 1\r\nkey3=3\r\n") << QStringList{"1", "49231", "3"};
    // An empty value is returned as an empty text, not replaced by the default.
    QTest::newRow("empty value") << QByteArray("[HotKeys]\nKey1=\n")
                                 << QStringList{"", "49231", "49224"};
    // Key1 appears only before [HotKeys], so it must not count.
    QTest::newRow("entry of another section")
        << QByteArray("[Other]\nKey1=5\n[HotKeys]\n") << defaults;
}

void TestHotKeySlots::storedTexts() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, texts);
    // A null row means no file is created at all.
    if (!file.isNull())
        writeAll(ini_, file);
    QCOMPARE(readHotKeyTexts(ini_), texts);
    // Reading must leave the file unchanged and must not create it.
    QCOMPARE(readAll(ini_), file);
    QCOMPARE(QFile::exists(ini_), !file.isNull());
}

void TestHotKeySlots::storedCodes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::newRow("default") << "16467" << 16467;
    // Stored texts keep the low 16 bits: -1 becomes 65535, and 70000 becomes 70000 - 65536 = 4464.
    QTest::newRow("-1") << "-1" << 65535;
    QTest::newRow("70000") << "70000" << 4464;
    QTest::newRow("plus sign") << "+5" << 5;
    QTest::newRow("zero") << "0" << 0;
}

void TestHotKeySlots::storedCodes() {
    QFETCH(QString, text);
    QFETCH(int, code);
    QCOMPARE(int(parseHotKeyText(text)), code);
}

void TestHotKeySlots::notAWholeNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("letters") << "Ctrl+S";
    QTest::newRow("fraction") << "1.5";
    // 4294967296 is 2^32. This row shows that values wider than 32 bits are rejected rather than
    // wrapped.
    QTest::newRow("beyond 32 bits") << "4294967296";
}

void TestHotKeySlots::notAWholeNumber() {
    QFETCH(QString, text);
    try {
        parseHotKeyText(text);
        QFAIL("parsed");
    } catch (const DataError& e) {
        // The message quotes the text exactly as given, so the empty row gives "'' is not a valid
        // integer value".
        QCOMPARE(e.text(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
}

void TestHotKeySlots::writingKeepsTheRestByteForByte() {
    // CRLF endings, a comment, another section, bytes that are not UTF-8 and no final newline.
    const QByteArray before = "; mine\r\n[Database]\r\nPassword=\xE9t\xE9\r\n\r\n"
                              "[HOTKEYS]\r\nkey1=16467\r\nKey2=49231";
    writeAll(ini_, before);
    // Only the value and the key name change: "key1" is rewritten as "Key1", and the section
    // header keeps its own case.
    writeHotKeyText(ini_, 1, QStringLiteral("16465"));
    QCOMPARE(readAll(ini_), QByteArray("; mine\r\n[Database]\r\nPassword=\xE9t\xE9\r\n\r\n"
                                       "[HOTKEYS]\r\nKey1=16465\r\nKey2=49231"));
    // A missing key is added at the end of the section using the file's CRLF ending, and the last
    // line, which had no newline, gets one first.
    writeHotKeyText(ini_, 3, QStringLiteral("0"));
    QCOMPARE(readAll(ini_), QByteArray("; mine\r\n[Database]\r\nPassword=\xE9t\xE9\r\n\r\n"
                                       "[HOTKEYS]\r\nKey1=16465\r\nKey2=49231\r\nKey3=0\r\n"));

    // With no file, a new one is made with LF endings and only the written key.
    QFile::remove(ini_);
    writeHotKeyText(ini_, 2, QStringLiteral("57460"));
    QCOMPARE(readAll(ini_), QByteArray("[HotKeys]\nKey2=57460\n"));
}

void TestHotKeySlots::unwritableFile() {
    const QString path = dir_->filePath(QStringLiteral("missing/Main.ini"));
    try {
        writeHotKeyText(path, 1, QStringLiteral("1"));
        QFAIL("written");
    } catch (const DataError& e) {
        // "Unable to write to " plus ". " is 21 characters, so a longer message must carry some
        // reason after the path.
        QVERIFY2(e.text().startsWith(QStringLiteral("Unable to write to %1. ").arg(path)) &&
                     e.text().size() > path.size() + 21,
                 qPrintable(e.text()));
    }
}

void TestHotKeySlots::startUpRegistersTheDefaultsAndWritesNothing() {
    Started started;
    startUp(started);
    const HotKeySlots& state = *started.hotKeySlots;
    // Exactly three registrations at start-up, one per slot.
    QCOMPARE(started.keys.registered.size(), std::size_t(3));
    QCOMPARE(started.keys.registered.at(state.slot(1).HotKeyId),
             combination(0x73, "s", true, true));
    QCOMPARE(started.keys.registered.at(state.slot(2).HotKeyId),
             combination(0x6F, "o", true, true));
    QCOMPARE(started.keys.registered.at(state.slot(3).HotKeyId),
             combination(0x68, "h", true, true));
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        // slotForId maps each registered id back to its slot number.
        QCOMPARE(state.slotForId(state.slot(slot).HotKeyId), slot);
        // The hot-key id is the number of the slot's atom in the table.
        QCOMPARE(state.slot(slot).HotKeyId,
                 quint32(state.atoms().find(QLatin1String(slotInfo(slot).atomName))));
    }
    // Id 0 belongs to no slot and gives 0.
    QCOMPARE(state.slotForId(0), 0);
    // The default codes already include Alt, so fieldCode leaves them unchanged and start-up has
    // nothing to store.
    QVERIFY(!QFile::exists(ini_));
}

void TestHotKeySlots::storedCodesWithoutAltAreRegisteredWithIt_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("slot");
    QTest::addColumn<KeyCombination>("registered");
    QTest::addColumn<QByteArray>("stored");
    // 16467 is Ctrl+S (0x4000 | 'S'). It is registered with Alt, and the code with Alt added,
    // 49235, is written back.
    QTest::newRow("Ctrl+S") << QByteArray("[HotKeys]\nKey1=16467\n") << 1
                            << combination(0x73, "s", true, true)
                            << QByteArray("[HotKeys]\nKey1=49235\n");
    // 72 is a bare 'H'. Alt is added: 0x8000 | 72 = 32840.
    QTest::newRow("bare H") << QByteArray("[HotKeys]\nKey3=72\n") << 3
                            << combination(0x68, "h", false, true)
                            << QByteArray("[HotKeys]\nKey3=32840\n");
    // 8308 is 0x2074, Shift+F5. With Alt it becomes 0xA074 = 41076.
    QTest::newRow("Shift+F5") << QByteArray("[HotKeys]\nKey2=8308\n") << 2
                              << KeyCombination{0xFFC2, QStringLiteral("F5"), true, false, true}
                              << QByteArray("[HotKeys]\nKey2=41076\n");
}

void TestHotKeySlots::storedCodesWithoutAltAreRegisteredWithIt() {
    QFETCH(QByteArray, file);
    QFETCH(int, slot);
    QFETCH(KeyCombination, registered);
    QFETCH(QByteArray, stored);
    writeAll(ini_, file);
    Started started;
    startUp(started);
    QCOMPARE(started.keys.registered.at(started.hotKeySlots->slot(slot).HotKeyId), registered);
    // The rewrite keeps the file's LF endings.
    QCOMPARE(readAll(ini_), stored);
}

void TestHotKeySlots::slotStatus_data() {
    QTest::addColumn<GlobalKeys::Kind>("kind");
    QTest::addColumn<uint>("heldElsewhere");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reachesProgram");
    const auto x11 = GlobalKeys::Kind::X11;
    // Each row applies Ctrl+Alt+H to slot 3 first, then the row's code to slot 2, so the "another
    // slot's" row can clash with it.
    QTest::newRow("registered") << x11 << 0u << 49231 << "" << true;
    QTest::newRow("through the portal") << GlobalKeys::Kind::Portal << 0u << 49231 << "" << true;
    // On XWayland and None the combination is still registered, but reachesProgram reports false.
    QTest::newRow("only over X11 windows")
        << GlobalKeys::Kind::XWayland << 0u << 49231 << "" << false;
    QTest::newRow("no keys reach programs") << GlobalKeys::Kind::None << 0u << 49231 << "" << false;
    QTest::newRow("cleared") << x11 << 0u << 0 << "" << false;
    // kCtrl | kAlt with key 0 has modifiers and no key. It is treated as off and given a status
    // text, unlike the cleared code 0, which has no text.
    QTest::newRow("modifiers without a key")
        << x11 << 0u << int(kCtrl | kAlt) << "The stored code names no key; this hot key is off."
        << false;
    QTest::newRow("a key no field produces")
        << x11 << 0u << int(kCtrl | kAlt | 0xFF)
        << "The stored code names no key; this hot key is off." << false;
    // 49224 equals the code already applied to slot 3.
    QTest::newRow("another slot's")
        << x11 << 0u << 49224 << "Ctrl+Alt+H is already hot key 3." << false;
    // 0x6F is the keysym of 'o', which is held elsewhere, so registering Ctrl+Alt+O fails.
    QTest::newRow("another program's")
        << x11 << 0x6Fu << 49231 << "Ctrl+Alt+O is taken by another program." << false;
}

// Slot 2, the one that brings the window back.
void TestHotKeySlots::slotStatus() {
    QFETCH(GlobalKeys::Kind, kind);
    QFETCH(uint, heldElsewhere);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(bool, reachesProgram);
    test::RecordingKeys keys(kind);
    if (heldElsewhere)
        keys.heldElsewhere.insert(heldElsewhere);
    HotKeySlots hotKeySlots(keys, ini_);
    QSignalSpy changed(&hotKeySlots, &HotKeySlots::statusChanged);
    hotKeySlots.apply(3, 49224);
    hotKeySlots.apply(2, ShortCut(code));
    // One statusChanged is expected per apply; the second one carries slot 2.
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.at(1), QVariantList{2});
    QCOMPARE(hotKeySlots.statusText(2), text);
    QCOMPARE(hotKeySlots.reachesProgram(2), reachesProgram);
    // A registration is recorded only when there is no status text and the code is not zero.
    QCOMPARE(keys.registered.count(hotKeySlots.slot(2).HotKeyId),
             std::size_t(text.isEmpty() && code));
}

void TestHotKeySlots::changedSlotIsStoredAndRegisteredAtOnce() {
    writeAll(ini_, "[HotKeys]\nKey1=49235\n\n[Other]\nA=1\n");
    Started started;
    startUp(started);
    QSignalSpy stored(started.hotKeySlots.get(), &HotKeySlots::appliedCodeChanged);
    started.hotKeySlots->apply(1, kCtrl | kAlt | 'Q');
    // Only the Key1 value changes; the blank line and the [Other] section are kept. 49233 is
    // 0xC000 | 'Q'.
    QCOMPARE(readAll(ini_), QByteArray("[HotKeys]\nKey1=49233\n\n[Other]\nA=1\n"));
    QCOMPARE(stored.size(), 1);
    // The signal carries the slot and the stored text.
    QCOMPARE(stored.at(0), (QVariantList{1, QStringLiteral("49233")}));
    QCOMPARE(started.hotKeySlots->slot(1).AppliedCode, ShortCut(49233));
    // The new combination replaces the old one.
    QCOMPARE(started.keys.registered.at(started.hotKeySlots->slot(1).HotKeyId),
             combination(0x71, "q", true, true));

    // A stored key above 255 comes back from the field with 8 bits and Alt, which start-up
    // stores.
    writeAll(ini_, "[HotKeys]\nKey3=70000\n");
    Started again;
    startUp(again);
    // 70000 parses as 0x1170, with no Ctrl, Alt or Shift bit. fieldCode keeps the low 8 bits of
    // the key and adds Alt: 0x8000 | 0x70 = 32880.
    QCOMPARE(readAll(ini_), QByteArray("[HotKeys]\nKey3=32880\n"));
}

void TestHotKeySlots::unchangedSlotRegistersAgainWithoutWriting() {
    Started started;
    startUp(started);
    const quint32 id = started.hotKeySlots->slot(2).HotKeyId;
    // Applying the same code again keeps the same id but adds another reference to its atom.
    started.hotKeySlots->apply(2, 49231);
    QCOMPARE(started.hotKeySlots->slot(2).HotKeyId, id);
    QCOMPARE(started.hotKeySlots->atoms().references(quint16(id)), 2);
    QCOMPARE(started.keys.registered.at(id), combination(0x6F, "o", true, true));
    // An unchanged code is not written, so the file is still absent.
    QVERIFY(!QFile::exists(ini_));
}

void TestHotKeySlots::sameCombinationTwiceGoesToTheFirstSlot() {
    Started started;
    startUp(started);
    // Slot 2 already holds Ctrl+Alt+O, so slot 3 is left unregistered.
    started.hotKeySlots->apply(3, 49231);
    QCOMPARE(started.keys.registered.count(started.hotKeySlots->slot(3).HotKeyId), std::size_t(0));
    QCOMPARE(started.keys.registered.at(started.hotKeySlots->slot(2).HotKeyId),
             combination(0x6F, "o", true, true));
    // The clashing code is still stored for slot 3.
    QCOMPARE(readAll(ini_), QByteArray("[HotKeys]\nKey3=49231\n"));
}

void TestHotKeySlots::emptyFieldRegistersNothingAndStoresZero() {
    Started started;
    startUp(started);
    // Code 0 means no hot key, and it is stored as "0" instead of removing the key.
    started.hotKeySlots->apply(1, 0);
    QCOMPARE(started.keys.registered.count(started.hotKeySlots->slot(1).HotKeyId), std::size_t(0));
    QCOMPARE(readAll(ini_), QByteArray("[HotKeys]\nKey1=0\n"));
}

void TestHotKeySlots::failedWriteIsNotRetriedForTheSameCode() {
    Started started;
    startUp(started);
    // A directory at the file's path makes the write fail.
    QVERIFY(QDir().mkdir(ini_)); // a folder where the file should be
    QVERIFY_THROWS_EXCEPTION(DataError, started.hotKeySlots->apply(3, kCtrl | kAlt | 'J'));
    // In force all the same, and counted as applied: the same code writes nothing.
    QCOMPARE(started.keys.registered.at(started.hotKeySlots->slot(3).HotKeyId),
             combination(0x6A, "j", true, true));
    QCOMPARE(started.hotKeySlots->slot(3).AppliedCode, ShortCut(kCtrl | kAlt | 'J'));
    // It would throw here if the same code were written again; a failed write counts as applied.
    started.hotKeySlots->apply(3, kCtrl | kAlt | 'J');
}

void TestHotKeySlots::withdrawalEndsRegistrationsAndReleasesAtoms() {
    Started started;
    startUp(started);
    const quint32 id = started.hotKeySlots->slot(1).HotKeyId;
    // Applying the unchanged code adds a second reference to the same atom.
    started.hotKeySlots->apply(1, 16467); // a second reference
    started.hotKeySlots->withdraw();
    QVERIFY(started.keys.registered.empty());
    // Each withdraw removes one reference, so a second call is needed to free the atom.
    QCOMPARE(started.hotKeySlots->atoms().references(quint16(id)), 1);
    started.hotKeySlots->withdraw();
    QCOMPARE(started.hotKeySlots->atoms().references(quint16(id)), 0);
    // Once its count reaches zero, the atom can no longer be found by name.
    QCOMPARE(started.hotKeySlots->atoms().find(QStringLiteral("MyHotKey_2")), quint16(0));
}

QTEST_GUILESS_MAIN(TestHotKeySlots)
#include "tst_hotkeyslots.moc"
