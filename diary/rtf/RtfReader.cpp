/*
 * Reads RTF into a QTextDocument. Reader::run pulls tokens from a Tokenizer and dispatches them by
 * kind and by the current group's destination. Braces push and pop a stack of group states,
 * control words go through a table keyed by word and scope, and text and hex bytes are routed to
 * the picture, font table, colour table or body. Body bytes above ASCII wait in bytes_ until
 * flushBytes decodes them with the code page they were collected under and passes the text to
 * appendText. Closing a group commits what it defined, and readRtf and insertRtf wrap one run in a
 * single edit block.
 */
#include "diary/rtf/RtfReader.h"

#include "diary/rtf/CodePage.h"
#include "diary/rtf/reader/Reader.h"

#include <QTextBlock>
#include <QTextDocument>

namespace hl::rtf {

namespace detail {

// Does nothing, but a row naming it still makes its word known to words(), which decides whether a
// \* group is read or skipped.
void ignoreWord(Reader&, const Token&, int) {}

const WordTable& Reader::words() {
    // Built once. Each row fills the slot of its word and scope; a later row for the same word and
    // scope replaces an earlier one.
    static const WordTable table = [] {
        WordTable t;
        for (auto rows : {documentWords(), characterWords(), paragraphWords(), tableWords(),
                          pictureWords(), fieldWords(), listWords()})
            for (const WordRow& row : rows)
                t[row.word][static_cast<size_t>(row.scope)] = {row.handler, row.arg};
        return t;
    }();
    return table;
}

namespace {

// The scope whose words apply in a destination: tables, lists and pictures know only their
// own words; everything else reads the formatting words.
Scope scopeOf(Dest dest) {
    switch (dest) {
    case Dest::FontTable:
        return Scope::FontTable;
    case Dest::ColorTable:
        return Scope::ColorTable;
    case Dest::List:
    case Dest::ListLevel:
    case Dest::Override:
    case Dest::OldList:
        return Scope::Lists;
    case Dest::Picture:
        return Scope::Picture;
    default:
        return Scope::Body;
    }
}

} // namespace

void Reader::handleWord(const Token& t) {
    const auto found = words().find(t.text);
    if (found == words().end())
        return;
    const auto& byScope = found->second;
    // A Start-scope handler runs before the destination is looked at, so it acts even inside a
    // skipped group. Unknown words are ignored.
    if (const WordSlot& start = byScope[static_cast<size_t>(Scope::Start)]; start.handler) {
        start.handler(*this, t, start.arg);
        return;
    }
    const Dest dest = state().dest;
    if (dest == Dest::Skip)
        return;
    if (const WordSlot& slot = byScope[static_cast<size_t>(scopeOf(dest))]; slot.handler)
        slot.handler(*this, t, slot.arg);
}

// The current group's font decides: first its explicit code page, then one derived from its
// charset, then the document's ANSI code page.
int Reader::codePage() const {
    const int font = stack_.back().chr.font;
    const auto it = fonts_.find(font);
    if (it != fonts_.end()) {
        if (it->second.codePage > 0)
            return it->second.codePage;
        const int cp = codePageOfCharset(it->second.charset);
        if (cp > 0)
            return cp;
    }
    return ansiCodePage_;
}

// Formats are cached per character state. The cache is cleared whenever the font or colour table
// closes, because names, charsets and colours come from those tables.
QTextCharFormat Reader::formatOf(const CharState& s) {
    auto it = formatCache_.find(s);
    if (it != formatCache_.end())
        return it->second;
    TextStyle style;
    const auto font = fonts_.find(s.font);
    if (font != fonts_.end()) {
        if (!font->second.name.isEmpty())
            style.fontName = font->second.name;
        if (font->second.charset != 0)
            style.charset = font->second.charset;
    }
    // Half-points to points: \fs24 gives 12.
    style.size = s.halfPoints / 2.0;
    style.bold = s.bold;
    style.italic = s.italic;
    style.underline = s.underline;
    style.strikeOut = s.strike;
    style.allCaps = s.caps;
    style.hidden = s.hidden;
    style.overline = s.overline;
    style.vertical = s.vertical;
    style.color = colorAt(colors_, s.fg);
    style.backColor = colorAt(colors_, s.bg);
    QString href;
    if (s.field >= 0 && s.field < static_cast<int>(fields_.size()))
        href = fields_[static_cast<size_t>(s.field)].href;
    style.jump = !href.isEmpty();
    const int no = table_.textStyleFor(style);
    QTextCharFormat format = charFormatFor(table_, no);
    // The link target goes on the format after the style-table lookup, which sees only the jump
    // flag.
    if (!href.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(href);
    }
    formatCache_.emplace(s, format);
    return format;
}

QTextBlockFormat Reader::blockFormatOf(const ParaState& p) {
    ParaStyle style = p.style;
    style.name.clear();
    if (p.spacing != 0) {
        // With \slmult1 the spacing is in 240ths of a line and is turned into percent, so 360
        // gives 150. The clamp keeps the product within int range, and a result of zero or less
        // falls back to 100.
        if (p.spacingMultiple) {
            style.lineSpacingKind = ParaStyle::Proportional;
            style.lineSpacing = clamp(p.spacing, -24000, 24000) * 100 / 240;
            if (style.lineSpacing <= 0)
                style.lineSpacing = 100;
        } else if (p.spacing > 0) {
            style.lineSpacingKind = ParaStyle::AtLeast;
            style.lineSpacing = p.spacing;
        } else {
            style.lineSpacingKind = ParaStyle::Exactly;
            style.lineSpacing = -p.spacing;
        }
    }
    style.background = colorAt(colors_, p.shading);
    BorderLine* sides[4] = {&style.borderTop, &style.borderLeft, &style.borderBottom,
                            &style.borderRight};
    for (int i = 0; i < 4; ++i)
        sides[i]->color = colorAt(colors_, p.borderColor[static_cast<size_t>(i)]);
    // Paragraphs in a row mostly share their format.
    if (!lastBlockFormat_.isValid() || !style.sameFormat(lastParaStyle_)) {
        lastBlockFormat_ = blockFormatFor(table_, table_.paraStyleFor(style));
        lastParaStyle_ = style;
    }
    QTextBlockFormat format = lastBlockFormat_;
    // The page break is applied to the copy, so it never enters the cached format.
    if (p.pageBreakBefore || nextPageBreak_)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return format;
}

// Pending bytes are decoded as one piece, so a multi-byte sequence split across tokens still
// decodes.
void Reader::flushBytes() {
    if (bytes_.empty())
        return;
    QString text;
    appendDecoded(text, bytes_, bytesCodePage_);
    bytes_.clear();
    appendText(text);
}

void Reader::appendText(QStringView text) {
    GroupState& s = state();
    switch (s.dest) {
    case Dest::Text: {
        if (inPicture_)
            return;
        // The cap counts characters already taken. With textTaken_ at kMaxDocumentCharacters - 4,
        // a ten-character piece keeps its first four and sets textCut, and later text is dropped.
        if (textTaken_ + text.size() > kMaxDocumentCharacters) {
            result_.textCut = true;
            text = text.left(kMaxDocumentCharacters - textTaken_);
            if (text.isEmpty())
                return;
        }
        textTaken_ += text.size();
        const QTextCharFormat format = formatOf(s.chr);
        // Text with the same format as the last span joins it; a picture span always ends the run.
        if (!para_.spans.empty() && !para_.spans.back().image &&
            para_.spans.back().format == format) {
            para_.spans.back().text.append(text);
        } else {
            para_.spans.push_back({text.toString(), format, false});
        }
        return;
    }
    case Dest::FieldInst:
        // Field instructions and level text are appended only while under their own length limits.
        // Other destinations keep no text.
        if (s.chr.field >= 0 && s.chr.field < static_cast<int>(fields_.size()) &&
            fields_[static_cast<size_t>(s.chr.field)].instruction.size() < 65536)
            fields_[static_cast<size_t>(s.chr.field)].instruction.append(text);
        return;
    case Dest::LevelText:
        if (currentLevel_.text.size() < 256)
            currentLevel_.text.append(text);
        return;
    default:
        return;
    }
}

void Reader::bodyText(std::string_view text) {
    // Plain ASCII goes straight in; 8-bit bytes wait for decoding.
    const int cp = codePage();
    // For "caf\xE9 au", "caf" goes straight in and the rest joins bytes_. Once bytes are pending,
    // following ASCII joins them too, which keeps the characters in order.
    while (!text.empty()) {
        size_t ascii = 0;
        if (bytes_.empty())
            while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80)
                ++ascii;
        if (ascii > 0) {
            appendText(QString::fromLatin1(text.data(), static_cast<qsizetype>(ascii)));
            text.remove_prefix(ascii);
            continue;
        }
        // A change of code page first decodes what was collected under the old one.
        if (!bytes_.empty() && cp != bytesCodePage_)
            flushBytes();
        bytesCodePage_ = cp;
        bytes_.append(text.data(), text.size());
        text = {};
    }
}

void Reader::pushGroup() {
    // Pending bytes are decoded under the outer group's state before the new group can change it.
    flushBytes();
    // Past kMaxGroupDepth, groups are only counted. popGroup consumes that count first, so the
    // braces still pair up and the stack stays bounded.
    if (static_cast<int>(stack_.size()) >= kMaxGroupDepth) {
        ++overflowDepth_;
        return;
    }
    skipBytes_ = 0;
    // The new group starts as a copy of its parent.
    stack_.push_back(stack_.back());
    GroupState& s = stack_.back();
    if (s.dest == Dest::StyleSheet) {
        // Each style-sheet entry describes a style from the defaults up.
        s.dest = Dest::StyleEntry;
        s.chr = CharState{};
        s.chr.font = defaultFont_;
        s.para = ParaState{};
        s.styleNo = 0;
        s.charStyle = false;
    }
    s.border = BorderTarget::None;
}

void Reader::popGroup() {
    flushBytes();
    skipBytes_ = 0;
    if (overflowDepth_ > 0) {
        --overflowDepth_;
        return;
    }
    // The root state is never popped, so extra closing braces are ignored.
    if (stack_.size() <= 1)
        return;
    const GroupState closed = stack_.back();
    stack_.pop_back();
    const Dest outer = stack_.back().dest;
    switch (closed.dest) {
    case Dest::Picture:
        // A picture is finished when its outermost picture group closes.
        if (outer != Dest::Picture)
            finishPicture();
        break;
    case Dest::StyleEntry:
        if (outer == Dest::StyleSheet) {
            StyleDef def{closed.chr, closed.para, closed.charStyle};
            // Character styles go under negative keys so they never collide with paragraph styles:
            // \cs3 is key -4, \s3 is key 3.
            const int key = closed.charStyle ? -1 - closed.styleNo : closed.styleNo;
            styles_[key] = def;
        }
        break;
    case Dest::LevelText:
        break;
    case Dest::ListLevel:
        // At most nine levels are kept for a list.
        if (outer == Dest::List && currentList_.levels.size() < 9)
            currentList_.levels.push_back(currentLevel_);
        break;
    case Dest::List:
        if (outer == Dest::ListTable)
            listDefs_[currentListId_] = currentList_;
        break;
    case Dest::Override:
        if (outer == Dest::OverrideTable)
            overrides_[overrideLs_] = overrideList_;
        break;
    case Dest::FontTable:
        if (currentFont_ != INT32_MIN && fonts_[currentFont_].name.isEmpty()) {
            // An entry whose name lacked the closing semicolon.
            flushFontName();
            fonts_[currentFont_].name = fontName_.trimmed();
        }
        fontName_.clear();
        formatCache_.clear();
        break;
    case Dest::ColorTable:
        formatCache_.clear();
        break;
    default:
        break;
    }
}

void Reader::handleSymbol(char symbol) {
    // \\, \{ and \} are literal characters; ~, - and _ become no-break space, soft hyphen and
    // non-breaking hyphen. Other symbols do nothing here.
    switch (symbol) {
    case '\\':
    case '{':
    case '}': {
        flushBytes();
        const QChar c(static_cast<char16_t>(static_cast<unsigned char>(symbol)));
        appendText(QStringView(&c, 1));
        return;
    }
    case '~':
        flushBytes();
        appendChar(u'\u00A0');
        return;
    case '-':
        flushBytes();
        appendChar(u'\u00AD');
        return;
    case '_':
        flushBytes();
        appendChar(u'\u2011');
        return;
    case '\t':
        flushBytes();
        appendChar(u'\t');
        return;
    default:
        return;
    }
}

ReadResult Reader::run(std::string_view input, QTextCursor cursor, bool replacing) {
    emitter_ = std::make_unique<Emitter>(cursor, true, replacing,
                                         [this](const CharState& s) { return formatOf(s); });
    // The cell budget grows with the input's size, capped at kMaxTableCells.
    cellBudget_ = static_cast<int>(
        std::min<size_t>(input.size() / kInputBytesPerCell + 2000, kMaxTableCells));
    cellsToKeep_ = cellBudget_;
    stack_.reserve(64);
    // The root group state, at the bottom of the stack for the whole run.
    stack_.emplace_back();
    Tokenizer tokenizer(input);
    tokenizer_ = &tokenizer;
    bool pendingStar = false;
    for (Token t = tokenizer.next(); t.kind != Token::End; t = tokenizer.next()) {
        // The characters after \uN that stand in for it.
        if (skipBytes_ > 0) {
            if (t.kind == Token::Text) {
                const size_t skip =
                    std::min<size_t>(static_cast<size_t>(skipBytes_), t.text.size());
                skipBytes_ -= static_cast<int>(skip);
                t.text.remove_prefix(skip);
                if (t.text.empty())
                    continue;
            } else if (t.kind == Token::HexByte || t.kind == Token::ControlSymbol ||
                       (t.kind == Token::ControlWord && t.text != "u")) {
                --skipBytes_;
                if (t.kind == Token::ControlWord && t.text == "bin")
                    tokenizer.binary(t.param);
                continue;
            }
        }
        switch (t.kind) {
        case Token::GroupStart:
            pendingStar = false;
            pushGroup();
            break;
        case Token::GroupEnd:
            pendingStar = false;
            popGroup();
            break;
        case Token::ControlSymbol:
            // \* marks the group of the next control word as optional.
            if (t.symbol == '*') {
                pendingStar = true;
                break;
            }
            handleSymbol(t.symbol);
            break;
        case Token::ControlWord:
            if (t.text == "bin" && state().dest != Dest::Picture) {
                // Binary data is skipped wherever it is not a picture's, also in skipped groups.
                tokenizer.binary(t.param);
                break;
            }
            if (state().dest == Dest::Skip)
                break;
            // After \*, an unknown word puts the group in Skip, so its content is ignored up to
            // its closing brace.
            if (pendingStar) {
                pendingStar = false;
                if (!words().contains(t.text)) {
                    state().dest = Dest::Skip;
                    break;
                }
            }
            if (t.text != "u" && t.text != "par" && !bytes_.empty())
                flushBytes();
            handleWord(t);
            break;
        case Token::HexByte:
            // Picture hex goes to the picture data, and font-name hex is collected up to 1024
            // bytes. Colour-table or skipped hex is dropped.
            if (state().dest == Dest::Picture) {
                pictData_.append(t.symbol);
            } else if (state().dest == Dest::FontTable) {
                if (fontNameBytes_.size() < 1024)
                    fontNameBytes_.push_back(t.symbol);
            } else if (state().dest == Dest::ColorTable || state().dest == Dest::Skip) {
            } else {
                const int cp = codePage();
                // Body hex bytes join bytes_ like 8-bit text, and are flushed when the code page
                // changes.
                if (!bytes_.empty() && cp != bytesCodePage_)
                    flushBytes();
                bytesCodePage_ = cp;
                bytes_.push_back(t.symbol);
            }
            break;
        case Token::Text:
            switch (state().dest) {
            case Dest::Picture:
                pictureText(t.text);
                break;
            case Dest::FontTable:
                fontTableText(t.text);
                break;
            case Dest::ColorTable:
                colorTableText(t.text);
                break;
            case Dest::Text:
            case Dest::FieldInst:
            case Dest::LevelText:
                bodyText(t.text);
                break;
            default:
                break;
            }
            break;
        case Token::End:
            break;
        }
    }
    // Bytes still pending at the end are decoded, then the open paragraph is ended at the depth of
    // the open tables and those tables are closed.
    flushBytes();
    if (!para_.spans.empty() || !tables_.empty()) {
        if (!para_.spans.empty())
            endParagraph(tables_.empty() ? 0 : static_cast<int>(tables_.size()));
        closeTablesDeeperThan(0);
    }
    return result_;
}

} // namespace detail

ReadResult readRtf(QByteArrayView rtf, QTextDocument& document, StyleTable& table) {
    // Undo is switched off only for the read; its earlier setting comes back afterwards.
    document.clear();
    // A document read whole has nothing to undo; recording every insertion would only cost.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    detail::Reader reader(table, document);
    QTextCursor cursor(&document);
    // One edit block: the layout hears of the change once.
    cursor.beginEditBlock();
    ReadResult result =
        reader.run(std::string_view(rtf.data(), static_cast<size_t>(rtf.size())), cursor, true);
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
    // Page parameters read from the RTF are applied after the content.
    setDocumentParameters(document, result.parameters);
    return result;
}

ReadResult insertRtf(QByteArrayView rtf, QTextCursor& cursor, StyleTable& table) {
    // The document is not cleared and undo stays on, so a paste can be undone. Page parameters
    // read are returned but not applied.
    detail::Reader reader(table, *cursor.document());
    cursor.beginEditBlock();
    ReadResult result =
        reader.run(std::string_view(rtf.data(), static_cast<size_t>(rtf.size())), cursor, false);
    cursor.endEditBlock();
    return result;
}

} // namespace hl::rtf
