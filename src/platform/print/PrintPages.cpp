#include "PrintPages.h"
#include "HtmlText.h"
#include "TextMetrics.h"

#include <QElapsedTimer>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Sizes of a browser, in CSS pixels (96 to the inch).
constexpr qreal kCssDpi = 96;
constexpr qreal kBodyMargin = 8;
// A cell's padding on paper: the style sheets ask 3 pixels, the tables
// none (cellpadding="0"); one keeps the text off the borders and leaves
// the width to the text, which a long list needs more.
constexpr qreal kPadding = 1;
constexpr qreal kBorder = 1;
const QColor kBlue(0x33, 0x66, 0x99);
// The type sizes a page can show: a size far outside them prints at the
// nearest, so a printout stays readable whatever is stored. A table's cells
// are held lower than headings: a wide list set larger only shrinks the
// page, headings with it.
constexpr qreal kSmallestPoints = 4;
constexpr qreal kLargestCellPoints = 18;
constexpr qreal kLargestPoints = 72;
// A field whose every text fits in this many digits (a date, a phone
// number, a postal code, an amount) is never wrapped.
constexpr qreal kShortField = 20;
// A longer text's words are never broken up to this many digits; a longer
// word is broken inside its cell rather than shrinking the page.
constexpr qreal kLongWord = 16;
// No cell weighs more than this many digits in sharing out the width.
constexpr qreal kHeavyCell = 400;
// The lines an average long text is given where the page must shrink.
constexpr qreal kAverageLines = 4;
// A long table's columns are judged from its first rows and as many more
// spread over the rest.
constexpr int kMeasuredRows = 1000;

using namespace html;

qreal pagePoints(const QString &css, qreal largest = kLargestPoints)
{
    const qreal v = points(css);
    return v > 0 ? std::clamp(v, kSmallestPoints, largest) : 0;
}

// What a page holds, told to whoever paints or lists it.
struct PageSink {
    std::function<void(int para, qsizetype start, qsizetype length, qreal y)> line;
    std::function<void(int table, const Cells &cells, int lines, int first, int count, qreal y)> row;
};

struct FontSpec {
    QString family;
    qreal points;
};

struct Para {
    QString text;
    FontSpec font;
};

struct Table {
    // Its rows: one run after the other.
    std::vector<std::shared_ptr<const DocumentRows>> runs;
    int rows = 0;
    int cols = 0;
    int head = -1;          // its first row with cells
    bool headerRow = false; // that row is all header cells
    Cells headCells;
    int headLines = 1;
    // Of each column, from the rows measured:
    std::vector<qreal> minWidth; // the widest word
    std::vector<qreal> maxWidth; // the widest line
    std::vector<qreal> headWord; // the widest word of its header cells
    std::vector<qreal> dataLine; // the widest line of its data cells
    std::vector<qreal> dataSum;  // all its data cells' text, on one line
    std::vector<char> words;     // a data cell reads as words
    int measured = 0;            // data rows measured
    std::vector<qreal> width;    // content width of each column, once laid out
};

struct Block {
    enum Kind { Text, Gap, Grid } kind;
    int index;   // paragraph or table
    qreal gapPt; // a gap's height in points
};
} // namespace

struct PrintPages::Impl {
    PrintDocument doc;
    std::vector<Para> paras;
    std::vector<Table> tables;
    std::vector<Block> blocks;
    qreal thPoints = 12, tdPoints = 12;
    qint64 totalRows = 0;

    std::unique_ptr<TextMetrics> td, th;
    std::vector<std::unique_ptr<TextMetrics>> paraMetrics;
    qreal dpi = 0;
    qreal s = 1;
    qreal pageWidth = 0;
    qreal pageHeight = 0; // in unshrunk pixels

    // Where a page starts: a block, and in it a table's row (or a
    // paragraph's line) and the row's first line on this page.
    struct Cursor {
        int block = 0;
        int row = 0;
        int line = 0;
    };
    std::vector<Cursor> starts; // of the pages laid out
    Cursor at;                  // where the next page starts
    bool done = false;
    qint64 rowsPlaced = 0;

    mutable QByteArray rowText;
    mutable Cells rowCells;

