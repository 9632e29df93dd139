/*
 * Builds the Font, Paragraph, Borders and Background, and Bullets and Numbering dialogs. Each
 * constructor fills its widgets from the style it is given and ends with the okCancel button box;
 * each style() then starts from that initial style and overwrites only what the widgets hold, so
 * fields a dialog does not show pass through unchanged. Lengths are kept in twips and shown in
 * points, one point being 20 twips. ColorButton carries a colour in which an invalid QColor stands
 * for Automatic.
 */
#include "diary/commands/FormatDialogs.h"

#include "diary/commands/DialogButtons.h"

#include "platform/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace hl {

// A push button showing a colour's name, or "Automatic", whose menu offers Automatic and a colour
// prompt.
class ColorButton : public QPushButton {
public:
    ColorButton(const QString& name, const QColor& color, QWidget* parent)
        : QPushButton(parent)
        , name_(name) {
        setObjectName(name);
        setAccessibleName(name);
        auto* menu = new QMenu(this);
        menu->addAction(QStringLiteral("Automatic"), this, [this] { setColor(QColor()); });
        menu->addAction(QStringLiteral("More Colors..."), this, [this] {
            // The prompt starts from the current colour, or black while Automatic; when no colour
            // comes back the button keeps its colour.
            if (const auto chosen = Prompts::current().color(color_.isValid() ? color_ : Qt::black))
                setColor(*chosen);
        });
        setMenu(menu);
        setColor(color);
    }

    QColor color() const { return color_; }
    // color_ is assigned only here, keeping the text and the colour in step.
    void setColor(const QColor& color) {
        color_ = color;
        // The text is the colour's name, such as "#ff0000", or "Automatic" for an invalid colour.
        setText(color.isValid() ? color.name() : QStringLiteral("Automatic"));
    }

private:
    QString name_;
    QColor color_;
};

namespace {

QCheckBox* check(const QString& caption, const QString& name, bool on, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(on);
    return box;
}

QDoubleSpinBox* points(const QString& name, int twips, double minimum, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setAccessibleName(name);
    // Up to 1584 pt, which is 31680 twips; the minimum is the caller's.
    box->setRange(minimum, 1584);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" pt"));
    // Example: 360 twips show as 18.0 pt.
    box->setValue(twips / 20.0);
    return box;
}

int twips(const QDoubleSpinBox* box) {
    // Rounded to the nearest twip, e.g. 12.3 pt gives 246 twips.
    return static_cast<int>(std::lround(box->value() * 20));
}

// The label and its field, the field named for screen readers by its label.
void addRow(QFormLayout* form, const QString& label, QWidget* field) {
    // E.g. "&Left indent:" gives the name "Left indent". Colour rows skip this, their buttons
    // naming themselves.
    field->setAccessibleName(QString(label).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    form->addRow(label, field);
}

} // namespace

