#include "PrintPreview.h"
#include "Controls.h"
#include "FlexGrid.h"
#include "Form.h"
#include "Globals.h"
#include "Procedure.h"
#include "Settings.h"
#include "Translation.h"
#include "WebBrowser.h"

#include <QPointer>
#include <QVector>

namespace {
const QString kModule = QStringLiteral("basPrintPreview");
const QString kBigLine = QStringLiteral("<font style=\"font-family: arial ; font-size: 22pt;\">");
const QString kEndLine = QStringLiteral("</p>");

// The columns the printing list window asked to leave out: indexes 1 up to
// the first -1. A list that never ends is a fault of the caller, reported
// like an array read past its bound rather than read beyond the array.
QVector<int> skippedColumns()
{
    QVector<int> out;
    const QVector<short> &list = *gPrintSkipColumns;
    for (int i = 1;; ++i) {
        if (i > 100 || i >= list.size())
            raiseError(ErrNo::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
        if (list.at(i) == -1)
            return out;
        out << list.at(i);
    }
}

// The control's own Visible flag: a control hidden on purpose counts as
// hidden, one on a window that is not on screen yet does not.
bool isVisibleControl(const QWidget *w)
{
    return !w->isHidden();
}

// A field's caption cells: every control named "lbl" + the field's name
// without its three-letter prefix.
void writeLabelCells(const QList<QWidget *> &controls, const QWidget *field, WebBrowser &web)
{
    const QString labelName = QStringLiteral("lbl") + field->objectName().mid(3);
    for (QWidget *l : controls) {
        if (l->objectName() == labelName)
            web.write(QStringLiteral("<th>") + formattaPerStampa(caption(l)) + QStringLiteral("</th>"));
    }
}
// A grid cell as document text: formattaPerStampa's text in UTF-8, read
// from the grid's own bytes. A cell that is not valid UTF-8 goes through
// the grid's text, as every other reader sees it.
void writeCell(QByteArray &out, const FlexGrid &grid, int r, int c)
{
    const QByteArrayView s = grid.cellUtf8(r, c);
    if (!s.isValidUtf8()) {
        out += formattaPerStampa(grid.TextMatrix(r, c)).toUtf8();
        return;
    }
    qsizetype from = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char ch = s.at(i);
        if (ch > '>' || (ch != '&' && ch != '<' && ch != '>' && ch != '\r' && ch != '\n'))
            continue;
        out.append(s.sliced(from, i - from));
        if (ch == '&')
            out += "&amp;";
        else if (ch == '<')
            out += "&lt;";
        else if (ch == '>')
            out += "&gt;";
        else {
            if (ch == '\r' && i + 1 < s.size() && s.at(i + 1) == '\n')
                ++i;
            out += "<br>";
        }
        from = i + 1;
    }
    out.append(s.sliced(from));
}

// The rows of a list as the document's table rows, read from the list when
// the document is read: a list of a million members is printed without a
// copy of it. A list gone with its window takes its rows with it.
class GridRows : public DocumentRows {
public:
    GridRows(FlexGrid &grid, QVector<int> columns) : m_grid(&grid), m_columns(std::move(columns)) {}
    int count() const override { return m_grid ? m_grid->Rows() : 0; }
    void write(int r, QByteArray &out) const override
    {
        const char *open = r == 0 ? "<th>" : "<td>";
        const char *close = r == 0 ? "</th>" : "</td>";
        out += "<tr>";
        for (int c : m_columns) {
            out += open;
            writeCell(out, *m_grid, r, c);
            out += close;
        }
        out += "</tr>";
    }

private:
    QPointer<FlexGrid> m_grid;
    QVector<int> m_columns;
};
} // namespace

QString formattaPerStampa(const QString &text)
{
    QString out;
    moduleProc(kModule, QStringLiteral("formattaPerStampa"), [&] {
        // What was typed is what prints: "&" too, or "&amp;" would print
        // as "&"; a line break in a note stays one.
        qsizetype i = 0;
        while (i < text.size()) {
            const char16_t c = text.at(i).unicode();
            if (c == '&' || c == '<' || c == '>' || c == '\n' || c == '\r')
                break;
            ++i;
        }
        if (i == text.size()) {
            out = text;
            return;
        }
        out.reserve(text.size() + 16);
        out.append(QStringView(text).left(i));
        for (; i < text.size(); ++i) {
            const QChar c = text.at(i);
            switch (c.unicode()) {
            case '&':
                out += QLatin1String("&amp;");
                break;
            case '<':
                out += QLatin1String("&lt;");
                break;
            case '>':
                out += QLatin1String("&gt;");
                break;
            case '\r':
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                    ++i;
                out += QLatin1String("<br>");
                break;
            case '\n':
                out += QLatin1String("<br>");
                break;
            default:
                out += c;
            }
        }
    });
    return out;
}