    qreal css(qreal px) const { return px * dpi / kCssDpi; }
    void read();
    void readText(const QByteArray &text, int &table, std::vector<FontSpec> &fonts, QString &para, FontSpec &paraFont);
    const Cells &cellsOf(const Table &t, int r) const;
    void measure(const QPaintDevice &device);
    qreal columnMin(const Table &t, size_t k) const;
    qreal tableMin(const Table &t) const;
    void setColumnWidths(Table &t, qreal width) const;
    int rowLines(const Table &t, const Cells &cells) const;
    qreal rowHeight(const Cells &cells, int lines) const
    {
        const TextMetrics &mt = !cells.empty() && cells.front().header ? *th : *td;
        return qreal(lines) * std::max(mt.lineHeight, td->lineHeight) + 2 * css(kPadding) + css(kBorder);
    }
    Cursor layOutPage(const Cursor &from, const PageSink *sink, bool *end);
    void paintRow(QPainter &p, const Table &t, const Cells &cells, int lines, int first, int count, qreal y) const;
};

// --- reading the document --------------------------------------------------

const Cells &PrintPages::Impl::cellsOf(const Table &t, int r) const
{
    if (r == t.head)
        return t.headCells;
    for (const auto &run : t.runs) {
        if (r < run->count()) {
            rowText.resize(0);
            run->write(r, rowText);
            readRow(rowText, rowCells);
            return rowCells;
        }
        r -= run->count();
    }
    rowCells.clear();
    return rowCells;
}

