/*
 * Writes a QTextDocument as RTF. Writer::run first calls collect to gather fonts, colours, used
 * style numbers and lists, then writes the body into out_. writeItems walks frames, writeTable and
 * writeRowDef lay out rows, and writeParagraph emits each block with its runs, links and pictures.
 * The body is then moved aside, and header writes the font, colour, style and list tables and the
 * page setup in front of it, because writing the body can still add fonts and colours. Paragraph
 * and run control words are cached by the document's format index.
 */
#include "diary/rtf/RtfWriter.h"

#include "diary/DocumentStyles.h"
#include "diary/Pictures.h"
#include "diary/rtf/CodePage.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <map>
#include <set>
#include <vector>

namespace hl::rtf {

namespace {

// One Writer serves one document for one run.
class Writer {
public:
    Writer(const QTextDocument& document, const StyleTable& table)
        : doc_(document)
        , table_(table) {}

    QByteArray run();

private:
    void collect();
    int fontIndex(const QString& name, int charset);
    int colorIndex(const QColor& color);
    void noteColor(const QColor& color) {
        if (color.isValid())
            colorIndex(color);
    }

    void header();
    void writeItems(QTextFrame::iterator begin, QTextFrame::iterator end, int depth, bool root);
    void writeTable(QTextTable* table, int depth);
    void writeRowDef(QTextTable* table, int row);
    void writeParagraph(const QTextBlock& block, int depth, const char* ending);
    void writeParaProps(const QTextBlockFormat& format, const ParaStyle& style);
    void writeCharProps(const QTextCharFormat& format);
    void writeText(QStringView text, int charset);
    void writePicture(const QTextImageFormat& format);
    void writeBorder(const BorderLine& border);
    // Writes \word followed by the number with no delimiter; the next control word's backslash or
    // an explicit space ends it.
    void num(const char* word, long long value) {
        out_.append('\\').append(word).append(QByteArray::number(value));
    }
    void word(const char* w) { out_.append('\\').append(w); }

