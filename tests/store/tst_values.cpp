/*
 * Tests the value layer. Currency parses text into whole units of one ten-thousandth, and
 * fieldValueProblem checks a value against a column's kind and size. Dates and numbers are
 * converted with convertFieldValue and shown with fieldValueText under several default locales.
 * IniFile reads and rewrites an ini file. Date and number rows are repeated for each locale in
 * kLocales, with ScopedLocale setting the default for one row, so any result that changed with the
 * system language would fail. Refusals must name the column, the typed text or the file path.
 */
#include "store/Currency.h"
#include "store/DataError.h"
#include "store/FieldValue.h"
#include "store/IniFile.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace hl;

class TestValues : public QObject {
    Q_OBJECT
private slots:
    void currencyParse_data();
    void currencyParse();
    void fieldProblems_data();
    void fieldProblems();
    void dateTimeText_data();
    void dateTimeText();
    void typedDates_data();
    void typedDates();
    void typedNumbers_data();
    void typedNumbers();
    void iniKeepsOtherLines();
    void iniIgnoresLetterCase();
    void iniSaveFailureNamesThePath();
};

// Units are ten-thousandths: "12" is 120000 and is shown with at least two decimals as "12.00".
// Rounding is half away from zero at the fifth decimal, so 1.00005 gives 10001 and -1.00005 gives
// -10001, and 2.000049999 still gives 20000. The limits are exactly those of qint64; one unit
// above the largest is refused.
void TestValues::currencyParse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("units");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole") << "12" << true << qint64(120000) << "12.00";
    QTest::newRow("four decimals") << "0.1234" << true << qint64(1234) << "0.1234";
    QTest::newRow("one decimal") << "-3.5" << true << qint64(-35000) << "-3.50";
    QTest::newRow("rounds half away") << "1.00005" << true << qint64(10001) << "1.0001";
    QTest::newRow("rounds negative") << "-1.00005" << true << qint64(-10001) << "-1.0001";
    QTest::newRow("many decimals truncate after rounding digit")
        << "2.000049999" << true << qint64(20000) << "2.00";
    QTest::newRow("largest") << "922337203685477.5807" << true << qint64(9223372036854775807LL)
                             << "922337203685477.5807";
    QTest::newRow("smallest") << "-922337203685477.5808" << true
                              << qint64(std::numeric_limits<qint64>::min())
                              << "-922337203685477.5808";
    QTest::newRow("overflow") << "922337203685477.5808" << false << qint64(0) << "";
    QTest::newRow("letters") << "12a" << false << qint64(0) << "";
    QTest::newRow("two points") << "1.2.3" << false << qint64(0) << "";
    QTest::newRow("sign only") << "-" << false << qint64(0) << "";
    QTest::newRow("exact tenth stays exact") << "0.1" << true << qint64(1000) << "0.10";
}

void TestValues::currencyParse() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, units);
    QFETCH(QString, shown);
    const auto amount = Currency::parse(text);
    QCOMPARE(amount.has_value(), valid);
    if (valid) {
        QCOMPARE(amount->units(), units);
        QCOMPARE(amount->toString(), shown);
        // Parsing the shown text again must give the same units, so toString loses nothing that
        // parse kept.
        QCOMPARE(Currency::parse(amount->toString())->units(), units);
    }
}

// The kind is stored as int in the data rows and cast back in fieldProblems. Size counts
// characters, so five accented letters fit a size of 5 though they take ten bytes in UTF-8.
// SmallInt accepts -32768 to 32767. 2024-02-29 is a leap day and passes while 2023-02-29 does not.
// Infinity, currency signs and "maybe" are refused. An empty string is accepted as clearing the
// field.
void TestValues::fieldProblems_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("size");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("fits");
    const auto k = [](FieldKind kind) { return static_cast<int>(kind); };
    QTest::newRow("text at its size")
        << k(FieldKind::Text) << 5 << QVariant(QStringLiteral("Mrs.x")) << true;
    QTest::newRow("text one too long")
        << k(FieldKind::Text) << 5 << QVariant(QStringLiteral("Mrs.xy")) << false;
    QTest::newRow("text counts characters not bytes")
        << k(FieldKind::Text) << 5 << QVariant(QStringLiteral("ÄÖÜßé")) << true;
    QTest::newRow("small int top")
        << k(FieldKind::SmallInt) << 0 << QVariant(QStringLiteral("32767")) << true;
    QTest::newRow("small int over")
        << k(FieldKind::SmallInt) << 0 << QVariant(QStringLiteral("32768")) << false;
    QTest::newRow("small int under") << k(FieldKind::SmallInt) << 0 << QVariant(-32769) << false;
    QTest::newRow("small int text")
        << k(FieldKind::SmallInt) << 0 << QVariant(QStringLiteral("seven")) << false;
    QTest::newRow("date iso") << k(FieldKind::DateTime) << 0
                              << QVariant(QStringLiteral("2024-02-29")) << true;
    QTest::newRow("date impossible")
        << k(FieldKind::DateTime) << 0 << QVariant(QStringLiteral("2023-02-29")) << false;
    QTest::newRow("date words") << k(FieldKind::DateTime) << 0
                                << QVariant(QStringLiteral("next week")) << false;
    QTest::newRow("float") << k(FieldKind::Float) << 0 << QVariant(QStringLiteral("1.5e3")) << true;
    QTest::newRow("float text") << k(FieldKind::Float) << 0 << QVariant(QStringLiteral("1,5,5"))
                                << false;
    QTest::newRow("float infinite")
        << k(FieldKind::Float) << 0 << QVariant(QStringLiteral("inf")) << false;
    QTest::newRow("currency") << k(FieldKind::Currency) << 0 << QVariant(QStringLiteral("19.99"))
                              << true;
    QTest::newRow("currency text")
        << k(FieldKind::Currency) << 0 << QVariant(QStringLiteral("$19.99")) << false;
    QTest::newRow("yes/no") << k(FieldKind::Boolean) << 0 << QVariant(QStringLiteral("yes"))
                            << true;
    QTest::newRow("yes/no other") << k(FieldKind::Boolean) << 0 << QVariant(QStringLiteral("maybe"))
                                  << false;
    QTest::newRow("empty clears") << k(FieldKind::DateTime) << 0 << QVariant(QString()) << true;
}

