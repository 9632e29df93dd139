#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QToolButton;

namespace hl {

// The drop-down of a colour button: "Automatic", a palette of 40 colours (each naming its RGB
// value as its hint) and "More Colors..." for the colour dialog. One colour is selected.
class ColorPicker : public QWidget {
    Q_OBJECT
public:
    ColorPicker(const QColor& selected, QWidget* parent = nullptr);

    static const QList<QColor>& palette();
    // The selected colour; invalid: automatic.
    QColor selected() const { return selected_; }
    void select(const QColor& color);

signals:
    void chosen(const QColor& color);

private:
    void choose(const QColor& color);

    QColor selected_;
    QList<QToolButton*> cells_;
};

// The drop-down of the special-character button: its characters, 10 a row. It stays open
// after a choice, so several can be inserted in turn.
class CharacterPicker : public QWidget {
    Q_OBJECT
public:
    explicit CharacterPicker(QWidget* parent = nullptr);

    static const QList<char16_t>& characters();
    // A character the picker shows but never inserts: a control character.
    static bool insertable(char16_t c);
    char16_t selected() const { return selected_; }

signals:
    void chosen(QChar c);

private:
    char16_t selected_;
};

} // namespace hl
