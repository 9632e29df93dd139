/*
 * Checks the folding of font family names that carry a trailing bracketed tag. A tagged name is
 * reduced to its plain name and kept once, whatever its case. The data rows drive plainNames
 * against fixed inputs. installedOnesArePlain checks the machine's real font list: it must be
 * non-empty, hold no duplicates and contain no name that still ends in a tag.
 */
#include "platform/FontFamilies.h"

#include <QtTest>

using hl::installedFontFamilies;
using hl::plainFamilyNames;

class TestFontFamilies : public QObject {
    Q_OBJECT
private slots:
    void plainNames_data();
    void plainNames();
    void installedOnesArePlain();
};

void TestFontFamilies::plainNames_data() {
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one foundry") << QStringList{"DejaVu Sans", "Noto Serif"}
                                 << QStringList{"DejaVu Sans", "Noto Serif"};
    // Two tagged variants of one family collapse into the single plain name "C059", listed ahead
    // of the untagged "Cantarell".
    QTest::newRow("two foundries") << QStringList{"C059 [UKWN]", "C059 [urw]", "Cantarell"}
                                   << QStringList{"C059", "Cantarell"};
    QTest::newRow("plain and qualified")
        << QStringList{"Nimbus Sans", "Nimbus Sans [URW]"} << QStringList{"Nimbus Sans"};
    // Only the trailing bracketed group is dropped, so "Foo [Bar] Sans [X]" becomes "Foo [Bar]
    // Sans". That equals the first entry, and one copy remains.
    QTest::newRow("brackets inside the name stay")
        << QStringList{"Foo [Bar] Sans", "Foo [Bar] Sans [X]"} << QStringList{"Foo [Bar] Sans"};
    // A name that differs only in letter case counts as the same family, and the expected list
    // keeps the spelling of the first entry.
    QTest::newRow("case alone differs") << QStringList{"Liberation Mono", "liberation mono [1ASC]"}
                                        << QStringList{"Liberation Mono"};
}

void TestFontFamilies::plainNames() {
    QFETCH(QStringList, families);
    QFETCH(QStringList, expected);
    QCOMPARE(plainFamilyNames(families), expected);
}

void TestFontFamilies::installedOnesArePlain() {
    const QStringList families = installedFontFamilies();
    QVERIFY(!families.isEmpty());
    // A repeated name would make the set smaller than the list, so equal sizes show there are no
    // duplicates.
    QCOMPARE(QSet<QString>(families.begin(), families.end()).size(), families.size());
    // A name still ending in ']' kept its tag, and the failure message prints that family.
    for (const QString& family : families)
        QVERIFY2(!family.endsWith(QLatin1Char(']')), qPrintable(family));
}

QTEST_MAIN(TestFontFamilies)
#include "tst_fontfamilies.moc"
