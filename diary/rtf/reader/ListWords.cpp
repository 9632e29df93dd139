// Lists: the list table, its overrides, old-style paragraph numbering (\pn) and a
// paragraph's place in a list.
#include "diary/rtf/reader/Reader.h"

namespace hl::rtf::detail {

namespace {

// Maps a numbering format to a Qt list style: 0 to 4 are the numbered kinds. Any other value is a
// bullet whose shape comes from the first recognised character of the level text. Circle
// characters give a circle and square characters a square; otherwise the result is a disc.
QTextListFormat::Style listStyleOf(int nfc, const QString& text) {
    switch (nfc) {
    case 0:
        return QTextListFormat::ListDecimal;
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    default:
        break;
    }
    // Bullets: the bullet character tells the shape.
    for (const QChar c : text) {
        if (c == QChar(u'o') || c == QChar(u'\u25E6') || c == QChar(u'\u25CB'))
            return QTextListFormat::ListCircle;
        if (c == QChar(u'\u25AA') || c == QChar(u'\u25A0') || c == QChar(u'\uF0A7') ||
            c == QChar(u'\u25FE'))
            return QTextListFormat::ListSquare;
    }
    return QTextListFormat::ListDisc;
}

} // namespace

// Gives the paragraph under way its list: the definition its override names, or its old-style
// numbering kind.
void Reader::applyList(const ParaState& p) {
    // Fills para_ from p. Old-style numbering uses its own kind and the key -1 - oldList, so
    // \pndec paragraphs share key -1 apart from \ls lists. Otherwise the \ls number is mapped
    // through overrides_ to a list definition, whose level supplies the kind and text. A missing
    // definition or an empty level list falls back to 23, a bullet.
    QTextListFormat lf;
    QString text;
    int nfc = p.oldList;
    int key = p.oldList >= 0 ? -1 - p.oldList : p.list;
    const auto o = overrides_.find(p.list);
    const int id = o != overrides_.end() ? o->second : p.list;
    const auto def = listDefs_.find(id);
    if (p.oldList < 0) {
        nfc = 23;
        if (def != listDefs_.end() && !def->second.levels.empty()) {
            const auto& levels = def->second.levels;
            // The level is clamped into the definition's levels, so an \ilvl past the last defined
            // level uses the last one.
            const LevelDef& level =
                levels[static_cast<size_t>(clamp(p.level, 0, static_cast<int>(levels.size()) - 1))];
            nfc = level.nfc;
            text = level.text;
        }
    }
    lf.setStyle(listStyleOf(nfc, text));
    // The indent is the level, clamped to 0..8, plus one.
    lf.setIndent(clamp(p.level, 0, 8) + 1);
    // Applies only to numbered kinds. The first character of the level text is dropped as its
    // length. Characters below 9 mark where level numbers go: the text before the first is the
    // prefix, and the text after the last, less a trailing ';', is the suffix. For example '(', a
    // placeholder 0, ')' gives "(" and ")".
    if (nfc >= 0 && nfc <= 4 && !text.isEmpty()) {
        // The level text: a length, then the number's place holders among literal text.
        const QString body = text.mid(1);
        qsizetype first = -1, last = -1;
        for (qsizetype i = 0; i < body.size(); ++i)
            if (body[i].unicode() < 9) {
                if (first < 0)
                    first = i;
                last = i;
            }
        if (first >= 0) {
            lf.setNumberPrefix(body.left(first));
            QString suffix = body.mid(last + 1);
            if (suffix.endsWith(QLatin1Char(';')))
                suffix.chop(1);
            lf.setNumberSuffix(suffix);
        }
    }
    // The result goes to para_, the paragraph under way, not back into p.
    para_.list = key;
    para_.level = clamp(p.level, 0, 8);
    para_.listFormat = lf;
}

std::vector<WordRow> Reader::listWords() {
    // Old-style numbering: its kind belongs to the paragraph outside the \pn group.
    static constexpr auto oldKind = [](Reader& r, const Token&, int kind) {
        if (r.state().dest == Dest::OldList && r.pnTarget_ >= 0 &&
            r.pnTarget_ < static_cast<int>(r.stack_.size()))
            r.stack_[static_cast<size_t>(r.pnTarget_)].para.oldList = kind;
    };
    return {
        {"listtable", Scope::Start,
         [](Reader& r, const Token&, int) { r.state().dest = Dest::ListTable; }},
        {"list", Scope::Start,
         [](Reader& r, const Token&, int) {
             // \list counts only inside \listtable; it starts a fresh definition with id 0.
             if (r.state().dest == Dest::ListTable) {
                 r.state().dest = Dest::List;
                 r.currentList_ = ListDef{};
                 r.currentListId_ = 0;
             }
         }},
        {"listlevel", Scope::Start,
         [](Reader& r, const Token&, int) {
             // A level is read only inside a \list; elsewhere the word is ignored.
             if (r.state().dest == Dest::List) {
                 r.state().dest = Dest::ListLevel;
                 r.currentLevel_ = LevelDef{};
             }
         }},
        {"leveltext", Scope::Start,
         [](Reader& r, const Token&, int) {
             // \leveltext outside a list level is skipped entirely.
             r.state().dest = r.state().dest == Dest::ListLevel ? Dest::LevelText : Dest::Skip;
         }},
        {"listoverridetable", Scope::Start,
         [](Reader& r, const Token&, int) { r.state().dest = Dest::OverrideTable; }},
        {"listoverride", Scope::Start,
         [](Reader& r, const Token&, int) {
             if (r.state().dest == Dest::OverrideTable) {
                 r.state().dest = Dest::Override;
                 r.overrideList_ = r.overrideLs_ = 0;
             }
         }},
        {"pn", Scope::Start,
         [](Reader& r, const Token&, int) {
             // \pn acts only from text. Since \pn opened its own group, stack size - 2 is the
             // enclosing group, whose paragraph becomes a bullet (23) until a kind word inside the
             // \pn group changes it.
             if (r.state().dest != Dest::Text)
                 return;
             r.state().dest = Dest::OldList;
             r.pnTarget_ = static_cast<int>(r.stack_.size()) - 2;
             if (r.pnTarget_ >= 0)
                 r.stack_[static_cast<size_t>(r.pnTarget_)].para.oldList = 23;
         }},

        {"listid", Scope::Lists,
         [](Reader& r, const Token& t, int) {
             // Inside \list this is the definition's id; inside an override it is the list the
             // override points at.
             if (r.state().dest == Dest::List)
                 r.currentListId_ = t.param;
             else if (r.state().dest == Dest::Override)
                 r.overrideList_ = t.param;
         }},
        {"levelnfc", Scope::Lists,
         [](Reader& r, const Token& t, int) {
             // \levelnfc and \levelnfcn set the same field.
             if (r.state().dest == Dest::ListLevel)
                 r.currentLevel_.nfc = t.param;
         }},
        {"levelnfcn", Scope::Lists,
         [](Reader& r, const Token& t, int) {
             if (r.state().dest == Dest::ListLevel)
                 r.currentLevel_.nfc = t.param;
         }},
        {"ls", Scope::Lists,
         [](Reader& r, const Token& t, int) {
             if (r.state().dest == Dest::Override)
                 r.overrideLs_ = t.param;
         }},
        {"pnlvlblt", Scope::Lists, oldKind, 23},
        {"pndec", Scope::Lists, oldKind, 0},
        {"pnucltr", Scope::Lists, oldKind, 3},
        {"pnlcltr", Scope::Lists, oldKind, 4},
        {"pnucrm", Scope::Lists, oldKind, 1},
        {"pnlcrm", Scope::Lists, oldKind, 2},

        {"ls", Scope::Body, [](Reader& r, const Token& t, int) { r.para().list = t.param; }},
        {"ilvl", Scope::Body,
         [](Reader& r, const Token& t, int) { r.para().level = clamp(t.param, 0, 8); }},
    };
}

} // namespace hl::rtf::detail
