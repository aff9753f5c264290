#pragma once
#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

// Rows of a table that are written when someone reads them: a long list is
// printed from the list itself, not from a copy of it in the document.
class DocumentRows {
public:
    virtual ~DocumentRows() = default;
    virtual int count() const = 0;
    // Appends row r as document text ("<tr>...</tr>", UTF-8).
    virtual void write(int r, QByteArray &out) const = 0;
};

// A print document: pieces of text (UTF-8) and, between them, rows read
// when needed, in order.
struct DocumentPart {
    QByteArray text;
    std::shared_ptr<const DocumentRows> rows; // set for a part of rows
};
using PrintDocument = std::vector<DocumentPart>;

// The print documents of this program laid out on pages as a browser prints
// them: lines of text in the size of their font tag, each stray "</p>"
// ending its line with an empty paragraph, and tables of header ("th") and
// data ("td") cells in the style sheet's size (held between 4 and 18
// points, what a page can show), blue header cells, collapsed borders, a
// "<br>" in a cell a line break. Short fields (a date, a phone number) stay
// on one line, the width left goes to the columns with more text, and the
// page shrinks only when the short fields and ordinary words cannot fit it;
// the widths are judged from the first and a spread of the other rows.
// Rows that do not fit go on the next page under the table's header row
// again; a row taller than a page starts where it is and goes on over the
// next pages. Pages are laid out one after the other as they are needed,
// and only where each page starts is kept: a page is laid out again when it
// is painted, so memory does not grow with the document.
class PrintPages {
public:
    explicit PrintPages(PrintDocument document);
    explicit PrintPages(const QByteArray &html);
    explicit PrintPages(const QString &html);
    ~PrintPages();
    PrintPages(const PrintPages &) = delete;
    PrintPages &operator=(const PrintPages &) = delete;

    // Told how far the work is, from 0 to 1; false stops it.
    using Progress = std::function<bool(double)>;

    // The width the document needs on a device without shrinking, in that
    // device's pixels: the widest table at its narrowest, margins included.
    qreal neededWidth(const QPaintDevice &device) const;

    // Lays the whole document out on pages of pageSize pixels of the device
    // (its resolution sets the sizes). False when stopped.
    bool layout(const QPaintDevice &device, const QSizeF &pageSize, const Progress &progress = {});
    // The same in steps: begin() sizes the columns, layoutPages() lays out
    // until that many pages are complete and layoutFor() for that long; each
    // goes on where the last one ended.
    void begin(const QPaintDevice &device, const QSizeF &pageSize);
    bool layoutPages(int pages, const Progress &progress = {});
    bool layoutFor(int milliseconds); // true when the whole document is laid out
    bool complete() const;
    double laidOut() const; // how far the layout is, from 0 to 1
    int pageCount() const;  // the pages laid out so far
    // The factor the document was shrunk by to fit the page width (1: none).
    qreal scale() const;

    // Paints page i (already laid out) with its top left corner at the
    // painter's origin.
    void paintPage(QPainter &painter, int page) const;
    // Paints every page onto a device already begun by the painter, a new
    // page before each but the first. False when stopped.
    bool paint(QPainter &painter, QPagedPaintDevice &device, const Progress &progress = {}) const;

    // What the layout made of the document, for whoever checks it.
    struct Line {
        int page;
        qreal y;           // top of the line or row, in the page's pixels
        QString text;      // a line of text, or a row's cells joined by " | "
        bool header;       // a row of header cells
        int table = -1;    // the row's table, -1 for a line of text
        int lineCount = 1; // the row's lines here
    };
    std::vector<Line> lines() const;
    // Content width of each column of table t, in the page's pixels.
    std::vector<qreal> columnWidths(int table) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
