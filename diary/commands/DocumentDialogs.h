#pragma once

#include <QDialog>

class QComboBox;
class QSpinBox;

namespace hl {

// Where the picture stands against the text.
class ObjectPositionDialog : public QDialog {
    Q_OBJECT
public:
    explicit ObjectPositionDialog(QWidget* parent = nullptr);
    QComboBox* flow = nullptr; // in the order of PictureFlow
};

// The picture's size.
class ObjectPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit ObjectPropertiesDialog(QWidget* parent = nullptr);
    QSpinBox* pictureWidth = nullptr;
    QSpinBox* pictureHeight = nullptr;
};

} // namespace hl
