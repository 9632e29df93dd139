#include "platform/Prompts.h"

#include "platform/QtPrompts.h"

namespace hl {

namespace {

std::unique_ptr<Prompts>& installed() {
    static std::unique_ptr<Prompts> prompts = std::make_unique<QtPrompts>();
    return prompts;
}

} // namespace

Prompts& Prompts::current() {
    return *installed();
}

std::unique_ptr<Prompts> Prompts::install(std::unique_ptr<Prompts> prompts) {
    std::swap(installed(), prompts);
    return prompts;
}

} // namespace hl