void initPrintPreview(WebBrowser &web)
{
    moduleProc(kModule, QStringLiteral("initPrintPreview"), [&] {
        web.Navigate(QStringLiteral("about:blank"));
        const QString size = QString::number(gPrintFontSize);
        web.write(QStringLiteral("<html><HEAD><STYLE>    ") + QStringLiteral(" table {border-collapse:collapse;}")
                  + QStringLiteral(" th {    margin:5px;    padding: 3px;    border:1px solid #336699; ")
                  + QStringLiteral("background-color:#336699;    color:#FFFFFF;   font-family: Arial;  font-size: ")
                  + size + QStringLiteral("pt;    font-weight:bold; } ")
                  + QStringLiteral(" td {    margin:5px;    padding: 3px;    border:1px solid #336699; ")
                  + QStringLiteral("background-color:#FFFFFF;    color:#000000;    font-family: Arial; font-size: ")
                  + size + QStringLiteral("pt; }        ") + QStringLiteral(" fontDettaglio { font-size: ") + size
                  + QStringLiteral("pt;  font-family: Arial; font-color: black; } ")
                  + QStringLiteral("</STYLE></HEAD><body>"));
    });
}

void printWebTitle(WebBrowser &web)
{
    moduleProc(kModule, QStringLiteral("printWebTitle"), [&] {
        const QString heading = getSetting(QStringLiteral("INTESTAZ"));
        if (isEnglish())
            web.write(kBigLine + QStringLiteral("Socivant") + kEndLine);
        else
            web.write(kBigLine + formattaPerStampa(heading) + kEndLine);
    });
}

void printWebSubtitle(WebBrowser &web, const QString &text)
{
    // The heading and a member's name come from the register: text, never markup.
    moduleProc(kModule, QStringLiteral("printWebSubtitle"),
               [&] { web.write(kBigLine + formattaPerStampa(text) + kEndLine); });
}

void printWebGrid(FlexGrid &grid, WebBrowser &web)
{
    moduleProc(kModule, QStringLiteral("printWebGrid"), [&] {
        web.write(QStringLiteral("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\">"));
        // The columns printed, found once at the first row: a skip list
        // that never ends stops the table there.
        QVector<int> printed;
        if (grid.Cols() > 0) {
            QVector<int> skip;
            try {
                skip = skippedColumns();
            } catch (...) {
                web.write(QStringLiteral("<tr>"));
                throw;
            }
            for (int c = 0; c < grid.Cols(); ++c) {
                if (grid.ColWidth(c) != 0 && !skip.contains(c))
                    printed.append(c);
            }
        }
        web.writeRows(std::make_shared<GridRows>(grid, printed));
        web.write(QStringLiteral("</table>"));
    });
}

void printString(const QString &text, WebBrowser &web)
{
    moduleProc(kModule, QStringLiteral("printString"), [&] { web.write(text); });
}

void endPrintPreview(WebBrowser &web)
{
    moduleProc(kModule, QStringLiteral("endPrintPreview"), [&] {
        web.write(QStringLiteral("</body></html>"));
        web.close();
    });
}

void goPrintPreview(WebBrowser &web)
{
    moduleProc(kModule, QStringLiteral("goPrintPreview"), [&] { web.ExecWB(7, 0); });
}

void printThisForm(Form &form, WebBrowser &web)
{
    moduleProc(kModule, QStringLiteral("printThisForm"), [&] {
        initPrintPreview(web);
        if (form.objectName() == QLatin1String("frmEditPagamenti")) {
            printWebTitle(web);
            printWebSubtitle(web, QStringLiteral("Ricevuta di pagamento"));
        }
        if (form.objectName() == QLatin1String("frmEditAnagrafica")) {
            printWebTitle(web);
            printWebSubtitle(web, QStringLiteral("Scheda del socio"));
        }
        web.write(QStringLiteral("<table>"));
        const QList<QWidget *> controls = form.controls();
        for (QWidget *w : controls) {
            if (!isVisibleControl(w))
                continue;
            web.write(QStringLiteral("<tr>"));
            switch (kindOf(w)) {
            case ControlKind::TextBox:
                writeLabelCells(controls, w, web);
                web.write(QStringLiteral("<td>") + formattaPerStampa(static_cast<QLineEdit *>(w)->text())
                          + QStringLiteral("</td>"));
                break;
            case ControlKind::DatePicker:
                writeLabelCells(controls, w, web);
                web.write(QStringLiteral("<td>") + formattaPerStampa(static_cast<DatePicker *>(w)->text())
                          + QStringLiteral("</td>"));
                break;
            case ControlKind::ComboBox:
                writeLabelCells(controls, w, web);
                web.write(QStringLiteral("<td>") + formattaPerStampa(static_cast<QComboBox *>(w)->currentText())
                          + QStringLiteral("</td>"));
                break;
            case ControlKind::CheckBox: {
                auto *box = static_cast<QCheckBox *>(w);
                web.write(QStringLiteral("<th>") + formattaPerStampa(caption(box)) + QStringLiteral("</th>"));
                const int v = checkValue(box);
                if (v == 0)
                    web.write(QStringLiteral("<td>") + QStringLiteral("No") + QStringLiteral("</td>"));
                else if (v == 1 || v == 2)
                    web.write(QStringLiteral("<td>") + QStringLiteral("S\u00EC") + QStringLiteral("</td>"));
                break;
            }
            default:
                break;
            }
            web.write(QStringLiteral("</tr>"));
        }
        web.write(QStringLiteral("</table>"));
        endPrintPreview(web);
        goPrintPreview(web);
    });
}
