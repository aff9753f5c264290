#pragma once
#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QStringView>
#include <algorithm>
#include <vector>

// Advances of a font on the layout's device: the characters up to Armenian
// one by one from a table, any other word shaped whole. A cell's text may
// hold line breaks ("\n", from "<br>"); other texts never do.
struct TextMetrics {
    QFont font;
    QFontMetricsF fm;
    static constexpr char16_t kSimple = 0x530;
    mutable std::vector<qreal> advance = std::vector<qreal>(kSimple, -1);
    qreal space = 0;
    qreal digit = 0;
    // A line's height and its baseline below the line's top: a browser's
    // "normal" line height for the fonts the documents name, 1.15 of the
    // type's size, even where the font that stands in for them is taller.
    qreal lineHeight = 0;
    qreal ascent = 0;

    TextMetrics(const QFont &f, const QPaintDevice &device) : font(f), fm(f, const_cast<QPaintDevice *>(&device))
    {
        space = fm.horizontalAdvance(QLatin1Char(' '));
        digit = fm.horizontalAdvance(QLatin1Char('0'));
        const qreal em = f.pointSizeF() * device.logicalDpiY() / 72;
        lineHeight = fm.lineSpacing() > 0 ? std::min(fm.lineSpacing(), 1.15 * em) : 1.15 * em;
        ascent = fm.lineSpacing() > 0 ? lineHeight * fm.ascent() / fm.lineSpacing() : em;
    }

    // The width of a text on one line: words with marks or letters beyond
    // the table shaped whole, as the lines are made of words.
    qreal width(QStringView s) const
    {
        qreal w = 0;
        qsizetype start = 0;
        for (qsizetype i = 0; i <= s.size(); ++i) {
            if (i < s.size() && s.at(i) != QLatin1Char(' '))
                continue;
            if (start > 0)
                w += space;
            w += wordWidth(s.mid(start, i - start));
            start = i + 1;
        }
        return w;
    }
    static bool isSimple(char16_t u) { return u < kSimple && !(u >= 0x300 && u < 0x370) && !(u >= 0x483 && u < 0x48A); }
    qreal advanceOf(QChar c) const
    {
        qreal &a = advance[c.unicode()];
        if (a < 0)
            a = fm.horizontalAdvance(c);
        return a;
    }
    qreal wordWidth(QStringView s) const
    {
        qreal sum = 0;
        for (QChar c : s) {
            if (!isSimple(c.unicode()))
                return fm.horizontalAdvance(s.toString());
            sum += advanceOf(c);
        }
        return sum;
    }

    // The widest word, the widest line and the width of all the text; and
    // whether it reads as words rather than as a value (a date, a phone
    // number, a code): more than two letters and a blank.
    void measure(QStringView s, qreal *widestWord, qreal *widestLine, qreal *all, bool *words) const
    {
        int letters = 0;
        bool blank = false;
        for (QChar c : s) {
            if (c.isLetter() && ++letters > 2 && blank)
                break;
            blank = blank || c.unicode() == ' ' || c.unicode() == '\n';
        }
        *words = letters > 2 && blank;
        qreal widest = 0, longest = 0, total = 0;
        qsizetype start = 0, lineStart = 0;
        for (qsizetype i = 0; i <= s.size(); ++i) {
            const bool end = i == s.size();
            if (end || s.at(i) == QLatin1Char(' ') || s.at(i) == QLatin1Char('\n')) {
                widest = std::max(widest, wordWidth(s.mid(start, i - start)));
                start = i + 1;
            }
            if (end || s.at(i) == QLatin1Char('\n')) {
                const qreal w = width(s.mid(lineStart, i - lineStart));
                longest = std::max(longest, w);
                total += w;
                lineStart = i + 1;
            }
        }
        *widestWord = widest;
        *widestLine = longest;
        *all = total;
    }

    // The width of the character at i with the marks that go with it, and
    // its length: a word is never broken inside a character.
    qreal charAt(QStringView s, qsizetype i, qsizetype *length) const
    {
        qsizetype j = i + 1;
        while (j < s.size()) {
            const QChar c = s.at(j);
            if (c.isLowSurrogate() || c.category() == QChar::Mark_NonSpacing
                || c.category() == QChar::Mark_SpacingCombining || c.category() == QChar::Mark_Enclosing
                || c.unicode() == 0x200D)
                ++j;
            else
                break;
        }
        *length = j - i;
        return j == i + 1 ? wordWidth(s.mid(i, 1)) : fm.horizontalAdvance(s.mid(i, j - i).toString());
    }

    // Lines of s within width w, broken at blanks and at its line breaks:
    // each (start, length, width) through f. A word wider than w alone is
    // broken where it reaches the edge, that word only. Returns the number
    // of lines.
    template <class F>
    int wrap(QStringView s, qreal w, F &&f) const
    {
        int lines = 0;
        qsizetype lineStart = 0, lineEnd = 0;
        qreal lineWidth = 0;
        bool empty = true;
        const qreal slack = w * 1e-6 + 1e-3;
        auto flush = [&] {
            f(lineStart, lineEnd - lineStart, lineWidth);
            ++lines;
            empty = true;
            lineWidth = 0;
        };
        for (qsizetype i = 0; i <= s.size();) {
            // The word and its width in one pass.
            qsizetype j = i;
            qreal ww = 0;
            bool simple = true;
            for (; j < s.size() && s.at(j) != QLatin1Char(' ') && s.at(j) != QLatin1Char('\n'); ++j) {
                if (simple && (simple = isSimple(s.at(j).unicode())))
                    ww += advanceOf(s.at(j));
            }
            if (!simple)
                ww = wordWidth(s.mid(i, j - i));
            if (!empty && lineWidth + space + ww <= w + slack) {
                lineEnd = j;
                lineWidth += space + ww;
            } else {
                if (!empty)
                    flush();
                lineStart = i;
                lineEnd = j;
                lineWidth = ww;
                empty = false;
                if (ww > w + slack) {
                    // Too wide for any line: broken where it reaches the edge.
                    qreal chunk = 0;
                    for (qsizetype k = i; k < j;) {
                        qsizetype n = 1;
                        const qreal a = charAt(s, k, &n);
                        if (k > lineStart && chunk + a > w + slack) {
                            lineEnd = k;
                            lineWidth = chunk;
                            flush();
                            empty = false;
                            lineStart = k;
                            chunk = 0;
                        }
                        chunk += a;
                        k += n;
                    }
                    lineEnd = j;
                    lineWidth = chunk;
                }
            }
            if (j < s.size() && s.at(j) == QLatin1Char('\n'))
                flush(); // an empty line between two breaks still counts
            i = j + 1;
        }
        if (empty)
            lineStart = lineEnd = s.size();
        f(lineStart, lineEnd - lineStart, empty ? 0 : lineWidth);
        return lines + 1;
    }

    // True when s goes on one line of width w as it is.
    bool fits(QStringView s, qreal w) const { return !s.contains(QLatin1Char('\n')) && width(s) <= w; }
};