void TestValues::fieldProblems() {
    QFETCH(int, kind);
    QFETCH(int, size);
    QFETCH(QVariant, value);
    QFETCH(bool, fits);
    const FieldDef def{QStringLiteral("Column"), static_cast<FieldKind>(kind), size};
    const QString problem = fieldValueProblem(def, value);
    QCOMPARE(problem.isEmpty(), fits);
    // Every refusal must quote the column name.
    if (!fits)
        QVERIFY2(problem.contains(QLatin1String("\"Column\"")), qPrintable(problem));
}

// Midnight shows as the date alone, a time without seconds gains ":00", and the ISO "T" shows as a
// space.
void TestValues::dateTimeText_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::newRow("date only") << "2026-12-12"
                               << "2026-12-12";
    QTest::newRow("midnight shows date") << "2026-12-12 00:00:00"
                                         << "2026-12-12";
    QTest::newRow("with time") << "2026-12-12 08:30"
                               << "2026-12-12 08:30:00";
    QTest::newRow("iso T") << "2026-12-12T23:59:59"
                           << "2026-12-12 23:59:59";
}

void TestValues::dateTimeText() {
    QFETCH(QString, input);
    QFETCH(QString, shown);
    const auto value = convertFieldValue(FieldKind::DateTime, input);
    QVERIFY(value.has_value());
    QCOMPARE(fieldValueText(FieldKind::DateTime, *value), shown);
}

namespace {

// Makes a language the program's default for as long as it lives.
class ScopedLocale {
public:
    // previous_ is built before this body runs, so it holds the default from before this object
    // replaced it.
    explicit ScopedLocale(const QString& name) { QLocale::setDefault(QLocale(name)); }
    ~ScopedLocale() { QLocale::setDefault(previous_); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    QLocale previous_;
};

// These locales differ in date order and decimal separator, so a conversion that followed the
// default would differ between some of the rows.
const char* const kLocales[] = {"en_US", "en_GB", "de_DE", "fr_CA"};

} // namespace

// Dates typed into a date column mean the same on every system: month-first as the hints
// say, or ISO; nothing that would need a guess is taken.
void TestValues::typedDates_data() {
    // Each of the fifteen cases is added once per locale, giving sixty rows. An empty stored text
    // means the input must be refused. Surrounding spaces are trimmed. Two-digit years, day-first
    // dates such as 15/03/1980, impossible dates such as 02/30/1980, dotted dates, slashed
    // year-first dates and words are all refused.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    const QList<std::pair<const char*, const char*>> cases = {
        {"1980-03-04", "1980-03-04"},
        {"03/04/1980", "1980-03-04"},
        {"3/15/1980", "1980-03-15"},
        {" 12/31/1999 ", "1999-12-31"},
        {"03/04/1980 14:30", "1980-03-04 14:30:00"},
        {"1980-03-04 07:05:09", "1980-03-04 07:05:09"},
        {"3/15/24", ""},
        {"03/04/80", ""},
        {"15/03/1980", ""},
        {"02/30/1980", ""},
        {"04.03.1980", ""},
        {"1980/03/04", ""},
        {"March 4, 1980", ""},
        {"202/-02-29 23:59:59", ""},
        {"2x26-12-12 08:38:30", ""},
    };
    for (const char* locale : kLocales) {
        for (const auto& [typed, stored] : cases)
            QTest::addRow("%s, %s", typed, locale) << locale << typed << stored;
    }
}

