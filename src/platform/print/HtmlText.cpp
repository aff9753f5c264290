/*
 * Reads the HTML that the print routines write, the way a browser shows it. tagAt reads tag names
 * from the raw UTF-8 bytes. cssValue, points and attribute pull values out of a tag's text.
 * appendDecoded turns the text between tags into displayed text. readRow ties these together: it
 * walks one table row with tagAt and passes the text between tags through appendDecoded into the
 * cell the last "<td>" or "<th>" opened. The caller's Cells vector is reused from row to row, so
 * its strings keep their allocated room.
 */
#include "HtmlText.h"

#include <QHash>
#include <QRegularExpression>
#include <optional>

namespace {
// Only these five count as blanks, so a no-break space (0xA0, from "&nbsp;") survives the
// collapsing of blanks.
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f';
}

// The character an entity stands for, or none.
std::optional<char32_t> entity(QStringView name)
{
    static const QHash<QString, char32_t> named{
        {QStringLiteral("lt"), U'<'},     {QStringLiteral("gt"), U'>'},     {QStringLiteral("amp"), U'&'},
        {QStringLiteral("quot"), U'"'},   {QStringLiteral("apos"), U'\''},  {QStringLiteral("nbsp"), 0xA0},
        {QStringLiteral("euro"), 0x20AC}, {QStringLiteral("egrave"), 0xE8}, {QStringLiteral("agrave"), 0xE0},
        {QStringLiteral("igrave"), 0xEC}, {QStringLiteral("ograve"), 0xF2}, {QStringLiteral("ugrave"), 0xF9},
        {QStringLiteral("eacute"), 0xE9},
    };
    // Numeric references: "&#233;" gives 233 and "&#x20AC;" gives 0x20AC. Zero, a value above
    // 0x10FFFF or unreadable digits give none, and the "&" then stays as text.
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint v = name.size() > 1 && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X'))
            ? name.mid(2).toUInt(&ok, 16)
            : name.mid(1).toUInt(&ok, 10);
        if (ok && v > 0 && v <= 0x10FFFF)
            return char32_t(v);
        return std::nullopt;
    }
    const auto it = named.constFind(name.toString());
    if (it == named.cend())
        return std::nullopt;
    return *it;
}

} // namespace

