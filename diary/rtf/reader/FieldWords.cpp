// Fields: the instruction is gathered; a hyperlink's result becomes a link, any other
// field's result plain text.
#include "diary/rtf/reader/Reader.h"

namespace hl::rtf::detail {

namespace {

// Parses the instruction of a field; answers the link target of a HYPERLINK field.
QString hyperlinkTarget(const QString& instruction) {
    const QString trimmed = instruction.trimmed();
    if (!trimmed.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return {};
    QString rest = trimmed.mid(9).trimmed();
    QString target;
    QString anchor;
    while (!rest.isEmpty()) {
        QString argument;
        bool local = false;
        if (rest.startsWith(QLatin1String("\\l"))) {
            local = true;
            rest = rest.mid(2).trimmed();
        } else if (rest.startsWith(QLatin1Char('\\'))) {
            // Another switch (\o "tip", \t frame, \m, \n): its argument is not the target.
            const qsizetype space = rest.indexOf(QLatin1Char(' '));
            rest = space < 0 ? QString() : rest.mid(space + 1).trimmed();
            if (rest.startsWith(QLatin1Char('"'))) {
                const qsizetype close = rest.indexOf(QLatin1Char('"'), 1);
                rest = close < 0 ? QString() : rest.mid(close + 1).trimmed();
            }
            continue;
        }
        if (rest.startsWith(QLatin1Char('"'))) {
            // A quoted argument; a backslash takes the next character as it is.
            qsizetype i = 1;
            for (; i < rest.size() && rest[i] != QLatin1Char('"'); ++i) {
                if (rest[i] == QLatin1Char('\\') && i + 1 < rest.size())
                    ++i;
                argument += rest[i];
            }
            rest = rest.mid(i + 1).trimmed();
        } else {
            const qsizetype space = rest.indexOf(QLatin1Char(' '));
            argument = space < 0 ? rest : rest.left(space);
            rest = space < 0 ? QString() : rest.mid(space + 1).trimmed();
        }
        if (local)
            anchor = argument;
        else if (target.isEmpty())
            target = argument;
    }
    if (!anchor.isEmpty())
        target += QLatin1Char('#') + anchor;
    return target;
}

} // namespace

std::vector<WordRow> Reader::fieldWords() {
    return {
        {"field", Scope::Start,
         [](Reader& r, const Token&, int) {
             if (r.fields_.size() < 100000) {
                 r.fields_.emplace_back();
                 r.chr().field = static_cast<int>(r.fields_.size()) - 1;
             }
         }},
        {"fldinst", Scope::Start,
         [](Reader& r, const Token&, int) { r.state().dest = Dest::FieldInst; }},
        {"fldrslt", Scope::Start,
         [](Reader& r, const Token&, int) {
             CharState& c = r.chr();
             if (c.field >= 0 && c.field < static_cast<int>(r.fields_.size())) {
                 Field& f = r.fields_[static_cast<size_t>(c.field)];
                 f.href = hyperlinkTarget(f.instruction);
                 if (f.href.isEmpty())
                     c.field = -1; // other fields show their result as plain text
             }
         }},
    };
}

} // namespace hl::rtf::detail
