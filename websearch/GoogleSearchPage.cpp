/*
 * Fills the Google Search tab lazily. The first enter calls the factory once and adds either the
 * browser's view or a failure label to the page's margin-free column. Every entry that has a
 * browser then reloads the fixed search address.
 */
#include "websearch/GoogleSearchPage.h"

#include "websearch/SearchAddress.h"

#include <QLabel>
#include <QVBoxLayout>

namespace hl {

GoogleSearchPage::GoogleSearchPage(QWidget* page, BrowserFactory factory, QObject* parent)
    : QObject(parent)
    , makeBrowser(std::move(factory))
    , page_(page) {
    auto* column = new QVBoxLayout(page_);
    column->setContentsMargins(0, 0, 0, 0);
}

// The view belongs to the page widget; only the browser's handle is released here.
GoogleSearchPage::~GoogleSearchPage() = default;

QWidget* GoogleSearchPage::WB1() const {
    return browser_ ? browser_->view() : nullptr;
}

void GoogleSearchPage::enter() {
    // Only one attempt is ever made: after a failure the label stays and later visits change
    // nothing.
    if (!browser_ && !failure_) {
        QString error;
        browser_ = makeBrowser(page_, &error);
        if (browser_) {
            // The layout made in the constructor places the view, which the factory already
            // created as a child of page_.
            page_->layout()->addWidget(browser_->view());
            browser_->view()->show();
        } else {
            failure_ = new QLabel(tr("The web browser could not be started: %1").arg(error), page_);
            failure_->setObjectName(QStringLiteral("browserFailure"));
            failure_->setWordWrap(true);
            failure_->setAlignment(Qt::AlignCenter);
            page_->layout()->addWidget(failure_);
            failure_->show();
        }
    }
    if (browser_)
        browser_->navigate(searchUrl());
}

} // namespace hl
