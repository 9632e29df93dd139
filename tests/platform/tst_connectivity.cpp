/*
 * Tests testConnection, which reports once whether a host can be reached. It uses the probe's
 * desktop answer when there is one; otherwise it calls lookUp and waits no longer than a time
 * limit. The answer always arrives later from the event loop, never during the call itself. The
 * resolver helper builds a probe whose lookUp answers through a timer tied to the given context.
 */
#include "platform/Connectivity.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <optional>

using hl::ConnectionProbe;
using hl::testConnection;
using namespace std::chrono_literals;

namespace {

// A probe whose desktop cannot tell and whose resolver answers `found` after `delay`, or never.
ConnectionProbe resolver(std::optional<bool> found, std::chrono::milliseconds delay = 0ms) {
    ConnectionProbe probe;
    probe.desktop = [] { return std::optional<bool>(); };
    probe.lookUp = [found, delay](const QString&, QObject* context,
                                  std::function<void(bool)> done) {
        // With no answer given, done is never called, and only the time limit can end the wait.
        if (found)
            QTimer::singleShot(delay, context, [done, answer = *found] { done(answer); });
    };
    return probe;
}

} // namespace

class TestConnectivity : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void silentResolverKeepsEventsFlowing();
    void desktopAnswerComesFirst();
    void goneContextHearsNothing();
};

void TestConnectivity::answers_data() {
    // -1 stands for a resolver that never answers.
    QTest::addColumn<int>("found"); // the resolver's answer: 1 found, 0 not found, -1 none
    QTest::addColumn<int>("delay");
    QTest::addColumn<bool>("online");
    QTest::newRow("host found") << 1 << 10 << true;
    QTest::newRow("host not found") << 0 << 10 << false;
    QTest::newRow("resolver never answers") << -1 << 0 << false;
    // An answer after 400 ms comes later than the 200 ms limit, so the result is offline.
    QTest::newRow("answer after the limit") << 1 << 400 << false;
}

void TestConnectivity::answers() {
    QFETCH(int, found);
    QFETCH(int, delay);
    QFETCH(bool, online);
    QObject context;
    QList<bool> answers;
    testConnection(
        QStringLiteral("www.example.com"), &context, [&](bool answer) { answers.append(answer); },
        resolver(found < 0 ? std::nullopt : std::optional<bool>(found == 1),
                 std::chrono::milliseconds(delay)),
        200ms);
    QVERIFY(answers.isEmpty()); // nothing is decided while the caller waits
    QTRY_COMPARE(answers.size(), 1);
    QCOMPARE(answers.first(), online);
    // A late answer is not a second one.
    QTest::qWait(500);
    QCOMPARE(answers.size(), 1);
}

void TestConnectivity::silentResolverKeepsEventsFlowing() {
    QObject context;
    std::optional<bool> answer;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    testConnection(
        QStringLiteral("www.example.com"), &context, [&](bool online) { answer = online; },
        resolver(std::nullopt));
    // The wait allows longer than the default limit, since this call passes none.
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 3000);
    QCOMPARE(*answer, false);
    // The window's events went on while the look-up hung: about 50 ticks in the default second.
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
}

void TestConnectivity::desktopAnswerComesFirst() {
    for (const bool online : {true, false}) {
        ConnectionProbe probe = resolver(std::nullopt);
        // The desktop's answer replaces the helper's, which always returns nothing.
        probe.desktop = [online] { return std::optional<bool>(online); };
        bool looked = false;
        // Records whether a look-up was attempted; the test expects none once the desktop has
        // answered.
        probe.lookUp = [&](const QString&, QObject*, std::function<void(bool)>) { looked = true; };
        QObject context;
        std::optional<bool> answer;
        testConnection(
            QStringLiteral("www.example.com"), &context, [&](bool given) { answer = given; },
            probe);
        // Even the desktop's answer is not given during the call itself.
        QVERIFY(!answer);
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, online);
        QVERIFY(!looked);
    }
}

void TestConnectivity::goneContextHearsNothing() {
    bool called = false;
    {
        QObject context;
        // The context is destroyed before the 50 ms answer and the 100 ms limit, so neither may
        // reach the callback.
        testConnection(
            QStringLiteral("www.example.com"), &context, [&](bool) { called = true; },
            resolver(true, 50ms), 100ms);
    }
    // 300 ms is longer than both the answer delay and the limit.
    QTest::qWait(300);
    QVERIFY(!called);
}

QTEST_GUILESS_MAIN(TestConnectivity)
#include "tst_connectivity.moc"
