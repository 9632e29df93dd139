/*
 * Finds and loads the browser plugin. The factory from browserFromPlugin checks on each call that
 * the plugin file exists, loads it and asks its interface for a browser. On either failure it
 * writes the reason into *error and returns null.
 */
#include "websearch/Browser.h"

#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace hl {

QString browserPluginPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("hearthledger-browser.so"));
}

BrowserFactory browserFromPlugin(const QString& folder) {
    return [folder](QWidget* parent, QString* error) -> std::unique_ptr<Browser> {
        const QString path = browserPluginPath(folder);
        // error is dereferenced only on failure and must then be non-null.
        if (!QFileInfo::exists(path)) {
            *error = QObject::tr("%1 is missing.").arg(QDir::toNativeSeparators(path));
            return nullptr;
        }
        // The loader keeps the plugin loaded for the rest of the run.
        QPluginLoader loader(path);
        auto* plugin = qobject_cast<BrowserPlugin*>(loader.instance());
        if (!plugin) {
            *error = loader.errorString();
            return nullptr;
        }
        return plugin->create(parent);
    };
}

} // namespace hl