FontDialog::FontDialog(const TextStyle& style, bool extended, QWidget* parent)
    : QDialog(parent)
    , initial_(style) {
    setWindowTitle(QStringLiteral("Font"));
    auto* form = new QFormLayout;
    family_ = new QFontComboBox(this);
    family_->setObjectName(QStringLiteral("family"));
    // Editable, so a family not in the list can be typed; style() takes the trimmed text and keeps
    // the old name when it is blank.
    family_->setEditable(true);
    family_->setCurrentText(style.fontName);
    addRow(form, QStringLiteral("&Font:"), family_);
    size_ = new QDoubleSpinBox(this);
    size_->setObjectName(QStringLiteral("size"));
    size_->setRange(1, 1638);
    size_->setDecimals(1);
    size_->setValue(style.size);
    addRow(form, QStringLiteral("&Size:"), size_);
    color_ = new ColorButton(QStringLiteral("Color"), style.color, this);
    form->addRow(QStringLiteral("&Color:"), color_);

    auto* effects = new QVBoxLayout;
    bold_ = check(QStringLiteral("&Bold"), QStringLiteral("bold"), style.bold, this);
    italic_ = check(QStringLiteral("&Italic"), QStringLiteral("italic"), style.italic, this);
    underline_ = check(QStringLiteral("&Underline"), QStringLiteral("underline"),
                       style.underline != TextStyle::NoUnderline, this);
    strikeOut_ =
        check(QStringLiteral("S&trike out"), QStringLiteral("strikeOut"), style.strikeOut, this);
    for (QCheckBox* box : {bold_, italic_, underline_, strikeOut_})
        effects->addWidget(box);
    // Only extended dialogs make these four controls; style() tests overline_ to tell which kind
    // it is.
    if (extended) {
        overline_ =
            check(QStringLiteral("&Overline"), QStringLiteral("overline"), style.overline, this);
        allCaps_ =
            check(QStringLiteral("&All capitals"), QStringLiteral("allCaps"), style.allCaps, this);
        effects->addWidget(overline_);
        effects->addWidget(allCaps_);
        vertical_ = new QComboBox(this);
        vertical_->setObjectName(QStringLiteral("vertical"));
        vertical_->addItems(
            {QStringLiteral("Normal"), QStringLiteral("Subscript"), QStringLiteral("Superscript")});
        // The list order must match TextStyle::Vertical, since index and value are cast into each
        // other here and in style().
        vertical_->setCurrentIndex(static_cast<int>(style.vertical));
        addRow(form, QStringLiteral("&Position:"), vertical_);
        backColor_ = new ColorButton(QStringLiteral("Background"), style.backColor, this);
        form->addRow(QStringLiteral("Bac&kground:"), backColor_);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(effects);
    layout->addWidget(okCancel(this));
}

TextStyle FontDialog::style() const {
    TextStyle s = initial_;
    s.fontName = family_->currentText().trimmed().isEmpty() ? initial_.fontName
                                                            : family_->currentText().trimmed();
    s.size = size_->value();
    s.bold = bold_->isChecked();
    s.italic = italic_->isChecked();
    // A kind of underline the dialog does not offer stays while the box stays ticked.
    if (!underline_->isChecked())
        s.underline = TextStyle::NoUnderline;
    else if (s.underline == TextStyle::NoUnderline)
        s.underline = TextStyle::SingleUnderline;
    s.strikeOut = strikeOut_->isChecked();
    s.color = color_->color();
    // Without the extended controls, overline, capitals, position and background keep their
    // initial values.
    if (overline_) {
        s.overline = overline_->isChecked();
        s.allCaps = allCaps_->isChecked();
        s.vertical = static_cast<TextStyle::Vertical>(vertical_->currentIndex());
        s.backColor = backColor_->color();
    }
    return s;
}

ParagraphDialog::ParagraphDialog(const ParaStyle& style, QWidget* parent)
    : QDialog(parent)
    , initial_(style) {
    setWindowTitle(QStringLiteral("Paragraph"));
    auto* form = new QFormLayout;
    alignment_ = new QComboBox(this);
    alignment_->setObjectName(QStringLiteral("alignment"));
    alignment_->addItems({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right"),
                          QStringLiteral("Justify")});
    // Only an exact match picks Center, Right or Justify; any other value, such as a combination
    // of flags, shows as Left.
    alignment_->setCurrentIndex(style.alignment == Qt::AlignHCenter   ? 1
                                : style.alignment == Qt::AlignRight   ? 2
                                : style.alignment == Qt::AlignJustify ? 3
                                                                      : 0);
    addRow(form, QStringLiteral("&Alignment:"), alignment_);
    left_ = points(QStringLiteral("leftIndent"), style.leftIndent, 0, this);
    addRow(form, QStringLiteral("&Left indent:"), left_);
    right_ = points(QStringLiteral("rightIndent"), style.rightIndent, 0, this);
    addRow(form, QStringLiteral("&Right indent:"), right_);
    // Only the first-line indent may go negative, down to -1584 pt.
    first_ = points(QStringLiteral("firstIndent"), style.firstIndent, -1584, this);
    addRow(form, QStringLiteral("&First line:"), first_);
    before_ = points(QStringLiteral("spaceBefore"), style.spaceBefore, 0, this);
    addRow(form, QStringLiteral("Space &before:"), before_);
    after_ = points(QStringLiteral("spaceAfter"), style.spaceAfter, 0, this);
    addRow(form, QStringLiteral("Space a&fter:"), after_);
    spacing_ = new QComboBox(this);
    spacing_->setObjectName(QStringLiteral("lineSpacing"));
    spacing_->addItems(
        {QStringLiteral("Single"), QStringLiteral("1.5 lines"), QStringLiteral("Double")});
    // Only a proportional spacing selects an entry: 200 or more is Double, 150 or more 1.5 lines,
    // the rest Single, e.g. 175 shows as 1.5 lines; any other kind of spacing leaves Single shown.
    if (style.lineSpacingKind == ParaStyle::Proportional)
        spacing_->setCurrentIndex(style.lineSpacing >= 200 ? 2 : style.lineSpacing >= 150 ? 1 : 0);
    addRow(form, QStringLiteral("Line &spacing:"), spacing_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel(this));
}

ParaStyle ParagraphDialog::style() const {
    static constexpr Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                                   Qt::AlignJustify};
    ParaStyle s = initial_;
    // The array follows the list's order; max guards against an index of -1.
    s.alignment = alignments[std::max(0, alignment_->currentIndex())];
    s.leftIndent = twips(left_);
    s.rightIndent = twips(right_);
    s.firstIndent = twips(first_);
    s.spaceBefore = twips(before_);
    s.spaceAfter = twips(after_);
    static constexpr int percents[] = {100, 150, 200};
    const int chosen = percents[std::max(0, spacing_->currentIndex())];
    // A spacing the list does not name stays unless another is chosen.
    const bool named =
        initial_.lineSpacingKind == ParaStyle::Proportional &&
        (initial_.lineSpacing == 100 || initial_.lineSpacing == 150 || initial_.lineSpacing == 200);
    // Example: an initial proportional 120 shows as Single and, with Single left chosen, stays
    // 120; choosing Double sets proportional 200, and an initial 150 set back to Single becomes
    // 100.
    if (named || spacing_->currentIndex() != 0) {
        s.lineSpacingKind = ParaStyle::Proportional;
        s.lineSpacing = chosen;
    }
    return s;
}