    const QTextDocument& doc_;
    const StyleTable& table_;
    QByteArray out_;
    // Fonts by name and charset, numbered in first-seen order; fontOrder_ lists them by number for
    // the font table.
    std::map<std::pair<QString, int>, int> fonts_;
    std::vector<std::pair<QString, int>> fontOrder_;
    // Colours by RGB value, numbered from 1 because entry 0 of the colour table is the empty
    // entry. Alpha is not part of the key.
    std::map<QRgb, int> colors_;
    std::vector<QColor> colorOrder_;
    std::map<int, int> paraStyles_; // table number -> number in the style sheet
    // Text style numbers continue after the paragraph styles, in one shared sheet numbering.
    std::map<int, int> textStyles_;
    // Each list's number, counting from 1 in the order its first paragraph appears; used for \ls
    // and the list table.
    std::map<const QTextList*, int> lists_;
    // A run's control words by the format's index in the document: formats repeat a lot.
    struct RunProps {
        QByteArray words;
        // The run's charset; writeText treats 0 and 1 alike as western.
        int charset = 1;
    };
    const RunProps& runProps(int formatIndex, const QTextCharFormat& format);
    QHash<int, RunProps> runs_;
    // Paragraph words keyed by blockFormatIndex() * 2, plus 1 for a horizontal rule, since a rule
    // adds a border.
    QHash<int, QByteArray> paraWords_;
    // Text width in twips, at least 1440, from which table columns take their share.
    int textWidth_ = 0;
};

int Writer::fontIndex(const QString& name, int charset) {
    const auto key = std::make_pair(name, charset);
    const auto it = fonts_.find(key);
    if (it != fonts_.end())
        return it->second;
    const int index = static_cast<int>(fontOrder_.size());
    fonts_.emplace(key, index);
    fontOrder_.push_back(key);
    return index;
}

// An invalid colour is index 0 and is not added.
int Writer::colorIndex(const QColor& color) {
    if (!color.isValid())
        return 0;
    const QRgb rgb = color.rgb();
    const auto it = colors_.find(rgb);
    if (it != colors_.end())
        return it->second;
    colorOrder_.push_back(color);
    const int index = static_cast<int>(colorOrder_.size());
    colors_.emplace(rgb, index);
    return index;
}

void Writer::collect() {
    // Registered first, so it is \f0, the \deff0 of the header.
    fontIndex(QStringLiteral("Arial"), 1);
    std::set<int> para, text;
    // Fragments with the same format index are noted once.
    QSet<int> seen; // format indexes already noted
    for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat bf = block.blockFormat();
        const ParaStyle ps = paraStyleOf(bf);
        noteColor(ps.background);
        for (const BorderLine* b :
             {&ps.borderTop, &ps.borderLeft, &ps.borderBottom, &ps.borderRight})
            noteColor(b->color);
        // Only style numbers within the table's range go into the sheet.
        if (const int no = paraStyleNo(bf); no >= 0 && no < table_.paraStyleCount())
            para.insert(no);
        if (QTextList* list = block.textList(); list && !lists_.contains(list))
            lists_.emplace(list, static_cast<int>(lists_.size()) + 1);
        auto noteChar = [&](const QTextCharFormat& cf) {
            const TextStyle ts = textStyleOf(cf);
            fontIndex(ts.fontName, ts.charset);
            noteColor(ts.color);
            noteColor(ts.backColor);
            if (const int no = textStyleNo(cf); no >= 0 && no < table_.textStyleCount())
                text.insert(no);
        };
        noteChar(block.charFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (!seen.contains(it.fragment().charFormatIndex())) {
                seen.insert(it.fragment().charFormatIndex());
                noteChar(it.fragment().charFormat());
            }
    }
    // Colours and fonts of the style sheet and the tables.
    for (const int no : para) {
        const ParaStyle& ps = table_.paraStyle(no);
        noteColor(ps.background);
    }
    for (const int no : text) {
        const TextStyle& ts = table_.textStyle(no);
        fontIndex(ts.fontName, ts.charset);
        noteColor(ts.color);
        noteColor(ts.backColor);
    }
    // Cell colours are found by walking the whole frame tree with an explicit stack.
    std::vector<QTextFrame*> frames{doc_.rootFrame()};
    while (!frames.empty()) {
        QTextFrame* frame = frames.back();
        frames.pop_back();
        for (QTextFrame* child : frame->childFrames())
            frames.push_back(child);
        if (auto* t = qobject_cast<QTextTable*>(frame)) {
            for (int r = 0; r < t->rows(); ++r)
                for (int c = 0; c < t->columns(); ++c) {
                    const QTextTableCellFormat cf = t->cellAt(r, c).format().toTableCellFormat();
                    if (cf.hasProperty(QTextFormat::BackgroundBrush))
                        noteColor(cf.background().color());
                    for (const int p : {QTextFormat::TableCellTopBorderBrush,
                                        QTextFormat::TableCellLeftBorderBrush,
                                        QTextFormat::TableCellBottomBorderBrush,
                                        QTextFormat::TableCellRightBorderBrush})
                        if (cf.hasProperty(p))
                            noteColor(cf.brushProperty(p).color());
                }
        }
    }
    // Paragraph styles are numbered first, in ascending table order, then text styles: paragraph
    // styles {2, 5} and text style {0} become 0, 1 and 2.
    int n = 0;
    for (const int no : para)
        paraStyles_[no] = n++;
    for (const int no : text)
        textStyles_[no] = n++;
}

void Writer::writeText(QStringView text, int charset) {
    const bool western = charset == 1 || charset == 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // In printable ASCII, \, { and } are escaped; any other character is copied together with
        // the plain characters that follow it, in one go.
        if (c >= 0x20 && c < 0x80) {
            if (c == '\\' || c == '{' || c == '}') {
                out_.append('\\');
                out_.append(static_cast<char>(c));
                continue;
            }
            // A run of plain ASCII goes in at once.
            qsizetype end = i + 1;
            while (end < text.size()) {
                const char16_t d = text[end].unicode();
                if (d < 0x20 || d >= 0x80 || d == '\\' || d == '{' || d == '}')
                    break;
                ++end;
            }
            const qsizetype at = out_.size();
            out_.resize(at + (end - i));
            char* p = out_.data() + at;
            for (qsizetype k = i; k < end; ++k)
                *p++ = static_cast<char>(text[k].unicode());
            // The loop's ++i then moves on to end.
            i = end - 1;
            continue;
        }
        switch (c) {
        case u'\t':
            out_.append("\\tab ");
            continue;
        case u'\u2028':
        case u'\n':
            out_.append("\\line ");
            continue;
        case u'\u00A0':
            out_.append("\\~");
            continue;
        case u'\u00AD':
            out_.append("\\-");
            continue;
        case u'\u2011':
            out_.append("\\_");
            continue;
        // writeParagraph writes pictures itself, so their placeholder character writes nothing
        // here.
        case QChar::ObjectReplacementCharacter:
            continue;
        default:
            break;
        }
        num("u", static_cast<int16_t>(c));
        // The stand-in always goes as a hex escape: some readers skip a whole run of plain
        // text after \uN instead of one character.
        char fallback = western ? ansiFallback(c) : '?';
        if (static_cast<unsigned char>(fallback) < 0x20)
            fallback = '?';
        static const char hex[] = "0123456789abcdef";
        out_.append("\\'");
        out_.append(hex[static_cast<unsigned char>(fallback) >> 4]);
        out_.append(hex[static_cast<unsigned char>(fallback) & 15]);
    }
}

// Any style not named below is written as a single line.
void Writer::writeBorder(const BorderLine& b) {
    switch (b.style) {
    case BorderLine::Double:
        word("brdrdb");
        break;
    case BorderLine::Dotted:
        word("brdrdot");
        break;
    case BorderLine::Dashed:
        word("brdrdash");
        break;
    case BorderLine::Thick:
        word("brdrth");
        break;
    default:
        word("brdrs");
        break;
    }
    num("brdrw", b.widthTwips);
    if (b.color.isValid())
        num("brdrcf", colorIndex(b.color));
    if (b.spaceTwips)
        num("brsp", b.spaceTwips);
}

// Builds the words on first use by moving the body out of out_, letting writeCharProps write into
// an empty buffer, and then restoring the body; writeParagraph uses the same pattern.
const Writer::RunProps& Writer::runProps(int formatIndex, const QTextCharFormat& format) {
    auto it = runs_.find(formatIndex);
    if (it != runs_.end())
        return *it;
    QByteArray body = std::move(out_);
    out_ = QByteArray();
    writeCharProps(format);
    RunProps props{std::move(out_), textStyleOf(format).charset};
    out_ = std::move(body);
    return *runs_.insert(formatIndex, std::move(props));
}

void Writer::writeCharProps(const QTextCharFormat& format) {
    const TextStyle s = textStyleOf(format);
    // \cs is written only for a text style that is in the sheet.
    if (const auto it = textStyles_.find(textStyleNo(format)); it != textStyles_.end())
        num("cs", it->second);
    num("f", fontIndex(s.fontName, s.charset));
    // Points to half-points: 10.5 gives \fs21.
    num("fs", std::lround(s.size * 2));
    if (s.bold)
        word("b");
    if (s.italic)
        word("i");
    switch (s.underline) {
    case TextStyle::NoUnderline:
        break;
    case TextStyle::DoubleUnderline:
        word("uldb");
        break;
    case TextStyle::DottedUnderline:
        word("uld");
        break;
    case TextStyle::DashedUnderline:
        word("uldash");
        break;
    case TextStyle::WaveUnderline:
        word("ulwave");
        break;
    case TextStyle::WordUnderline:
        word("ulw");
        break;
    case TextStyle::ThickUnderline:
        word("ulth");
        break;
    default:
        word("ul");
        break;
    }
    if (s.strikeOut)
        word("strike");
    // Not a standard word: other readers skip it, this one reads it back.
    if (s.overline)
        word("hloverline");
    if (s.allCaps)
        word("caps");
    if (s.hidden)
        word("v");
    if (s.vertical == TextStyle::Subscript)
        word("sub");
    else if (s.vertical == TextStyle::Superscript)
        word("super");
    if (s.color.isValid())
        num("cf", colorIndex(s.color));
    if (s.backColor.isValid())
        num("chcbpat", colorIndex(s.backColor));
    // The space ends the last control word before the run's text.
    out_.append(' ');
}

void Writer::writeParaProps(const QTextBlockFormat& format, const ParaStyle& s) {
    if (const auto it = paraStyles_.find(paraStyleNo(format)); it != paraStyles_.end())
        num("s", it->second);
    // The first alignment bit found wins, in the order justify, centre, right; left otherwise.
    if (s.alignment & Qt::AlignJustify)
        word("qj");
    else if (s.alignment & Qt::AlignHCenter)
        word("qc");
    else if (s.alignment & Qt::AlignRight)
        word("qr");
    else
        word("ql");
    if (s.rightToLeft)
        word("rtlpar");
    if (s.clear != ParaStyle::ClearNone)
        num("hlclear", s.clear); // our own: other readers skip it

    // Zero indents and spaces are left out, being RTF's defaults.
    if (s.leftIndent)
        num("li", s.leftIndent);
    if (s.rightIndent)
        num("ri", s.rightIndent);
    if (s.firstIndent)
        num("fi", s.firstIndent);
    if (s.spaceBefore)
        num("sb", s.spaceBefore);
    if (s.spaceAfter)
        num("sa", s.spaceAfter);
    switch (s.lineSpacingKind) {
    case ParaStyle::Proportional:
        // Percent to 240ths of a line: 150 gives \sl360\slmult1. Single spacing writes nothing.
        if (s.lineSpacing != 100) {
            num("sl", s.lineSpacing * 240 / 100);
            word("slmult1");
        }
        break;
    case ParaStyle::AtLeast:
        num("sl", s.lineSpacing);
        word("slmult0");
        break;
    // An exact height goes out as a negative value, which the reader takes as exact.
    case ParaStyle::Exactly:
        num("sl", -s.lineSpacing);
        word("slmult0");
        break;
    }
    if (s.background.isValid())
        num("cbpat", colorIndex(s.background));
    const std::pair<const char*, const BorderLine*> borders[] = {{"brdrt", &s.borderTop},
                                                                 {"brdrl", &s.borderLeft},
                                                                 {"brdrb", &s.borderBottom},
                                                                 {"brdrr", &s.borderRight}};
    for (const auto& [w, b] : borders)
        if (b->widthTwips > 0) {
            word(w);
            writeBorder(*b);
        }
    for (const TabStop& t : s.tabs) {
        // A left tab has no kind word; \tx alone stands for it.
        if (t.kind == TabStop::Center)
            word("tqc");
        else if (t.kind == TabStop::Right)
            word("tqr");
        else if (t.kind == TabStop::Decimal)
            word("tqdec");
        num("tx", t.positionTwips);
    }
}

void Writer::writePicture(const QTextImageFormat& format) {
    const Picture picture = pictureOf(doc_, format.name());
    QByteArray data = picture.data;
    PictureKind kind = picture.kind;
    QSize pixels;
    if (kind == PictureKind::Emf && !picture.image.isNull() && !picture.placeholder) {
        // No library here writes Windows metafiles from enhanced ones: a lossless rendering
        // goes out instead.
        kind = PictureKind::Png;
        data.clear();
    }
    // A PNG with no encoded data is encoded from the image, whose size gives the pixels.
    if (kind == PictureKind::Png && data.isEmpty()) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        picture.image.save(&buffer, "PNG");
        pixels = picture.image.size();
    }
    // With no data, nothing at all is written for the picture.
    if (data.isEmpty())
        return;
    // For kinds other than metafiles, the pixel size is read from the data's own header.
    if (pixels.isEmpty() && kind != PictureKind::Wmf && kind != PictureKind::Emf) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        pixels = QImageReader(&buffer).size();
    }
    // The display size comes from the format, else the pixel size, else the image's size.
    double w = format.width();
    double h = format.height();
    if (w <= 0)
        w = pixels.width() > 0 ? pixels.width() : picture.image.width();
    if (h <= 0)
        h = pixels.height() > 0 ? pixels.height() : picture.image.height();

    if (kind == PictureKind::Bmp) {
        data = dibOfBitmapFile(data);
        if (data.isEmpty())
            return; // a header no bitmap reader knows: nothing to carry
    }
    out_.append("{\\pict");
    switch (kind) {
    case PictureKind::Png:
        word("pngblip");
        break;
    case PictureKind::Jpeg:
        word("jpegblip");
        break;
    case PictureKind::Emf:
        word("emfblip");
        break;
    case PictureKind::Wmf:
        if (data.size() >= 22 && static_cast<unsigned char>(data[0]) == 0xD7 &&
            static_cast<unsigned char>(data[1]) == 0xCD)
            data = data.mid(22); // RTF holds the metafile without its placeable header
        num("wmetafile", 8);
        break;
    case PictureKind::Bmp:
        num("dibitmap", 0);
        break;
    case PictureKind::None:
        break;
    }
    if (kind == PictureKind::Wmf || kind == PictureKind::Emf) {
        // Metafile sizes are in hundredths of a millimetre.
        num("picw", std::lround(w * 2540.0 / 96.0));
        num("pich", std::lround(h * 2540.0 / 96.0));
    } else {
        num("picw", pixels.width());
        num("pich", pixels.height());
    }
    // The display size in twips.
    num("picwgoal", pxToTwips(w));
    num("pichgoal", pxToTwips(h));
    if (const int flow = format.intProperty(PictureFlowProperty); flow != FlowInLine)
        num("hlpicflow", flow); // our own: other readers skip it
    out_.append('\n');
    static const char hex[] = "0123456789abcdef";
    const qsizetype at = out_.size();
    const qsizetype n = data.size();
    // Room for two hex digits per byte plus a newline every 64 bytes, with the excess trimmed
    // after; 64 bytes give 128 digits and one newline.
    out_.resize(at + n * 2 + n / 64 + 1);
    char* p = out_.data() + at;
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        *p++ = hex[b >> 4];
        *p++ = hex[b & 15];
        if ((i & 63) == 63)
            *p++ = '\n';
    }
    out_.resize(p - out_.data());
    out_.append('}');
}

