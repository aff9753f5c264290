/*
 * Lays out a form window as a grid of labelled field rows, with a stretch and then a right-aligned
 * button row below it. Each add method fills the row at m_row and then advances it, so rows appear
 * in call order. Single fields span grid columns 1 to 4, which lets range fit a heading and two
 * labelled bounds into one row. comboText joins a record's fields, from the second one on, into
 * one line of text.
 */
#include "WindowLayout.h"
#include "Controls.h"
#include "SqliteComponent.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

FieldRows::FieldRows(QWidget *window) : m_window(window)
{
    auto *outer = new QVBoxLayout(window);
    outer->setContentsMargins(14, 14, 14, 14);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(10);
    m_grid->setVerticalSpacing(6);
    // Only column 1 stretches, so field widgets widen with the window while the label column keeps
    // its natural width.
    m_grid->setColumnStretch(1, 1);
    outer->addLayout(m_grid);
    // This stretch keeps the rows at the top and the buttons at the bottom.
    outer->addStretch();
    m_buttons = new QHBoxLayout;
    // A leading stretch pushes buttons added later to the right edge.
    m_buttons->addStretch();
    outer->addLayout(m_buttons);
}

QLabel *FieldRows::label(const QString &fieldName, const QString &caption)
{
    // The label name swaps the field name's first three characters for "lbl", e.g. "txtCognome"
    // gives "lblCognome".
    return makeLabel(m_window, QStringLiteral("lbl") + fieldName.mid(3), caption);
}

QLineEdit *FieldRows::text(const QString &name, const QString &caption)
{
    QLabel *l = label(name, caption);
    QLineEdit *t = makeTextBox(m_window, name);
    t->setMinimumWidth(320);
    m_grid->addWidget(l, m_row, 0);
    m_grid->addWidget(t, m_row, 1, 1, 4);
    ++m_row;
    return t;
}

DatePicker *FieldRows::date(const QString &name, const QString &caption)
{
    QLabel *l = label(name, caption);
    auto *d = new DatePicker(m_window, name);
    d->setMaximumWidth(260);
    m_grid->addWidget(l, m_row, 0);
    m_grid->addWidget(d, m_row, 1, 1, 4, Qt::AlignLeft);
    ++m_row;
    return d;
}

QComboBox *FieldRows::combo(const QString &name, const QString &caption)
{
    QLabel *l = label(name, caption);
    QComboBox *c = makeComboBox(m_window, name);
    c->setMinimumWidth(320);
    m_grid->addWidget(l, m_row, 0);
    m_grid->addWidget(c, m_row, 1, 1, 4);
    ++m_row;
    return c;
}

QCheckBox *FieldRows::check(const QString &name, const QString &caption)
{
    QCheckBox *c = makeCheckBox(m_window, name, caption);
    // A check box carries its own caption, so column 0 stays empty in this row.
    m_grid->addWidget(c, m_row, 1, 1, 4);
    ++m_row;
    return c;
}

void FieldRows::range(const QString &fromName, const QString &toName, const QString &caption, QLineEdit **from,
                      QLineEdit **to)
{
    // The heading label names the field; "da" and "a" caption the two bounds.
    QLabel *heading = makeLabel(m_window, QStringLiteral("lbl") + fromName.mid(3, fromName.size() - 5), caption);
    // The bound labels get names derived from each bound, so the two do not clash; doEnglish later
    // turns "da" and "a" into "min" and "to".
    QLabel *lFrom = label(fromName, QStringLiteral("da"));
    QLabel *lTo = label(toName, QStringLiteral("a"));
    *from = makeTextBox(m_window, fromName);
    *to = makeTextBox(m_window, toName);
    (*from)->setPlaceholderText(dateHint());
    (*to)->setPlaceholderText(dateHint());
    // The heading is named from fromName without its first three and last two characters, e.g.
    // "txtDataDa" gives "lblData"; the bounds take columns 2 and 4.
    m_grid->addWidget(heading, m_row, 0);
    m_grid->addWidget(lFrom, m_row, 1, Qt::AlignRight);
    m_grid->addWidget(*from, m_row, 2);
    m_grid->addWidget(lTo, m_row, 3, Qt::AlignRight);
    m_grid->addWidget(*to, m_row, 4);
    ++m_row;
}

// Field 0 is skipped and the rest are joined with single spaces, e.g. fields (7, "Rossi", "Mario")
// give "Rossi Mario".
QString comboText(const Recordset &rs)
{
    QString text = rs.text(1);
    for (int i = 2; i < rs.fieldCount(); ++i)
        text += QLatin1Char(' ') + rs.text(i);
    return text;
}