void PrintPages::Impl::readText(const QByteArray &text, int &table, std::vector<FontSpec> &fonts, QString &para,
                                FontSpec &paraFont)
{
    const QByteArrayView doc(text);
    const qsizetype n = doc.size();
    std::shared_ptr<TextRows> rows; // the rows of this text in the open table
    qsizetype rowStart = -1;
    auto endRow = [&](qsizetype end) {
        if (rowStart < 0)
            return;
        if (!rows) {
            rows = std::make_shared<TextRows>(text);
            tables[size_t(table)].runs.push_back(rows);
        }
        rows->add(rowStart, end);
        rowStart = -1;
    };
    auto endPara = [&] {
        const QString t = trimmedBlanks(para);
        if (!t.isEmpty()) {
            paras.push_back(Para{t, paraFont});
            blocks.push_back(Block{Block::Text, int(paras.size()) - 1, 0});
        }
        para.clear();
    };
    for (qsizetype i = 0; i < n;) {
        qsizetype j = doc.indexOf('<', i);
        if (j < 0)
            j = n;
        if (table < 0 && j > i) {
            if (para.isEmpty())
                paraFont = fonts.back();
            appendDecoded(para, doc.sliced(i, j - i));
        }
        if (j == n)
            break;
        if (doc.sliced(j).startsWith("<!--")) {
            const qsizetype end = doc.indexOf("-->", j + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        const Tag tag = tagAt(doc, j);
        i = tag.end;
        if (tag.empty()) {
            if (table < 0)
                para += QLatin1Char('<'); // "<" as text
            i = j + 1;
            continue;
        }
        if (tag.is("table")) {
            endRow(j);
            rows.reset();
            if (table < 0)
                endPara();
            table = -1;
            if (!tag.ending) {
                tables.emplace_back();
                table = int(tables.size()) - 1;
                blocks.push_back(Block{Block::Grid, table, 0});
            }
            continue;
        }
        if (table >= 0) {
            // A row runs from its "<tr>" (or its first cell) to its end.
            if (tag.is("tr")) {
                endRow(tag.ending ? tag.end : j);
                if (!tag.ending)
                    rowStart = j;
            } else if ((tag.is("td") || tag.is("th")) && rowStart < 0 && !tag.ending) {
                rowStart = j;
            }
            continue;
        }
        if (tag.is("style") && !tag.ending) {
            qsizetype end = doc.indexOf("</", i);
            while (end >= 0 && !tagAt(doc, end).is("style"))
                end = doc.indexOf("</", end + 2);
            if (end < 0)
                end = n;
            const QString sheet = QString::fromUtf8(doc.sliced(i, end - i));
            static const QRegularExpression rule(QStringLiteral("(^|[\\s}])(th|td)\\s*\\{([^}]*)\\}"));
            for (auto it = rule.globalMatch(sheet); it.hasNext();) {
                const auto m = it.next();
                const qreal v = pagePoints(cssValue(m.capturedView(3), QLatin1StringView("font-size")), kLargestCellPoints);
                if (v > 0)
                    (m.capturedView(2) == u"th" ? thPoints : tdPoints) = v;
            }
            i = end;
            continue;
        }
        if (tag.is("font")) {
            if (!tag.ending) {
                FontSpec f = fonts.back();
                const QString style = attribute(QString::fromUtf8(doc.sliced(j, tag.end - j)), QLatin1StringView("style"));
                const QString family = cssValue(style, QLatin1StringView("font-family"));
                if (!family.isEmpty())
                    f.family = family;
                if (const qreal pt = pagePoints(cssValue(style, QLatin1StringView("font-size"))); pt > 0)
                    f.points = pt;
                fonts.push_back(f);
            } else if (fonts.size() > 1) {
                fonts.pop_back();
            }
        } else if (tag.is("p")) {
            // A stray end tag is an empty paragraph, as a browser reads it.
            endPara();
            if (!blocks.empty() && blocks.back().kind == Block::Gap)
                blocks.back().gapPt = std::max(blocks.back().gapPt, fonts.back().points);
            else
                blocks.push_back(Block{Block::Gap, -1, fonts.back().points});
        } else if (tag.is("br")) {
            endPara();
        }
    }
    endRow(n);
}

void PrintPages::Impl::read()
{
    std::vector<FontSpec> fonts{{QStringLiteral("Times New Roman"), 12}};
    QString para;
    FontSpec paraFont = fonts.back();
    int table = -1;
    for (const DocumentPart &part : doc) {
        if (!part.rows) {
            readText(part.text, table, fonts, para, paraFont);
            continue;
        }
        if (table < 0) {
            tables.emplace_back();
            blocks.push_back(Block{Block::Grid, int(tables.size()) - 1, 0});
        }
        tables[size_t(table < 0 ? int(tables.size()) - 1 : table)].runs.push_back(part.rows);
    }
    if (!para.trimmed().isEmpty()) {
        paras.push_back(Para{trimmedBlanks(para), paraFont});
        blocks.push_back(Block{Block::Text, int(paras.size()) - 1, 0});
    }
    // Tables without a row with cells take no room.
    for (Table &t : tables) {
        for (const auto &run : t.runs)
            t.rows += run->count();
        for (int r = 0; r < t.rows && t.head < 0; ++r) {
            if (!cellsOf(t, r).empty()) {
                t.headCells = rowCells;
                t.head = r;
            }
        }
        t.headerRow = t.head >= 0;
        for (const Cell &c : t.headCells)
            t.headerRow = t.headerRow && c.header;
        totalRows += t.rows;
    }
    std::erase_if(blocks, [&](const Block &b) { return b.kind == Block::Grid && tables[size_t(b.index)].head < 0; });
    while (!blocks.empty() && blocks.back().kind == Block::Gap)
        blocks.pop_back();
}

PrintPages::PrintPages(PrintDocument document) : d(std::make_unique<Impl>())
{
    d->doc = std::move(document);
    d->read();
}

PrintPages::PrintPages(const QByteArray &html) : PrintPages(PrintDocument{DocumentPart{html, nullptr}})
{
}

PrintPages::PrintPages(const QString &html) : PrintPages(html.toUtf8())
{
}

PrintPages::~PrintPages() = default;

// --- measuring ------------------------------------------------------------

void PrintPages::Impl::measure(const QPaintDevice &device)
{
    if (dpi == device.logicalDpiY())
        return;
    dpi = device.logicalDpiY();
    QFont tdFont(QStringLiteral("Arial"));
    tdFont.setPointSizeF(tdPoints);
    QFont thFont(QStringLiteral("Arial"));
    thFont.setPointSizeF(thPoints);
    thFont.setBold(true);
    td = std::make_unique<TextMetrics>(tdFont, device);
    th = std::make_unique<TextMetrics>(thFont, device);
    paraMetrics.clear();
    for (const Para &p : paras) {
        QFont f(p.font.family);
        f.setPointSizeF(p.font.points);
        paraMetrics.push_back(std::make_unique<TextMetrics>(f, device));
    }
    const qreal heavy = kHeavyCell * td->digit;
    for (Table &t : tables) {
        t.cols = 0;
        std::vector<int> sample;
        for (int r = t.head; r < t.rows && r < t.head + kMeasuredRows; ++r)
            sample.push_back(r);
        const int rest = t.rows - (t.head + kMeasuredRows);
        for (int i = 0; rest > 0 && i < kMeasuredRows; ++i)
            sample.push_back(t.head + kMeasuredRows + int(qint64(rest) * i / kMeasuredRows));
        sample.erase(std::unique(sample.begin(), sample.end()), sample.end());
        for (int r : sample) {
            const Cells &cells = cellsOf(t, r);
            const size_t n = cells.size();
            if (n > size_t(t.cols)) {
                t.cols = int(n);
                for (auto *v : {&t.minWidth, &t.maxWidth, &t.headWord, &t.dataLine, &t.dataSum})
                    v->resize(n, 0);
                t.words.resize(n, 0);
            }
            bool data = false;
            for (size_t k = 0; k < n; ++k) {
                const Cell &c = cells[k];
                qreal word = 0, line = 0, all = 0;
                bool words = false;
                (c.header ? *th : *td).measure(c.text, &word, &line, &all, &words);
                t.minWidth[k] = std::max(t.minWidth[k], word);
                t.maxWidth[k] = std::max(t.maxWidth[k], line);
                if (c.header) {
                    t.headWord[k] = std::max(t.headWord[k], word);
                } else {
                    data = true;
                    t.dataLine[k] = std::max(t.dataLine[k], line);
                    t.words[k] = t.words[k] || words;
                    // One huge text does not take the width from every other row.
                    t.dataSum[k] += std::min(all, heavy);
                }
            }
            t.measured += data ? 1 : 0;
        }
    }
}

qreal PrintPages::Impl::columnMin(const Table &t, size_t k) const
{
    if (t.dataLine[k] <= kShortField * td->digit && !t.words[k])
        return std::max(t.dataLine[k], t.headWord[k]);
    return std::max(t.headWord[k], std::min(t.minWidth[k], kLongWord * td->digit));
}

qreal PrintPages::Impl::tableMin(const Table &t) const
{
    qreal w = css(kBorder);
    for (size_t k = 0; k < size_t(t.cols); ++k)
        w += columnMin(t, k) + 2 * css(kPadding) + css(kBorder);
    return w;
}

// Columns for a person reading paper: each at its widest line when all fit;
// else short fields on one line, and the width left shared out among the
// columns in proportion to how much text they hold, none beyond its widest
// line, so the notes get the most.
void PrintPages::Impl::setColumnWidths(Table &t, qreal width) const
{
    const size_t n = size_t(t.cols);
    qreal extra = css(kBorder);
    qreal sumMax = 0;
    for (size_t k = 0; k < n; ++k) {
        extra += 2 * css(kPadding) + css(kBorder);
        sumMax += t.maxWidth[k];
    }
    if (sumMax + extra <= width) {
        t.width = t.maxWidth;
        return;
    }
    // Each column as wide as makes its average text as many lines as every
    // other's, within its narrowest and its widest line.
    const qreal rowsHere = std::max(1, t.measured);
    std::vector<qreal> min(n);
    for (size_t k = 0; k < n; ++k)
        min[k] = columnMin(t, k);
    auto widthAt = [&](size_t k, qreal lines) {
        return std::clamp(t.dataSum[k] / rowsHere / lines, min[k], std::max(min[k], t.maxWidth[k]));
    };
    auto total = [&](qreal lines) {
        qreal w = 0;
        for (size_t k = 0; k < n; ++k)
            w += widthAt(k, lines);
        return w;
    };
    const qreal room = width - extra;
    qreal few = 1e-3, many = 1e6; // lines: too wide, narrow enough
    if (total(many) > room) {
        t.width = min;
        return;
    }
    for (int i = 0; i < 60; ++i) {
        const qreal mid = std::sqrt(few * many);
        (total(mid) > room ? few : many) = mid;
    }
    t.width.assign(n, 0);
    for (size_t k = 0; k < n; ++k)
        t.width[k] = widthAt(k, many);
    // What the clamps leave over goes to the columns that can still grow.
    qreal left = room - total(many);
    for (size_t k = 0; k < n && left > 1e-6; ++k) {
        const qreal more = std::min(left, std::max<qreal>(0, t.maxWidth[k] - t.width[k]));
        t.width[k] += more;
        left -= more;
    }
}

qreal PrintPages::neededWidth(const QPaintDevice &device) const
{
    d->measure(device);
    qreal w = 0;
    for (const Table &t : d->tables)
        w = std::max(w, d->tableMin(t));
    return w + 2 * d->css(kBodyMargin);
}

void PrintPages::begin(const QPaintDevice &device, const QSizeF &pageSize)
{
    Impl &m = *d;
    m.measure(device);
    m.starts.clear();
    m.at = Impl::Cursor{};
    m.done = false;
    m.rowsPlaced = 0;
    m.pageWidth = pageSize.width();
    const qreal room = pageSize.width() - 2 * m.css(kBodyMargin);
    // A table that does not fit shrinks the page as far as gives its
    // longer texts about four lines for an average text, beside the short
    // fields on one line; ordinary words and the texts' weight are counted
    // up to a limit, so no one text shrinks the page further.
    qreal needed = 0;
    for (const Table &t : m.tables) {
        qreal w = m.tableMin(t);
        for (size_t k = 0; k < size_t(t.cols); ++k) {
            const qreal min = m.columnMin(t, k);
            if (min < t.dataLine[k])
                w += std::max<qreal>(0, t.dataSum[k] / std::max(1, t.measured) / kAverageLines - min);
        }
        needed = std::max(needed, w);
    }
    m.s = needed > room && needed > 0 ? room / needed : 1.0;
    m.pageHeight = pageSize.height() / m.s;
    for (Table &t : m.tables) {
        m.setColumnWidths(t, room / m.s);
        t.headLines = m.rowLines(t, t.headCells);
    }
}

// --- laying out -----------------------------------------------------------

int PrintPages::Impl::rowLines(const Table &t, const Cells &cells) const
{
    int lines = 1;
    for (size_t k = 0; k < cells.size() && k < size_t(t.cols); ++k) {
        const TextMetrics &mt = cells[k].header ? *th : *td;
        if (!mt.fits(cells[k].text, t.width[k]))
            lines = std::max(lines, mt.wrap(cells[k].text, t.width[k], [](qsizetype, qsizetype, qreal) {}));
    }
    return lines;
}

PrintPages::Impl::Cursor PrintPages::Impl::layOutPage(const Cursor &from, const PageSink *sink, bool *end)
{
    const qreal top = css(kBodyMargin);
    const qreal border = css(kBorder);
    const qreal height = pageHeight;
    Cursor c = from;
    qreal y = top;
    qreal gap = 0;
    bool empty = true; // nothing on the page but a header row repeated
    *end = false;
    for (; c.block < int(blocks.size()); ++c.block, c.row = c.line = 0) {
        const Block &b = blocks[size_t(c.block)];
        if (b.kind == Block::Gap) {
            gap = std::max(gap, b.gapPt * dpi / 72);
            continue;
        }
        if (b.kind == Block::Text) {
            const Para &p = paras[size_t(b.index)];
            const TextMetrics &mt = *paraMetrics[size_t(b.index)];
            bool full = false;
            int line = 0;
            mt.wrap(p.text, (pageWidth - 2 * top) / s, [&](qsizetype start, qsizetype length, qreal) {
                if (full || line++ < c.row)
                    return;
                if (!empty && y + gap + mt.lineHeight > height) {
                    full = true;
                    c.row = line - 1;
                    return;
                }
                if (!empty)
                    y += gap;
                gap = 0;
                if (sink)
                    sink->line(b.index, start, length, y);
                y += mt.lineHeight;
                empty = false;
            });
            if (full)
                return c;
            continue;
        }
        const Table &t = tables[size_t(b.index)];
        const qreal headH = rowHeight(t.headCells, t.headLines);
        const bool repeatHead = t.headerRow && headH + border < height / 2;
        if (c.row > t.head || c.line > 0) {
            // A table going on from the page before: its header row again.
            if (repeatHead && y == top) {
                if (sink)
                    sink->row(b.index, t.headCells, t.headLines, 0, t.headLines, y);
                y += headH;
            }
        } else {
            if (!empty)
                y += gap;
            c.row = std::max(c.row, t.head);
        }
        gap = 0;
        for (; c.row < t.rows; ++c.row, c.line = 0) {
            const Cells &cells = cellsOf(t, c.row);
            if (cells.empty())
                continue; // a row without cells takes no room
            const int lines = c.row == t.head ? t.headLines : rowLines(t, cells);
            if (y + rowHeight(cells, lines - c.line) + border > height) {
                // A row that fits a new page goes there whole; a taller one
                // starts here and goes on over the next pages.
                const qreal fresh = height - top - border - (repeatHead ? headH : 0);
                if (!empty && c.line == 0 && rowHeight(cells, lines) <= fresh)
                    return c;
                int count = 0;
                while (c.line + count < lines && y + rowHeight(cells, count + 1) + border <= height)
                    ++count;
                if (count == 0 && !empty)
                    return c;
                count = std::max(count, 1);
                if (sink)
                    sink->row(b.index, cells, lines, c.line, count, y);
                c.line += count;
                if (c.line < lines)
                    return c;
                y += rowHeight(cells, count);
                empty = false;
                ++rowsPlaced;
                continue;
            }
            if (sink)
                sink->row(b.index, cells, lines, c.line, lines - c.line, y);
            y += rowHeight(cells, lines - c.line);
            empty = false;
            ++rowsPlaced;
        }
        y += border;
    }
    *end = true;
    return c;
}

bool PrintPages::layoutPages(int pages, const Progress &progress)
{
    QElapsedTimer clock;
    clock.start();
    Impl &m = *d;
    while (!m.done && int(m.starts.size()) < pages) {
        m.starts.push_back(m.at);
        m.at = m.layOutPage(m.at, nullptr, &m.done);
        if (progress && clock.elapsed() > 30) {
            clock.restart();
            // Toward the page asked for, or the end when that comes first.
            if (!progress(std::max(laidOut(), double(m.starts.size()) / pages)))
                return false;
        }
    }
    return true;
}

bool PrintPages::layoutFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!d->done && clock.elapsed() < milliseconds)
        layoutPages(pageCount() + 1);
    return d->done;
}