BordersDialog::BordersDialog(const ParaStyle& style, QWidget* parent)
    : QDialog(parent)
    , initial_(style) {
    setWindowTitle(QStringLiteral("Borders and Background"));
    // The shared line controls show the first side with a width, taken as top, left, bottom,
    // right, or the top border when none has one.
    const BorderLine* shown = &style.borderTop;
    for (const BorderLine* side :
         {&style.borderTop, &style.borderLeft, &style.borderBottom, &style.borderRight})
        if (side->widthTwips > 0) {
            shown = side;
            break;
        }
    auto* sides = new QHBoxLayout;
    top_ =
        check(QStringLiteral("&Top"), QStringLiteral("top"), style.borderTop.widthTwips > 0, this);
    left_ = check(QStringLiteral("&Left"), QStringLiteral("left"), style.borderLeft.widthTwips > 0,
                  this);
    bottom_ = check(QStringLiteral("&Bottom"), QStringLiteral("bottom"),
                    style.borderBottom.widthTwips > 0, this);
    right_ = check(QStringLiteral("&Right"), QStringLiteral("right"),
                   style.borderRight.widthTwips > 0, this);
    for (QCheckBox* box : {top_, left_, bottom_, right_})
        sides->addWidget(box);
    auto* form = new QFormLayout;
    lineStyle_ = new QComboBox(this);
    lineStyle_->setObjectName(QStringLiteral("lineStyle"));
    lineStyle_->addItems({QStringLiteral("Single"), QStringLiteral("Double"),
                          QStringLiteral("Dotted"), QStringLiteral("Dashed"),
                          QStringLiteral("Thick")});
    // The list order must match BorderLine::Style, its index being cast to and from it.
    lineStyle_->setCurrentIndex(static_cast<int>(shown->style));
    addRow(form, QStringLiteral("Line &style:"), lineStyle_);
    width_ =
        points(QStringLiteral("width"), shown->widthTwips > 0 ? shown->widthTwips : 15, 0.5, this);
    width_->setMaximum(15);
    addRow(form, QStringLiteral("&Width:"), width_);
    lineColor_ = new ColorButton(QStringLiteral("Line color"), shown->color, this);
    form->addRow(QStringLiteral("Line &color:"), lineColor_);
    // The background is the paragraph's, apart from any border line.
    background_ = new ColorButton(QStringLiteral("Background"), style.background, this);
    form->addRow(QStringLiteral("Bac&kground:"), background_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sides);
    layout->addLayout(form);
    layout->addWidget(okCancel(this));
}

