#include "app/CenterInClient.h"

#include <QWidget>

namespace hl {

void centerInClient(QWidget* obj, const QWidget* ref) {
    // Integer division truncating toward zero, as for the clamped figures below.
    int left = ref->width() / 2 - obj->width() / 2;
    int top = ref->height() / 2 - obj->height() / 2;
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    obj->move(left, top);
}

} // namespace hl