bool PrintPages::layout(const QPaintDevice &device, const QSizeF &pageSize, const Progress &progress)
{
    begin(device, pageSize);
    return layoutPages(std::numeric_limits<int>::max(), progress);
}

bool PrintPages::complete() const
{
    return d->done;
}

double PrintPages::laidOut() const
{
    if (d->done)
        return 1;
    return std::min(0.999, double(d->rowsPlaced) / double(std::max<qint64>(1, d->totalRows)));
}

int PrintPages::pageCount() const
{
    return int(d->starts.size());
}

qreal PrintPages::scale() const
{
    return d->s;
}

// --- painting ---------------------------------------------------------------

void PrintPages::Impl::paintRow(QPainter &p, const Table &t, const Cells &cells, int lines, int first, int count,
                                qreal y) const
{
    const qreal pad = css(kPadding), border = css(kBorder);
    const size_t n = std::min(cells.size(), size_t(t.cols));
    std::vector<qreal> x{css(kBodyMargin)};
    for (size_t k = 0; k < n; ++k)
        x.push_back(x.back() + border + 2 * pad + t.width[k]);
    const qreal h = rowHeight(cells, count);
    const qreal ls = std::max((cells.front().header ? th : td)->lineHeight, td->lineHeight);
    for (size_t k = 0; k < n; ++k) {
        const Cell &c = cells[k];
        if (c.header)
            p.fillRect(QRectF(x[k], y, x[k + 1] - x[k] + border, h), kBlue);
        if (c.text.isEmpty())
            continue;
        const TextMetrics &mt = c.header ? *th : *td;
        p.setFont(mt.font);
        p.setPen(c.header ? QColor(Qt::white) : QColor(Qt::black));
        const qreal cw = t.width[k];
        const qreal left = x[k] + border + pad;
        const qreal baseline = y + border + pad + mt.ascent;
        // A text shorter than its row sits in the middle of it, where the
        // row is whole on this page.
        int line = 0;
        const int total = mt.fits(c.text, cw) ? 1 : mt.wrap(c.text, cw, [](qsizetype, qsizetype, qreal) {});
        const qreal dy = count == lines ? qreal(lines - total) * ls / 2 : 0;
        auto draw = [&](qsizetype start, qsizetype length, qreal w) {
            const int here = line++ - first;
            if (here >= 0 && here < count)
                p.drawText(QPointF(left + (c.header ? std::max<qreal>(0, (cw - w) / 2) : 0), baseline + dy + here * ls),
                           c.text.mid(start, length));
        };
        if (total == 1)
            draw(0, c.text.size(), mt.width(c.text));
        else
            mt.wrap(c.text, cw, draw);
    }
    // The collapsed borders: the row's edges, which the next row's top
    // edge covers again.
    p.setPen(QPen(kBlue, border, Qt::SolidLine, Qt::FlatCap));
    const qreal half = border / 2;
    p.drawLine(QPointF(x[0], y + half), QPointF(x[n] + border, y + half));
    p.drawLine(QPointF(x[0], y + h + half), QPointF(x[n] + border, y + h + half));
    for (qreal xx : x)
        p.drawLine(QPointF(xx + half, y), QPointF(xx + half, y + h + border));
}

