#pragma once

#include <QObject>
#include <QString>

#include <array>

namespace hl {

class DataSet;
class Prompts;

// The navigator's buttons and their rules, apart from any window.
namespace navigator {
Q_NAMESPACE

// In the order the navigator shows them.
enum class Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
Q_ENUM_NS(Button)

inline constexpr std::array<Button, 10> allButtons{
    Button::First,  Button::Prior, Button::Next, Button::Last,   Button::Insert,
    Button::Delete, Button::Edit,  Button::Post, Button::Cancel, Button::Refresh,
};

// "First record", "Post edit"...: the tool tip and what a screen reader says.
QString hint(Button button);
// "First", "Post"...: the button's object name.
QString name(Button button);

// What the buttons depend on.
struct State {
    bool active = false;
    bool editing = false;
    bool bof = true;
    bool eof = true;
    bool empty = true;
};
// The state of a data set; null for none or one that is not to be shown.
State stateOf(const DataSet* dataSet);
bool isEnabled(Button button, const State& state);

// The button's operation on the data set. Delete asks "Delete record?" first and keeps the
// record unless the answer is OK. Errors of the data set propagate.
void perform(Button button, DataSet& dataSet, Prompts& prompts);

} // namespace navigator
} // namespace hl