ParaStyle BordersDialog::style() const {
    ParaStyle s = initial_;
    BorderLine line;
    // One line built from the controls serves every ticked side.
    line.widthTwips = twips(width_);
    line.style = static_cast<BorderLine::Style>(lineStyle_->currentIndex());
    line.color = lineColor_->color();
    // An unticked side is reset to a default BorderLine. A ticked side keeps its border when
    // width, style and colour already match the controls; otherwise it takes the controls' line
    // while its spaceTwips stays, so ticking a side with no border gives it the shown line.
    auto side = [&](QCheckBox* box, BorderLine& border) {
        if (!box->isChecked())
            border = BorderLine();
        else if (border.widthTwips == 0 || border.style != line.style ||
                 border.widthTwips != line.widthTwips || border.color != line.color)
            border = BorderLine{line.widthTwips, line.style, line.color, border.spaceTwips};
    };
    side(top_, s.borderTop);
    side(left_, s.borderLeft);
    side(bottom_, s.borderBottom);
    side(right_, s.borderRight);
    s.background = background_->color();
    return s;
}

namespace {

// Captions and list styles in the dialog's order; "None" stands for ListStyleUndefined.
const std::pair<const char*, QTextListFormat::Style> kListKinds[] = {
    {"None", QTextListFormat::ListStyleUndefined},
    {"Bullets \u2022", QTextListFormat::ListDisc},
    {"Bullets \u25E6", QTextListFormat::ListCircle},
    {"Bullets \u25AA", QTextListFormat::ListSquare},
    {"Numbers 1. 2. 3.", QTextListFormat::ListDecimal},
    {"Letters a. b. c.", QTextListFormat::ListLowerAlpha},
    {"Letters A. B. C.", QTextListFormat::ListUpperAlpha},
    {"Numerals i. ii. iii.", QTextListFormat::ListLowerRoman},
    {"Numerals I. II. III.", QTextListFormat::ListUpperRoman},
};

} // namespace

ListDialog::ListDialog(QTextListFormat::Style style, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Bullets and Numbering"));
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("kind"));
    for (const auto& [caption, kind] : kListKinds) {
        kind_->addItem(QString::fromUtf8(caption));
        // A style with no entry leaves the first entry, None, current, the combo choosing it when
        // the first item is added.
        if (kind == style)
            kind_->setCurrentIndex(kind_->count() - 1);
    }
    auto* form = new QFormLayout;
    addRow(form, QStringLiteral("&List:"), kind_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel(this));
}

QTextListFormat::Style ListDialog::style() const {
    // An index of -1 falls back to the first entry.
    return kListKinds[std::max(0, kind_->currentIndex())].second;
}

} // namespace hl