void PrintPages::paintPage(QPainter &p, int page) const
{
    Impl &m = *d;
    if (page < 0 || page >= pageCount())
        return;
    p.save();
    p.scale(m.s, m.s);
    PageSink sink;
    sink.line = [&](int para, qsizetype start, qsizetype length, qreal y) {
        const TextMetrics &mt = *m.paraMetrics[size_t(para)];
        p.setFont(mt.font);
        p.setPen(Qt::black);
        p.drawText(QPointF(m.css(kBodyMargin), y + mt.ascent), m.paras[size_t(para)].text.mid(start, length));
    };
    sink.row = [&](int table, const Cells &cells, int lines, int first, int count, qreal y) {
        m.paintRow(p, m.tables[size_t(table)], cells, lines, first, count, y);
    };
    const qint64 placed = m.rowsPlaced;
    bool end = false;
    m.layOutPage(m.starts[size_t(page)], &sink, &end);
    m.rowsPlaced = placed;
    p.restore();
}

bool PrintPages::paint(QPainter &painter, QPagedPaintDevice &device, const Progress &progress) const
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0)
            device.newPage();
        paintPage(painter, i);
        if (progress && clock.elapsed() > 30) {
            clock.restart();
            if (!progress(double(i + 1) / double(pageCount())))
                return false;
        }
    }
    return true;
}

// --- what the layout made ---------------------------------------------------

std::vector<PrintPages::Line> PrintPages::lines() const
{
    Impl &m = *d;
    std::vector<Line> out;
    int page = 0;
    PageSink sink;
    sink.line = [&](int para, qsizetype start, qsizetype length, qreal y) {
        out.push_back(Line{page, y * m.s, m.paras[size_t(para)].text.mid(start, length), false});
    };
    sink.row = [&](int table, const Cells &cells, int, int, int count, qreal y) {
        QStringList texts;
        for (const Cell &c : cells)
            texts << c.text;
        out.push_back(Line{page, y * m.s, texts.join(QStringLiteral(" | ")), cells.front().header, table, count});
    };
    const qint64 placed = m.rowsPlaced;
    for (; page < pageCount(); ++page) {
        bool end = false;
        m.layOutPage(m.starts[size_t(page)], &sink, &end);
    }
    m.rowsPlaced = placed;
    return out;
}

std::vector<qreal> PrintPages::columnWidths(int table) const
{
    std::vector<qreal> out;
    if (table < 0 || size_t(table) >= d->tables.size())
        return out;
    for (qreal w : d->tables[size_t(table)].width)
        out.push_back(w * d->s);
    return out;
}
