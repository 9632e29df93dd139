#pragma once

#include "websearch/Browser.h"

#include <QObject>

class QLabel;

namespace hl {

// The Google Search tab: the browser WB1 filling the page. The browser is made on the first
// visit, so that a run that never opens the tab never starts the engine.
class GoogleSearchPage : public QObject {
    Q_OBJECT
public:
    // Lays the page out in page; the browser will come from factory.
    GoogleSearchPage(QWidget* page, BrowserFactory factory, QObject* parent = nullptr);
    ~GoogleSearchPage() override;

    // The tab was entered while the computer is online: makes the browser when there is none
    // yet and loads the search page afresh.
    void enter();

    // The browser's view; null until the first visit, or when no browser could be made.
    QWidget* WB1() const;
    // Shown in place of the browser when none could be made.
    QLabel* failure() const { return failure_; }

    // Makes the browser at the first visit; replaced by tests.
    BrowserFactory makeBrowser;

private:
    QWidget* page_;
    std::unique_ptr<Browser> browser_;
    QLabel* failure_ = nullptr;
};

} // namespace hl
