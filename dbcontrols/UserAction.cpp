/*
 * Runs an action and turns a DataError or std::exception it throws into an error box from the
 * current prompts.
 */
#include "dbcontrols/UserAction.h"

#include "platform/Prompts.h"
#include "store/DataError.h"

namespace hl {

void runUserAction(const std::function<void()>& action) {
    try {
        action();
    } catch (const DataError& e) {
        Prompts::current().error(e.text());
    } catch (const std::exception& e) {
        Prompts::current().error(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace hl