namespace html {

Tag tagAt(QByteArrayView doc, qsizetype i)
{
    Tag t;
    // i is at "<". For "</td>" ending is true and the name is read from i + 2.
    t.ending = i + 1 < doc.size() && doc.at(i + 1) == '/';
    const qsizetype at = i + (t.ending ? 2 : 1);
    const qsizetype close = doc.indexOf('>', at);
    // Without a ">" the tag runs to the end of the document.
    t.end = close < 0 ? doc.size() : close + 1;
    for (qsizetype k = at; k < doc.size(); ++k) {
        const char ch = doc.at(k);
        // Setting bit 0x20 folds ASCII capitals to lower case. The name stops at the first
        // character that is not a letter, digit or "!", so "<td class=x>" gives "td" and "<!--"
        // gives "!".
        const bool letter = (ch | 0x20) >= 'a' && (ch | 0x20) <= 'z';
        if (!(letter || (ch >= '0' && ch <= '9') || ch == '!'))
            break;
        // The name array holds seven characters and a terminator. An eighth character marks the
        // tag as other, and is() then matches nothing.
        if (t.length == int(sizeof t.name) - 1) {
            t.other = true; // longer than any name the documents use
            break;
        }
        t.name[t.length++] = letter ? char(ch | 0x20) : ch;
    }
    return t;
}

QString cssValue(QStringView style, QLatin1StringView property)
{
    // Only the first match, in any case, is read. The value ends at ";", "}" or a double quote, so
    // "font-size: 22pt; color: red" gives "22pt".
    const qsizetype at = style.indexOf(property, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    const qsizetype i = style.indexOf(QLatin1Char(':'), at);
    if (i < 0)
        return QString();
    qsizetype end = i + 1;
    while (end < style.size() && style.at(end) != QLatin1Char(';') && style.at(end) != QLatin1Char('}')
           && style.at(end) != QLatin1Char('"'))
        ++end;
    return style.mid(i + 1, end - i - 1).trimmed().toString();
}

qreal points(const QString &css)
{
    // "7pt" gives 7, a bare "7" counts as points, and "12px" gives 12 * 72 / 96 = 9. Units such as
    // "em", or a sign, give 0.
    static const QRegularExpression re(QStringLiteral("^([0-9]*\\.?[0-9]+)\\s*(pt|px)?$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(css);
    if (!m.hasMatch())
        return 0;
    qreal v = m.captured(1).toDouble();
    if (m.captured(2).compare(QLatin1String("px"), Qt::CaseInsensitive) == 0)
        v = v * 72 / 96;
    return v;
}

QString attribute(QStringView tag, QLatin1StringView name)
{
    const qsizetype at = tag.indexOf(name, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    // The name must be followed, after optional blanks, by "=". A quoted value with no closing
    // quote runs to the end of the tag.
    qsizetype i = at + name.size();
    while (i < tag.size() && tag.at(i).isSpace())
        ++i;
    if (i >= tag.size() || tag.at(i) != QLatin1Char('='))
        return QString();
    ++i;
    while (i < tag.size() && tag.at(i).isSpace())
        ++i;
    if (i < tag.size() && (tag.at(i) == QLatin1Char('"') || tag.at(i) == QLatin1Char('\''))) {
        const qsizetype end = tag.indexOf(tag.at(i), i + 1);
        return tag.mid(i + 1, end < 0 ? -1 : end - i - 1).toString();
    }
    qsizetype end = i;
    while (end < tag.size() && !tag.at(end).isSpace() && tag.at(end) != QLatin1Char('>'))
        ++end;
    return tag.mid(i, end - i).toString();
}

void appendDecoded(QString &out, QByteArrayView rawUtf8)
{
    const qsizetype start = out.size();
    // Output that is empty or ends in a blank drops leading blanks, so a run of blanks split over
    // two calls still shows as one.
    bool blank = start == 0 || out.back() == QLatin1Char(' ') || out.back() == QLatin1Char('\n');
    // Most text is shown as it is written: no entity, no run of blanks.
    bool plain = !(blank && rawUtf8.startsWith(' '));
    // Text is not plain when it has "&", a tab or line break, two spaces in a row, or a leading
    // space after a blank. For example, "a  b" takes the slow path.
    for (qsizetype i = 0; plain && i < rawUtf8.size(); ++i) {
        const char ch = rawUtf8[i];
        plain = ch != '&' && ch != '\t' && ch != '\n' && ch != '\r' && ch != '\f'
            && !(ch == ' ' && i > 0 && rawUtf8[i - 1] == ' ');
    }
    if (plain) {
        out += QString::fromUtf8(rawUtf8);
        return;
    }
    const QString raw = QString::fromUtf8(rawUtf8);
    // What is read is never longer than what is written.
    out.resize(start + raw.size());
    // Decoding writes in place. No entity decodes to more UTF-16 units than its own text, and
    // "&amp;" becomes one character.
    QChar *const first = out.data();
    QChar *o = first + start;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (isBlank(c)) {
            if (!blank)
                *o++ = QLatin1Char(' ');
            blank = true;
            continue;
        }
        blank = false;
        if (c == QLatin1Char('&')) {
            const qsizetype semi = raw.indexOf(QLatin1Char(';'), i + 1);
            // The entity name may have one to nine characters. An unknown name or a distant ";"
            // copies the "&" and reads on.
            if (semi > i + 1 && semi - i <= 10) {
                if (const auto ch = entity(QStringView(raw).mid(i + 1, semi - i - 1))) {
                    for (QChar u : QString::fromUcs4(&*ch, 1))
                        *o++ = u;
                    i = semi;
                    continue;
                }
            }
        }
        *o++ = c;
    }
    out.resize(o - first);
}

QString trimmedBlanks(QString s)
{
    while (s.endsWith(QLatin1Char(' ')) || s.endsWith(QLatin1Char('\n')))
        s.chop(1);
    return s;
}

void readRow(QByteArrayView row, Cells &out)
{
    // The cells' texts keep their room from row to row.
    size_t n = 0;
    QString *text = nullptr;
    // Closing a cell trims its trailing blanks and line breaks.
    auto closeCell = [&] {
        while (text && (text->endsWith(QLatin1Char(' ')) || text->endsWith(QLatin1Char('\n'))))
            text->chop(1);
        text = nullptr;
    };
    for (qsizetype i = 0; i < row.size();) {
        qsizetype j = row.indexOf('<', i);
        if (j < 0)
            j = row.size();
        if (text && j > i)
            appendDecoded(*text, row.sliced(i, j - i));
        if (j == row.size())
            break;
        const Tag tag = tagAt(row, j);
        // A "<" followed by no name character, as in "a < b", is kept as text.
        if (tag.empty()) {
            if (text)
                *text += QLatin1Char('<'); // "<" as text
            i = j + 1;
            continue;
        }
        i = tag.end;
        // Both "<tr>" and "</tr>" close the open cell, but only "<td>" and "<th>" open one. Text
        // outside a cell is dropped.
        if (tag.is("td") || tag.is("th") || tag.is("tr")) {
            closeCell();
            if (!tag.ending && !tag.is("tr")) {
                if (n == out.size())
                    out.emplace_back();
                out[n].header = tag.is("th");
                text = &out[n++].text;
                text->resize(0);
            }
        } else if (tag.is("br") && text) {
            // "<br>" outside a cell is ignored.
            while (text->endsWith(QLatin1Char(' ')))
                text->chop(1);
            *text += QLatin1Char('\n');
        }
    }
    closeCell();
    // This drops the cells left over from an earlier, longer row.
    out.resize(n);
}
} // namespace html
