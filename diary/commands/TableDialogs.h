#pragma once

#include <QDialog>

class QSpinBox;

namespace hl {

struct EditorCommandContext;

// The table properties command: the dialog over the caret's table.
void tablePropertiesCommand(EditorCommandContext& c);

// The dialogs of the table commands: number boxes with an OK and a Cancel button.

class InsertTableDialog : public QDialog {
    Q_OBJECT
public:
    explicit InsertTableDialog(QWidget* parent = nullptr);
    QSpinBox* rows = nullptr;
    QSpinBox* columns = nullptr;
    QSpinBox* columnWidth = nullptr; // pixels; 0: automatic
};

class SplitCellsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SplitCellsDialog(QWidget* parent = nullptr);
    QSpinBox* rows = nullptr;
    QSpinBox* columns = nullptr;
};

class TablePropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit TablePropertiesDialog(QWidget* parent = nullptr);
    QSpinBox* cellPadding = nullptr;
    QSpinBox* leftIndent = nullptr;
    QSpinBox* columnWidth = nullptr; // pixels; 0: automatic
};

} // namespace hl