void Writer::writeParagraph(const QTextBlock& block, int depth, const char* ending) {
    const QTextBlockFormat bf = block.blockFormat();
    // An empty block with a horizontal-ruler property is written as a paragraph with a bottom
    // border, 15 twips single unless it already has one.
    const bool rule =
        bf.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth) && block.length() <= 1;
    // \pard\plain resets paragraph and character properties, so each paragraph carries all of its
    // own.
    word("pard");
    word("plain");
    // Inside tables, \intbl marks the paragraph, and \itapN gives nesting deeper than one.
    if (depth > 0) {
        word("intbl");
        if (depth > 1)
            num("itap", depth);
    }
    if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        word("pagebb");
    // A paragraph's control words by its format's index in the document: formats repeat.
    const int key = block.blockFormatIndex() * 2 + (rule ? 1 : 0);
    auto words = paraWords_.find(key);
    if (words == paraWords_.end()) {
        ParaStyle ps = paraStyleOf(bf);
        if (rule && ps.borderBottom.widthTwips == 0) {
            ps.borderBottom.widthTwips = 15;
            ps.borderBottom.style = BorderLine::Single;
        }
        QByteArray body = std::move(out_);
        out_ = QByteArray();
        writeParaProps(bf, ps);
        words = paraWords_.insert(key, std::move(out_));
        out_ = std::move(body);
    }
    out_.append(*words);
    if (QTextList* list = block.textList()) {
        // List indents start at 1; the level is clamped to 0–8, so indent 1 gives level 0 and
        // indent 12 gives 8.
        const int level = std::max(0, std::min(list->format().indent() - 1, 8));
        num("ls", lists_[list]);
        num("ilvl", level);
        // The marker as literal text, ended by a tab, in its own \listtext group.
        out_.append("{\\listtext\\pard\\plain ");
        const QString marker =
            list->format().style() == QTextListFormat::ListDisc     ? QStringLiteral("\u2022")
            : list->format().style() == QTextListFormat::ListCircle ? QStringLiteral("\u25E6")
            : list->format().style() == QTextListFormat::ListSquare ? QStringLiteral("\u25AA")
                                                                    : list->itemText(block);
        writeText(marker, 1);
        out_.append("\\tab}");
    } else {
        out_.append(' ');
    }

    QString href;
    bool inLink = false;
    auto closeLink = [&] {
        if (inLink)
            out_.append("}}");
        inLink = false;
        href.clear();
    };
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat cf = fragment.charFormat();
        const QString target = cf.isAnchor() ? cf.anchorHref() : QString();
        // A field opens when the target changes or a link starts after plain text, and any open
        // one is closed first. closeLink's two braces end \fldrslt and the field.
        if (target != href || (!inLink && !target.isEmpty())) {
            closeLink();
            if (!target.isEmpty()) {
                out_.append("{\\field{\\*\\fldinst{HYPERLINK \"");
                // Inside the field's quotes a backslash escapes the next character.
                QString escaped = target;
                escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
                escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
                writeText(escaped, 1);
                out_.append("\"}}{\\fldrslt");
                inLink = true;
                href = target;
            }
        }
        if (cf.isImageFormat()) {
            const QString text = fragment.text();
            // One picture per placeholder character, each in its own group with the fragment's
            // character words.
            for (qsizetype i = 0; i < text.size(); ++i) {
                out_.append('{');
                writeCharProps(cf);
                writePicture(cf.toImageFormat());
                out_.append('}');
            }
            continue;
        }
        // Each run is its own group, so its formatting ends with it.
        const RunProps& props = runProps(fragment.charFormatIndex(), cf);
        out_.append('{');
        out_.append(props.words);
        writeText(fragment.text(), props.charset);
        out_.append('}');
    }
    closeLink();
    if (block.length() <= 1) {
        // The paragraph mark carries the formatting of an empty paragraph.
        writeCharProps(block.charFormat());
    }
    out_.append(ending);
    out_.append('\n');
}

