#pragma once

#include "platform/Prompts.h"

#include <QStringList>
#include <QVariant>
#include <deque>

namespace hl::test {

// Prompts for tests: records every prompt shown and answers from a queue. A question, input or
// file prompt with no scripted answer ends the test at once.
class ScriptedPrompts final : public Prompts {
public:
    struct Shown {
        QString kind; // "message", "error", "question", "confirm", "input", "openFile"
        QString text;
    };

    void message(const QString& text) override;
    void error(const QString& text) override;
    bool question(const QString& text) override;
    bool confirm(const QString& text) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& initial) override;
    QString openFileName(const QString& title, const QString& filter) override;

    // Answers, taken in order by the prompts that ask: bool for question and confirm, a
    // QString (or a null QVariant for Cancel) for input and open-file.
    void answer(const QVariant& value) { answers_.push_back(value); }

    std::vector<Shown> shown;
    QStringList texts() const;
    QStringList texts(const QString& kind) const;

private:
    QVariant take();
    std::deque<QVariant> answers_;
};

// Installs scripted prompts for the life of the object and restores the previous ones.
class ScopedPrompts {
public:
    ScopedPrompts();
    ~ScopedPrompts();
    ScriptedPrompts& operator*() const { return *prompts_; }
    ScriptedPrompts* operator->() const { return prompts_; }

private:
    ScriptedPrompts* prompts_;
    std::unique_ptr<Prompts> previous_;
};

} // namespace hl::test