// convertFieldValue and fieldValueProblem must agree. An accepted date shows as stored with no
// problem text. A refused one gives a problem that quotes the input and the column and names both
// accepted forms.
void TestValues::typedDates() {
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    const ScopedLocale language(locale);
    const auto value = convertFieldValue(FieldKind::DateTime, typed);
    QCOMPARE(value.has_value(), !stored.isEmpty());
    const FieldDef def{QStringLiteral("Birthdate"), FieldKind::DateTime, 0};
    const QString problem = fieldValueProblem(def, typed);
    if (value) {
        QCOMPARE(fieldValueText(FieldKind::DateTime, *value), stored);
        QVERIFY(problem.isEmpty());
    } else {
        QVERIFY2(problem.contains(typed) && problem.contains(QLatin1String("\"Birthdate\"")) &&
                     problem.contains(QLatin1String("yyyy-mm-dd or mm/dd/yyyy")),
                 qPrintable(problem));
    }
}

// Numbers and amounts take the point as the decimal separator on every system and no
// thousands separators: "1,500" would be 1.5 on one machine and 1500 on another.
void TestValues::typedNumbers_data() {
    // The twelve cases show that only the point separates decimals and any comma or space is
    // refused. ".5" reads as 0.5, and an exponent is accepted and shown expanded, 1.5e3 as 1500.
    // The most negative double shows with all seventeen significant digits.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    const int number = static_cast<int>(FieldKind::Float);
    const int amount = static_cast<int>(FieldKind::Currency);
    const QList<std::tuple<int, const char*, const char*>> cases = {
        {number, "1.5", "1.5"},     {number, "-0.25", "-0.25"},
        {number, ".5", "0.5"},      {number, "1.5e3", "1500"},
        {number, "1,5", ""},        {number, "1,500", ""},
        {number, "1.500,25", ""},   {number, "1 500", ""},
        {amount, "12.50", "12.50"}, {amount, "12,50", ""},
        {amount, "1,234.50", ""},   {number, "-1.7976931348623157e308", "-1.7976931348623157e+308"},
    };
    for (const char* locale : kLocales) {
        for (const auto& [kind, typed, stored] : cases)
            QTest::addRow("%s %s, %s", kind == number ? "number" : "amount", typed, locale)
                << locale << kind << typed << stored;
    }
}

// The problem text is checked only for refused input: it must quote what was typed and mention the
// point as decimal separator.
void TestValues::typedNumbers() {
    QFETCH(QString, locale);
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    const ScopedLocale language(locale);
    const FieldDef def{QStringLiteral("Shares Owned"), static_cast<FieldKind>(kind), 0};
    const auto value = convertFieldValue(def.kind, typed);
    QCOMPARE(value.has_value(), !stored.isEmpty());
    if (value) {
        QCOMPARE(fieldValueText(def.kind, *value), stored);
    } else {
        const QString problem = fieldValueProblem(def, typed);
        QVERIFY2(problem.contains(typed) &&
                     problem.contains(QLatin1String("point as the decimal separator")),
                 qPrintable(problem));
    }
}

// Keys and sections match in any case. Setting hotkeys/KEY1 rewrites the Key1 line in place, with
// the key now spelled as given. Key2 goes after the last line of [HotKeys], before its blank line.
// The new section is added at the end after a blank line. The comment line, other keys and the
// line order are kept.
void TestValues::iniKeepsOtherLines() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Main.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("; my notes\n[HotKeys]\nKey1=123\nOther=keep me\n\n[Database]\nPassword=abc\n");
    file.close();

    IniFile ini(path);
    QVERIFY(ini.load());
    ini.setValue(QStringLiteral("hotkeys"), QStringLiteral("KEY1"), QStringLiteral("456"));
    ini.setValue(QStringLiteral("HotKeys"), QStringLiteral("Key2"), QStringLiteral("789"));
    ini.setValue(QStringLiteral("New"), QStringLiteral("A"), QStringLiteral("1"));
    ini.save();

    // The same QFile is reopened for reading after IniFile has saved.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()),
             QStringLiteral("; my notes\n[HotKeys]\nKEY1=456\nOther=keep me\nKey2=789\n\n"
                            "[Database]\nPassword=abc\n\n[New]\nA=1\n"));
}

// CRLF line ends are read, section and key names match in any case, and spaces around the value
// are trimmed. A missing key gives the supplied default.
void TestValues::iniIgnoresLetterCase() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Main.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[DATABASE]\r\npassword = xyz \r\n");
    file.close();
    IniFile ini(path);
    QVERIFY(ini.load());
    QVERIFY(ini.contains(QStringLiteral("Database"), QStringLiteral("Password")));
    QCOMPARE(ini.value(QStringLiteral("Database"), QStringLiteral("Password")),
             QStringLiteral("xyz"));
    QCOMPARE(ini.value(QStringLiteral("Database"), QStringLiteral("Missing"), QStringLiteral("d")),
             QStringLiteral("d"));
}

// load succeeds although neither file nor folder exists. save into the missing folder must throw
// DataError with the full path in its text.
void TestValues::iniSaveFailureNamesThePath() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no/such/folder/Main.ini"));
    IniFile ini(path);
    QVERIFY(ini.load());
    ini.setValue(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"));
    try {
        ini.save();
        QFAIL("saving into a missing folder succeeded");
    } catch (const DataError& e) {
        QVERIFY2(e.text().contains(path), qPrintable(e.text()));
    }
}

QTEST_GUILESS_MAIN(TestValues)
#include "tst_values.moc"