void Writer::writeRowDef(QTextTable* table, int row) {
    const QTextTableFormat tf = table->format();
    word("trowd");
    // The cell padding becomes the row's \trgaph.
    num("trgaph", pxToTwips(tf.cellPadding()));
    if (tf.leftMargin() != 0)
        num("trleft", pxToTwips(tf.leftMargin()));
    const QList<QTextLength> constraints = tf.columnWidthConstraints();
    const int columns = table->columns();
    // Cell edges (\cellx) are cumulative from the left margin.
    int right = pxToTwips(tf.leftMargin());
    for (int c = 0; c < columns; ++c) {
        const QTextTableCell cell = table->cellAt(row, c);
        const QTextTableCellFormat cf = cell.format().toTableCellFormat();
        const bool origin = cell.row() == row && cell.column() == c;
        // Horizontal merge: \clmgf on the first column of a span, \clmrg on each column it covers.
        if (origin && cell.columnSpan() > 1)
            word("clmgf");
        if (cell.column() < c)
            word("clmrg");
        // Vertical merge is written only in the span's first column: \clvmgf in its first row,
        // \clvmrg in the rows below.
        if (cell.column() == c && cell.rowSpan() > 1) {
            if (cell.row() == row)
                word("clvmgf");
            else
                word("clvmrg");
        }
        switch (cf.verticalAlignment()) {
        case QTextCharFormat::AlignMiddle:
            word("clvertalc");
            break;
        case QTextCharFormat::AlignBottom:
            word("clvertalb");
            break;
        case QTextCharFormat::AlignTop:
            word("clvertalt");
            break;
        default: // the reader's default, top too
            break;
        }
        const std::tuple<const char*, int, int, int> sides[] = {
            {"clbrdrt", QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle,
             QTextFormat::TableCellTopBorderBrush},
            {"clbrdrl", QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle,
             QTextFormat::TableCellLeftBorderBrush},
            {"clbrdrb", QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle,
             QTextFormat::TableCellBottomBorderBrush},
            {"clbrdrr", QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle,
             QTextFormat::TableCellRightBorderBrush}};
        for (const auto& [w, width, style, brush] : sides) {
            // A side whose width is missing or zero writes no border. Widths convert from pixels
            // to twips, and styles other than double, dotted and dashed go out single.
            if (!cf.hasProperty(width) || cf.doubleProperty(width) <= 0)
                continue;
            BorderLine b;
            b.widthTwips = pxToTwips(cf.doubleProperty(width));
            const int st = cf.intProperty(style);
            b.style = st == QTextFrameFormat::BorderStyle_Double   ? BorderLine::Double
                      : st == QTextFrameFormat::BorderStyle_Dotted ? BorderLine::Dotted
                      : st == QTextFrameFormat::BorderStyle_Dashed ? BorderLine::Dashed
                                                                   : BorderLine::Single;
            if (cf.hasProperty(brush))
                b.color = cf.brushProperty(brush).color();
            word(w);
            writeBorder(b);
        }
        if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush)
            num("clcbpat", colorIndex(cf.background().color()));
        // Without a constraint, each column gets an equal share of the text width: 9360 twips over
        // three columns gives edges at 3120, 6240 and 9360 with no left margin.
        int width = textWidth_ / std::max(1, columns);
        if (c < constraints.size()) {
            const QTextLength& l = constraints[c];
            if (l.type() == QTextLength::FixedLength) {
                width = pxToTwips(l.rawValue());
            } else if (l.type() == QTextLength::PercentageLength) {
                // A share of the text width stays a share (in 50ths of a percent); the edge
                // below is for readers that know only edges.
                num("clftsWidth", 2);
                // 25 % gives \clwWidth1250 and an edge width of a quarter of textWidth_.
                num("clwWidth", static_cast<int>(std::lround(l.rawValue() * 50)));
                width = static_cast<int>(textWidth_ * l.rawValue() / 100.0);
            }
        }
        right += width;
        num("cellx", right);
    }
    out_.append('\n');
}

