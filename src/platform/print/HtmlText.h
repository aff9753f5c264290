#pragma once
#include "PrintPages.h"

#include <QByteArray>
#include <QString>
#include <vector>

// Reading the HTML the print routines write, as a browser reads it.
namespace html {

// A tag at i ("<name ...>" or "</name>"): its name, whether it ends
// something, and where it ends. Not a tag when the name is empty.
struct Tag {
    char name[8] = {}; // in lower case
    int length = 0;
    bool other = false; // a name longer than any the documents use
    bool ending = false;
    qsizetype end = 0;
    bool empty() const { return length == 0; }
    bool is(const char *n) const { return !other && qstrcmp(name, n) == 0; }
};

Tag tagAt(QByteArrayView doc, qsizetype i);

// The value of a CSS property in a style text ("font-size: 22pt" -> "22pt").
QString cssValue(QStringView style, QLatin1StringView property);
// A size in points from a CSS length ("7pt", "12px"); 0 when unreadable.
qreal points(const QString &css);
// The value of a tag's attribute, quoted or not.
QString attribute(QStringView tag, QLatin1StringView name);
// Appends raw document text as a browser shows it: entities read, runs of
// blanks as one blank, none at the start.
void appendDecoded(QString &out, QByteArrayView rawUtf8);
// The text without its blanks and line breaks at the end.
QString trimmedBlanks(QString s);

struct Cell {
    QString text;
    bool header = false;
};
using Cells = std::vector<Cell>;

// The cells of one row's text: "<td>" and "<th>" start a cell, "<br>" in a
// cell breaks its line, any other tag is left out and its text read on.
void readRow(QByteArrayView row, Cells &out);

// The rows of a table that lie in the document's text, each where it lies.
class TextRows : public DocumentRows {
public:
    explicit TextRows(const QByteArray &text) : m_text(text) {}
    int count() const override { return int(m_spans.size()); }
    void write(int r, QByteArray &out) const override
    {
        out.append(QByteArrayView(m_text).sliced(m_spans[size_t(r)].first, m_spans[size_t(r)].second));
    }
    void add(qsizetype from, qsizetype to) { m_spans.emplace_back(from, to - from); }

private:
    QByteArray m_text;
    std::vector<std::pair<qsizetype, qsizetype>> m_spans;
};

} // namespace html
