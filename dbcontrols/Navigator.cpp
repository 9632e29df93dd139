/*
 * Maps each navigator Button to its hint text, its object name, whether it is enabled and the
 * DataSet operation it runs. The functions keep no state of their own. A caller takes a State
 * snapshot with stateOf and judges each button against it with isEnabled. perform runs the
 * operation without checking isEnabled, so a disabled button is kept from reaching it only by the
 * caller.
 */
#include "dbcontrols/Navigator.h"

#include "platform/Prompts.h"
#include "store/DataSet.h"

#include <QMetaEnum>

namespace hl::navigator {

QString hint(Button button) {
    switch (button) {
    case Button::First:
        return QStringLiteral("First record");
    case Button::Prior:
        return QStringLiteral("Prior record");
    case Button::Next:
        return QStringLiteral("Next record");
    case Button::Last:
        return QStringLiteral("Last record");
    case Button::Insert:
        return QStringLiteral("Insert record");
    case Button::Delete:
        return QStringLiteral("Delete record");
    case Button::Edit:
        return QStringLiteral("Edit record");
    case Button::Post:
        return QStringLiteral("Post edit");
    case Button::Cancel:
        return QStringLiteral("Cancel edit");
    case Button::Refresh:
        return QStringLiteral("Refresh data");
    }
    // Reached only for a value outside the enumerators, such as an int cast to Button; the result
    // is then an empty string.
    return QString();
}

QString name(Button button) {
    // Relies on the Q_ENUM_NS registration of Button: the key is the enumerator's own spelling, so
    // Button::Post gives "Post".
    return QString::fromLatin1(QMetaEnum::fromType<Button>().valueToKey(static_cast<int>(button)));
}

State stateOf(const DataSet* dataSet) {
    // A missing or inactive data set gives the default State: active is false and bof, eof and
    // empty are true, so isEnabled turns every button off.
    if (!dataSet || !dataSet->isActive())
        return {};
    return {true, dataSet->isEditing(), dataSet->bof(), dataSet->eof(), dataSet->isEmpty()};
}

// Example: an active, non-editing data set on the first of three records has bof true and eof
// false. First and Prior are then off; Next, Last, Delete, Edit, Insert and Refresh are on; Post
// and Cancel are off.
bool isEnabled(Button button, const State& state) {
    if (!state.active)
        return false;
    switch (button) {
    case Button::First:
    case Button::Prior:
        return !state.bof;
    case Button::Next:
    case Button::Last:
        return !state.eof;
    case Button::Delete:
        return !state.empty;
    case Button::Edit:
        return !state.editing;
    case Button::Post:
    case Button::Cancel:
        return state.editing;
    case Button::Insert:
    case Button::Refresh:
        return true;
    }
    return false;
}

void perform(Button button, DataSet& dataSet, Prompts& prompts) {
    switch (button) {
    case Button::First:
        dataSet.first();
        break;
    case Button::Prior:
        dataSet.prior();
        break;
    case Button::Next:
        dataSet.next();
        break;
    case Button::Last:
        dataSet.last();
        break;
    case Button::Insert:
        dataSet.insert();
        break;
    case Button::Delete:
        // Delete is the only button that asks first; on any answer but OK the record is kept and
        // nothing else happens.
        if (prompts.confirm(QStringLiteral("Delete record?")))
            dataSet.remove();
        break;
    case Button::Edit:
        dataSet.edit();
        break;
    case Button::Post:
        dataSet.post();
        break;
    case Button::Cancel:
        dataSet.cancel();
        break;
    case Button::Refresh:
        dataSet.refresh();
        break;
    }
}

} // namespace hl::navigator