void Writer::writeTable(QTextTable* table, int depth) {
    for (int r = 0; r < table->rows(); ++r) {
        // An outer row's definition goes before its cells; a nested row's goes after them, inside
        // \nesttableprops.
        if (depth == 1)
            writeRowDef(table, r);
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            const char* ending = depth == 1 ? "\\cell" : "\\nestcell";
            // A covered cell still gets its own cell mark, so the number of marks matches the
            // \cellx edges.
            if (cell.row() != r || cell.column() != c) {
                out_.append("\\pard\\plain\\intbl");
                if (depth > 1)
                    num("itap", depth);
                out_.append(' ').append(ending).append('\n');
                continue;
            }
            writeItems(cell.begin(), cell.end(), depth, false);
            // The cell's last paragraph ends with the cell mark instead of \par.
            if (out_.endsWith("\\par\n")) {
                out_.chop(5);
                out_.append(ending).append('\n');
            }
        }
        if (depth == 1) {
            out_.append("\\row\n");
        } else {
            out_.append("{\\*\\nesttableprops ");
            writeRowDef(table, r);
            // The \nonesttables group holds a paragraph break for readers that do not read nested
            // tables.
            out_.append("\\nestrow}{\\nonesttables\\par}\n");
        }
    }
}

void Writer::writeItems(QTextFrame::iterator begin, QTextFrame::iterator end, int depth,
                        bool root) {
    struct Item {
        QTextBlock block;
        QTextFrame* frame = nullptr;
    };
    std::vector<Item> items;
    // Collected first so the loop can look at an item's neighbours.
    for (auto it = begin; it != end; ++it)
        items.push_back({it.currentBlock(), it.currentFrame()});
    const auto isTable = [&](size_t i) {
        return i < items.size() && qobject_cast<QTextTable*>(items[i].frame) != nullptr;
    };
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.frame) {
            if (auto* t = qobject_cast<QTextTable*>(item.frame))
                writeTable(t, std::min(depth + 1, 16));
            else
                writeItems(item.frame->begin(), item.frame->end(), depth, false);
            continue;
        }
        // A list item counts as content even when empty.
        const bool empty = item.block.length() <= 1 && !item.block.textList();
        // The empty paragraphs the document keeps around a table at the start or the end of
        // its frame are not content.
        if (empty && i == 0 && isTable(1))
            continue;
        // The trailing empty paragraph after a table is dropped only in the root frame; inside
        // cells it is written.
        if (empty && root && i + 1 == items.size() && i > 0 && isTable(i - 1))
            continue;
        writeParagraph(item.block, depth, "\\par");
    }
}

