#pragma once

#include "websearch/Browser.h"

#include <QList>
#include <QUrl>
#include <QWidget>

namespace hl::test {

// A browser that records where it was sent.
class RecordingBrowser final : public Browser {
public:
    RecordingBrowser(QWidget* parent, QList<QUrl>* visits)
        : view_(new QWidget(parent))
        , visits_(visits) {}
    QWidget* view() override { return view_; }
    void navigate(const QUrl& url) override { visits_->append(url); }

private:
    QWidget* view_;
    QList<QUrl>* visits_;
};

} // namespace hl::test
