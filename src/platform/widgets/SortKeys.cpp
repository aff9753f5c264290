#include "SortKeys.h"

#include <QString>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {
// One UTF-16 unit as UTF-8 would write a code point of that value (a
// surrogate as three bytes), so that byte order is unit order.
char *putUnit(char *to, char16_t u)
{
    if (u < 0x80) {
        *to++ = char(u);
    } else if (u < 0x800) {
        *to++ = char(0xC0 | (u >> 6));
        *to++ = char(0x80 | (u & 0x3F));
    } else {
        *to++ = char(0xE0 | (u >> 12));
        *to++ = char(0x80 | ((u >> 6) & 0x3F));
        *to++ = char(0x80 | (u & 0x3F));
    }
    return to;
}

// The case fold of a code point, as its UTF-16 units.
char *putFolded(char *to, char32_t c)
{
    const char32_t folded = QChar::toCaseFolded(c);
    if (!QChar::requiresSurrogates(folded))
        return putUnit(to, char16_t(folded));
    to = putUnit(to, QChar::highSurrogate(folded));
    return putUnit(to, QChar::lowSurrogate(folded));
}

// The next code point of plain UTF-8 at p (its lead byte not ASCII), p moved
// past it; 0 where the bytes are anything else (cut short, too long, a
// surrogate, a byte order mark or a noncharacter), which only QString's own
// reading answers for.
char32_t nextPoint(const uchar *&p, const uchar *end)
{
    const uchar b = *p;
    const int more = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
    if (more == 0 || end - p <= more)
        return 0;
    char32_t c = b & (0x7F >> (more + 1));
    for (int i = 1; i <= more; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    const char32_t least = more == 1 ? 0x80 : more == 2 ? 0x800 : 0x10000;
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFEFF || c == 0xFFFE || c == 0xFFFF)
        return 0;
    p += more + 1;
    return c;
}

// A text's key appended to keys.
void appendTextKey(std::string &keys, QByteArrayView utf8)
{
    const size_t start = keys.size();
    // A character's fold takes at most twice its UTF-8 bytes.
    keys.resize(start + 2 * size_t(utf8.size()));
    char *to = keys.data() + start;
    const uchar *p = reinterpret_cast<const uchar *>(utf8.data());
    const uchar *const end = p + utf8.size();
    while (p < end) {
        // Eight bytes of ASCII at a time, capitals made small: a byte from
        // 'A' to 'Z' is one that reaches 0x80 when 0x3F is added to it and
        // not when 0x25 is (no sum carries into the next byte).
        constexpr quint64 kHigh = 0x8080808080808080ULL;
        quint64 w = 0;
        if (end - p >= 8)
            std::memcpy(&w, p, 8);
        if (end - p >= 8 && !(w & kHigh)) {
            const quint64 capitals = (w + 0x3F3F3F3F3F3F3F3FULL) & ~(w + 0x2525252525252525ULL) & kHigh;
            w |= capitals >> 2;
            std::memcpy(to, &w, 8);
            p += 8;
            to += 8;
            continue;
        }
        if (*p < 0x80) {
            const uchar b = *p++;
            *to++ = char(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
            continue;
        }
        const char32_t c = nextPoint(p, end);
        if (c == 0)
            break;
        to = putFolded(to, c);
    }
    if (p < end) {
        // Read as QString reads it, as the cell shows.
        const QString text = QString::fromUtf8(utf8);
        const char16_t *u = reinterpret_cast<const char16_t *>(text.utf16());
        const qsizetype n = text.size();
        keys.resize(start + 3 * size_t(n));
        to = keys.data() + start;
        for (qsizetype i = 0; i < n; ++i) {
            char32_t c = u[i];
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
                c = QChar::surrogateToUcs4(u[i], u[i + 1]);
                ++i;
            }
            to = putFolded(to, c);
        }
    }
    keys.resize(size_t(to - keys.data()));
}

} // namespace

void TextKeys::add(quint32 row, QByteArrayView cell)
{
    m_fold.clear();
    appendTextKey(m_fold, cell);
    std::string_view key = cell.isEmpty() ? std::string_view() : std::string_view(cell.data(), size_t(cell.size()));
    if (m_fold != key) {
        m_folded.push_back(m_fold);
        key = m_folded.back();
    }
    Entry e{{}, key.data(), quint32(key.size()), row};
    char first[sizeof e.head] = {};
    if (!key.empty())
        std::memcpy(first, key.data(), std::min(sizeof first, key.size()));
    for (size_t i = 0; i < std::size(e.head); ++i)
        e.head[i] = qFromBigEndian<quint64>(first + 8 * i);
    entries.push_back(e);
}