void Writer::header() {
    out_.append("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl");
    for (size_t i = 0; i < fontOrder_.size(); ++i) {
        const auto& [name, charset] = fontOrder_[i];
        out_.append("{");
        num("f", static_cast<long long>(i));
        word("fnil");
        // Charset 1 goes out as \fcharset0.
        num("fcharset", charset == 1 ? 0 : charset);
        out_.append(' ');
        writeText(name, 1);
        out_.append(";}");
    }
    // The leading semicolon is the empty entry 0, the index colorIndex gives an invalid colour.
    out_.append("}\n{\\colortbl;");
    for (const QColor& c : colorOrder_) {
        num("red", c.red());
        num("green", c.green());
        num("blue", c.blue());
        out_.append(';');
    }
    out_.append("}\n{\\stylesheet");
    for (const auto& [no, sheetNo] : paraStyles_) {
        const ParaStyle& ps = table_.paraStyle(no);
        out_.append('{');
        QTextBlockFormat f;
        applyParaStyle(f, ps);
        // Setting the style number on the format makes writeParaProps write this entry's own \s
        // number.
        f.setProperty(ParaStyleNoProperty, no);
        writeParaProps(f, ps);
        out_.append(' ');
        writeText(ps.name.isEmpty() ? QStringLiteral("Paragraph %1").arg(no) : ps.name, 1);
        out_.append(";}");
    }
    for (const auto& [no, sheetNo] : textStyles_) {
        const TextStyle& ts = table_.textStyle(no);
        // Text styles go in as \* entries starting with their \cs number and marked \additive.
        out_.append("{\\*");
        QTextCharFormat f;
        applyTextStyle(f, ts);
        f.setProperty(TextStyleNoProperty, no);
        writeCharProps(f);
        out_.append("\\additive ");
        writeText(ts.name.isEmpty() ? QStringLiteral("Text %1").arg(no) : ts.name, 1);
        out_.append(";}");
    }
    out_.append("}\n");
    if (!lists_.empty()) {
        std::vector<std::pair<int, const QTextList*>> ordered;
        for (const auto& [list, id] : lists_)
            ordered.emplace_back(id, list);
        // Lists go out in id order, which is the order they first appeared.
        std::sort(ordered.begin(), ordered.end());
        out_.append("{\\*\\listtable");
        for (const auto& [id, list] : ordered) {
            const QTextListFormat lf = list->format();
            // nfc stays 23, the bullet format, unless the style is one of the numbered ones below;
            // that value picks the bullet level text further down.
            int nfc = 23;
            QString bullet = QStringLiteral("\u2022");
            switch (lf.style()) {
            case QTextListFormat::ListDecimal:
                nfc = 0;
                break;
            case QTextListFormat::ListUpperRoman:
                nfc = 1;
                break;
            case QTextListFormat::ListLowerRoman:
                nfc = 2;
                break;
            case QTextListFormat::ListUpperAlpha:
                nfc = 3;
                break;
            case QTextListFormat::ListLowerAlpha:
                nfc = 4;
                break;
            case QTextListFormat::ListCircle:
                bullet = QStringLiteral("\u25E6");
                break;
            case QTextListFormat::ListSquare:
                bullet = QStringLiteral("\u25AA");
                break;
            default:
                break;
            }
            out_.append("{\\list");
            num("listtemplateid", id);
            // Every list gets nine levels in the same style.
            for (int level = 0; level < 9; ++level) {
                out_.append("{\\listlevel");
                num("levelnfc", nfc);
                num("levelnfcn", nfc);
                out_.append("\\leveljc0\\levelstartat1\\levelfollow0{\\leveltext");
                if (nfc == 23) {
                    // Level text starts with its length byte: \'01, then the bullet.
                    out_.append("\\'01");
                    writeText(bullet, 1);
                    out_.append(";}{\\levelnumbers;}");
                } else {
                    const QString prefix = lf.numberPrefix();
                    const QString suffix = lf.numberSuffix();
                    // The length covers prefix, one number placeholder and suffix. An empty prefix
                    // with suffix "." gives \'02, then the placeholder \'0N for level N, then ".";
                    // \levelnumbers holds the placeholder's position, here \'01.
                    const int length = static_cast<int>(prefix.size() + 1 + suffix.size());
                    out_.append(
                        QByteArray("\\'") +
                        QByteArray::number(std::min(length, 255), 16).rightJustified(2, '0'));
                    writeText(prefix, 1);
                    out_.append(QByteArray("\\'0") + QByteArray::number(level));
                    writeText(suffix, 1);
                    out_.append(";}{\\levelnumbers");
                    out_.append(QByteArray("\\'") +
                                QByteArray::number(prefix.size() + 1, 16).rightJustified(2, '0'));
                    out_.append(";}");
                }
                num("fi", -360);
                // Each level indents 720 twips further: level 2 has \li2160 with a hanging
                // \fi-360.
                num("li", 720 * (level + 1));
                out_.append('}');
            }
            num("listid", id);
            out_.append("}\n");
        }
        out_.append("}\n{\\*\\listoverridetable");
        for (const auto& [id, list] : ordered) {
            out_.append("{\\listoverride");
            num("listid", id);
            out_.append("\\listoverridecount0");
            // Each override maps \lsN to the list with the same id, as writeParagraph writes \ls.
            num("ls", id);
            out_.append('}');
        }
        out_.append("}\n");
    }
    const DocumentParameters p = documentParameters(doc_);
    num("paperw", p.paperWidth);
    num("paperh", p.paperHeight);
    num("margl", p.marginLeft);
    num("margr", p.marginRight);
    num("margt", p.marginTop);
    num("margb", p.marginBottom);
    out_.append('\n');
}

QByteArray Writer::run() {
    const DocumentParameters p = documentParameters(doc_);
    // The text width is the paper width minus the side margins, at least 1440.
    textWidth_ = std::max(1440, p.paperWidth - p.marginLeft - p.marginRight);
    collect();
    // The body first: it may still add colours, then the header goes in front.
    QTextFrame* root = doc_.rootFrame();
    writeItems(root->begin(), root->end(), 0, true);
    QByteArray body = std::move(out_);
    out_ = QByteArray();
    out_.reserve(body.size() + 4096);
    header();
    out_.append(body);
    // Closes the group that {\rtf1 opens in the header.
    out_.append("}\n");
    return out_;
}

} // namespace

QByteArray writeRtf(const QTextDocument& document, const StyleTable& table) {
    return Writer(document, table).run();
}

} // namespace hl::rtf
