#pragma once

#include "dbcontrols/DataSource.h"
#include "dbcontrols/Navigator.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QToolButton;

namespace hl {

// A row of buttons that move through and change the records of its data source.
class DBNavigator : public QWidget {
    Q_OBJECT
public:
    using Button = navigator::Button;

    explicit DBNavigator(DataSource* source, QWidget* parent = nullptr);

    DataSource* dataSource() const { return source_; }

    // The buttons shown, all ten unless set; the others are hidden.
    QList<Button> visibleButtons() const;
    void setVisibleButtons(const QList<Button>& buttons);

    QToolButton* button(Button button) const;

    // Performs the button's operation on the data set, then emits clicked(button), for a
    // user's click and for a press from code alike. An error of the operation propagates
    // and clicked is not emitted. With no open data set only clicked is emitted.
    void press(Button button);

signals:
    void clicked(hl::navigator::Button button);

private:
    void updateButtons();

    QPointer<DataSource> source_;
    std::array<QToolButton*, navigator::allButtons.size()> buttons_{};
};

} // namespace hl
