// The browser engine, kept in a plugin of its own: loading the engine's libraries costs
// start-up time and memory that only a visit to the Google Search tab should pay.

#include "websearch/Browser.h"

#include <QDir>
#include <QObject>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <unistd.h>

namespace hl {

namespace {

class EngineBrowser final : public Browser {
public:
    explicit EngineBrowser(QWidget* parent)
        : view_(new QWebEngineView(parent)) {
        view_->setObjectName(QStringLiteral("WB1"));
        view_->setAccessibleName(QStringLiteral("Google Search"));
        // Links that ask for a new window open in this view: the program has no other.
        QObject::connect(view_->page(), &QWebEnginePage::newWindowRequested, view_,
                         [view = view_](QWebEngineNewWindowRequest& request) {
                             view->load(request.requestedUrl());
                         });
    }

    QWidget* view() override { return view_; }
    void navigate(const QUrl& url) override { view_->load(url); }

private:
    QWebEngineView* view_;
};

// The engine reads these when it starts, at the first view.
void prepareEngine() {
    // The engine's sandbox refuses to run as root; a root process has nothing to gain from it.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Without a render node the engine's GPU process only fails; draw in software instead.
    if (QDir(QStringLiteral("/dev/dri")).isEmpty() &&
        !qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
}

} // namespace

class EngineBrowserPlugin : public QObject, public BrowserPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID HL_BROWSER_PLUGIN_IID)
    Q_INTERFACES(hl::BrowserPlugin)
public:
    std::unique_ptr<Browser> create(QWidget* parent) override {
        prepareEngine();
        return std::make_unique<EngineBrowser>(parent);
    }
};

} // namespace hl

#include "BrowserPlugin.moc"
