/*
 * Tests the Google Search tab and its browser plugin. They check the fixed search address, and
 * that the page makes its browser only on the first entry but navigates on every entry. They check
 * that a missing plugin leaves exactly one failure label. Using the real plugin from
 * HL_BINARY_DIR, they check that a link asking for a new window loads in the same single view.
 */
#include "websearch/Browser.h"
#include "websearch/GoogleSearchPage.h"
#include "websearch/SearchAddress.h"

#include "tests/support/RecordingBrowser.h"

#include <QLabel>
#include <QLayout>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

using namespace hl;
using hl::test::RecordingBrowser;

namespace {

// QVERIFY and QCOMPARE return only from this helper, so the calling test goes on after a failed
// write but is already marked failed.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestGoogleSearch : public QObject {
    Q_OBJECT
public:
    // The engine, loaded from a plugin, shares its graphics contexts only when told before the
    // application object exists.
    static void initMain() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

private slots:
    void searchAddress();
    void browserMadeOnceAndNavigatedOnEveryVisit();
    void noBrowser();
    void engineKeepsNewWindowsInTheView();
};

void TestGoogleSearch::searchAddress() {
    const QUrl url = searchUrl();
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    QCOMPARE(url.host(), QStringLiteral("www.google.com"));
    QCOMPARE(url.path(), QStringLiteral("/custom"));
    QStringList keys;
    for (const auto& [key, value] : QUrlQuery(url).queryItems())
        keys.append(key);
    // The comparison checks the order of the query keys as well as their names.
    QCOMPARE(keys, (QStringList{"hl", "safe", "client", "cof", "adkw", "channel", "ie", "oe", "q",
                                "cx"}));
    // The q key is present but empty, since no search text goes into the address.
    QVERIFY(QUrlQuery(url).queryItemValue(QStringLiteral("q")).isEmpty());
    // A second call gives an equal URL, so the address is fixed rather than built per visit.
    QCOMPARE(searchUrl(), url);
}

void TestGoogleSearch::browserMadeOnceAndNavigatedOnEveryVisit() {
    QWidget tsGoogle;
    tsGoogle.resize(784, 460);
    QList<QUrl> visits;
    int made = 0;
    // The factory counts how often it is called and hands back a browser that records each
    // navigation into visits, which the last comparison relies on.
    GoogleSearchPage page(&tsGoogle, [&](QWidget* parent, QString*) {
        ++made;
        return std::make_unique<RecordingBrowser>(parent, &visits);
    });
    tsGoogle.show();
    // Constructing the page alone makes no browser.
    QVERIFY(!page.WB1());
    QCOMPARE(made, 0);

    page.enter();
    QWidget* view = page.WB1();
    QVERIFY(view);
    QCOMPARE(view->parentWidget(), &tsGoogle);
    QVERIFY(view->isVisible());
    // QTRY is needed because the layout sets the geometry only after the widget is shown; the
    // page's margin-free column makes the view fill the whole rect.
    QTRY_COMPARE(view->geometry(), tsGoogle.rect());

    // The second entry reuses the browser, so made stays 1, yet the search page is loaded again.
    page.enter();
    QCOMPARE(made, 1);
    QCOMPARE(page.WB1(), view);
    QCOMPARE(visits, (QList<QUrl>{searchUrl(), searchUrl()}));
}

void TestGoogleSearch::noBrowser() {
    QWidget tsGoogle;
    QTemporaryDir empty;
    // The empty folder has no plugin file, so the factory fails with the missing-file message.
    GoogleSearchPage page(&tsGoogle, browserFromPlugin(empty.path()));
    tsGoogle.show();
    page.enter();
    // Entering a second time after a failure must not add another label; the count of 1 below
    // checks this.
    page.enter();
    QVERIFY(!page.WB1());
    QVERIFY(page.failure());
    QVERIFY(page.failure()->isVisible());
    QVERIFY(page.failure()->text().startsWith(
        QStringLiteral("The web browser could not be started: ")));
    QVERIFY(page.failure()->text().endsWith(
        QStringLiteral("%1 is missing.").arg(browserPluginPath(empty.path()))));
    QCOMPARE(tsGoogle.findChildren<QLabel*>().size(), 1);
}

void TestGoogleSearch::engineKeepsNewWindowsInTheView() {
    QTemporaryDir pages;
    const QString second = pages.filePath(QStringLiteral("second.html"));
    writeFile(second, "<html><body>second</body></html>");
    const QString first = pages.filePath(QStringLiteral("first.html"));
    writeFile(first, "<html><body><a id='away' href='second.html' target='_blank'>away</a>"
                     "</body></html>");

    QWidget tsGoogle;
    tsGoogle.resize(400, 300);
    // The real plugin is taken from the build folder named by HL_BINARY_DIR.
    const BrowserFactory plugin = browserFromPlugin(qEnvironmentVariable("HL_BINARY_DIR"));
    QString error;
    std::unique_ptr<Browser> browser = plugin(&tsGoogle, &error);
    QVERIFY2(browser, qPrintable(error));
    auto* view = qobject_cast<QWebEngineView*>(browser->view());
    QVERIFY(view);
    QCOMPARE(view->objectName(), QStringLiteral("WB1"));
    QCOMPARE(view->accessibleName(), QStringLiteral("Google Search"));
    tsGoogle.show();

    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    browser->navigate(QUrl::fromLocalFile(first));
    QVERIFY(loaded.wait(30000));
    QCOMPARE(loaded.takeFirst().at(0).toBool(), true);
    // Clicking a target='_blank' link raises newWindowRequested, which the plugin answers by
    // loading the link in this view.
    view->page()->runJavaScript(QStringLiteral("document.getElementById('away').click()"));
    QTRY_COMPARE_WITH_TIMEOUT(view->url(), QUrl::fromLocalFile(second), 30000);
    // Only one view exists afterwards, so no second window was made.
    QCOMPARE(tsGoogle.findChildren<QWebEngineView*>().size(), 1);
}

QTEST_MAIN(TestGoogleSearch)
#include "tst_googlesearch.moc"
