#pragma once

#include <QString>
#include <QtPlugin>

#include <functional>
#include <memory>

class QUrl;
class QWidget;

namespace hl {

// An embedded web browser as the Google Search tab uses it.
class Browser {
public:
    virtual ~Browser() = default;
    // The view, a child of the widget the browser was made in.
    virtual QWidget* view() = 0;
    // Starts loading url and returns at once; a failed load shows in the view only.
    virtual void navigate(const QUrl& url) = 0;
};

// The interface of the browser plugin, which holds the browser engine.
class BrowserPlugin {
public:
    virtual ~BrowserPlugin() = default;
    virtual std::unique_ptr<Browser> create(QWidget* parent) = 0;
};

// Makes a browser in parent; nothing, with the reason in *error, when there is no browser.
using BrowserFactory = std::function<std::unique_ptr<Browser>(QWidget* parent, QString* error)>;

// The browser plugin's file in folder.
QString browserPluginPath(const QString& folder);

// Browsers from the plugin in folder, loaded when the first browser is made.
BrowserFactory browserFromPlugin(const QString& folder);

} // namespace hl

#define HL_BROWSER_PLUGIN_IID "org.hearthledger.BrowserPlugin/1"
Q_DECLARE_INTERFACE(hl::BrowserPlugin, HL_BROWSER_PLUGIN_IID)
