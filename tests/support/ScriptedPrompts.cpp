#include "tests/support/ScriptedPrompts.h"

namespace hl::test {

QVariant ScriptedPrompts::take() {
    if (answers_.empty())
        return QVariant();
    QVariant value = answers_.front();
    answers_.pop_front();
    return value;
}

void ScriptedPrompts::message(const QString& text) {
    shown.push_back({QStringLiteral("message"), text});
}

void ScriptedPrompts::error(const QString& text) {
    shown.push_back({QStringLiteral("error"), text});
}

bool ScriptedPrompts::question(const QString& text) {
    shown.push_back({QStringLiteral("question"), text});
    return take().toBool();
}

bool ScriptedPrompts::confirm(const QString& text) {
    shown.push_back({QStringLiteral("confirm"), text});
    return take().toBool();
}

std::optional<QString> ScriptedPrompts::input(const QString& caption, const QString& prompt,
                                              const QString&) {
    shown.push_back({QStringLiteral("input"), caption + QLatin1Char('|') + prompt});
    const QVariant value = take();
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

QString ScriptedPrompts::openFileName(const QString& title, const QString& filter) {
    shown.push_back({QStringLiteral("openFile"), title + QLatin1Char('|') + filter});
    return take().toString();
}

std::optional<QColor> ScriptedPrompts::color(const QColor& initial) {
    shown.push_back({QStringLiteral("color"), initial.name()});
    const QVariant value = take();
    if (value.isNull())
        return std::nullopt;
    return value.value<QColor>();
}

QStringList ScriptedPrompts::texts() const {
    QStringList result;
    for (const auto& s : shown)
        result.append(s.text);
    return result;
}

QStringList ScriptedPrompts::texts(const QString& kind) const {
    QStringList result;
    for (const auto& s : shown) {
        if (s.kind == kind)
            result.append(s.text);
    }
    return result;
}

ScopedPrompts::ScopedPrompts() {
    auto prompts = std::make_unique<ScriptedPrompts>();
    prompts_ = prompts.get();
    previous_ = Prompts::install(std::move(prompts));
}

ScopedPrompts::~ScopedPrompts() {
    Prompts::install(std::move(previous_));
}

} // namespace hl::test
