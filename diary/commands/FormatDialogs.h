#pragma once

#include "diary/StyleTable.h"

#include <QDialog>
#include <QTextListFormat>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QSpinBox;

namespace hl {

// A colour chosen on a small button through the window's colour prompt; "Automatic" clears it.
class ColorButton;

// The character formatting of the caret's text; extended adds the effects of the style table
// beyond the usual font dialog's (overline, capitals, raised and lowered text, background).
class FontDialog : public QDialog {
    Q_OBJECT
public:
    FontDialog(const TextStyle& style, bool extended, QWidget* parent = nullptr);
    TextStyle style() const;

private:
    TextStyle initial_;
    QFontComboBox* family_;
    QDoubleSpinBox* size_;
    QCheckBox* bold_;
    QCheckBox* italic_;
    QCheckBox* underline_;
    QCheckBox* strikeOut_;
    QCheckBox* overline_ = nullptr;
    QCheckBox* allCaps_ = nullptr;
    QComboBox* vertical_ = nullptr;
    ColorButton* color_;
    ColorButton* backColor_ = nullptr;
};

// Alignment, indents, spacing and line spacing of the caret's paragraph, in points.
class ParagraphDialog : public QDialog {
    Q_OBJECT
public:
    explicit ParagraphDialog(const ParaStyle& style, QWidget* parent = nullptr);
    ParaStyle style() const;

private:
    ParaStyle initial_;
    QComboBox* alignment_;
    QDoubleSpinBox* left_;
    QDoubleSpinBox* right_;
    QDoubleSpinBox* first_;
    QDoubleSpinBox* before_;
    QDoubleSpinBox* after_;
    QComboBox* spacing_;
};

// The border around the caret's paragraph (one line for the sides chosen) and its background.
class BordersDialog : public QDialog {
    Q_OBJECT
public:
    explicit BordersDialog(const ParaStyle& style, QWidget* parent = nullptr);
    ParaStyle style() const;

private:
    ParaStyle initial_;
    QCheckBox* top_;
    QCheckBox* left_;
    QCheckBox* bottom_;
    QCheckBox* right_;
    QComboBox* lineStyle_;
    QDoubleSpinBox* width_;
    ColorButton* lineColor_;
    ColorButton* background_;
};

// The list style of the selected paragraphs: none, bullets of three kinds, or numbers and
// letters of five.
class ListDialog : public QDialog {
    Q_OBJECT
public:
    explicit ListDialog(QTextListFormat::Style style, QWidget* parent = nullptr);
    QTextListFormat::Style style() const;

private:
    QComboBox* kind_;
};

} // namespace hl
