/*
 * Tests the print preview routines that build an HTML document in a WebBrowser: the styled head,
 * title lines, grid tables and record sheets of forms. It also covers text escaping and page
 * layout through PrintPages. A document is started with initPrintPreview, filled by printWebTitle,
 * printWebSubtitle, printString, printWebGrid or printThisForm, closed by endPrintPreview and
 * shown by goPrintPreview. Tests check documentText at each step. The globals gPrintFontSize and
 * gPrintSkipColumns steer the output, and ScriptedPeople records each message and each preview
 * handed over.
 */
#include "Controls.h"
#include "FlexGrid.h"
#include "Form.h"
#include "Globals.h"
#include "PrintPages.h"
#include "PrintPreview.h"
#include "ScriptedPeople.h"
#include "TestFolder.h"
#include "WebBrowser.h"

#include <QImage>
#include <QtTest>

namespace {
// The exact head initPrintPreview writes at font size 7. The size appears three times, for th, td
// and fontDettaglio.
const QString kHead7 = QStringLiteral(
    "<html><HEAD><STYLE>     table {border-collapse:collapse;}"
    " th {    margin:5px;    padding: 3px;    border:1px solid #336699; "
    "background-color:#336699;    color:#FFFFFF;   font-family: Arial;  font-size: 7pt;    font-weight:bold; } "
    " td {    margin:5px;    padding: 3px;    border:1px solid #336699; "
    "background-color:#FFFFFF;    color:#000000;    font-family: Arial; font-size: 7pt; }        "
    " fontDettaglio { font-size: 7pt;  font-family: Arial; font-color: black; } "
    "</STYLE></HEAD><body>");
// The opening tag printWebGrid writes before the header row.
const QString kTable = QStringLiteral("<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\">");

// A grid of three columns: "ID", "Cognome", "Nome" and the given data rows.
void fillGrid(FlexGrid &g, const QList<QStringList> &data)
{
    // The grid has three columns of width 1500, a header row and one row per data entry. A width
    // of 0 would hide a column from printing.
    g.setCols(3);
    g.setRows(int(data.size()) + 1);
    const QStringList head{QStringLiteral("ID"), QStringLiteral("Cognome"), QStringLiteral("Nome")};
    for (int c = 0; c < 3; ++c) {
        g.setColWidth(c, 1500);
        g.setTextMatrix(0, c, head.at(c));
    }
    for (int r = 0; r < data.size(); ++r)
        for (int c = 0; c < 3; ++c)
            g.setTextMatrix(r + 1, c, data.at(r).at(c));
}

void setSkipList(std::initializer_list<short> values)
{
    // Builds a skip list of 101 entries, all zero. The given values go in from index 1, and index
    // 0 is left at 0. The values are zero-based column numbers, ended by -1.
    gPrintSkipColumns = QVector<short>(101, 0);
    int i = 1;
    for (short v : values)
        (*gPrintSkipColumns)[i++] = v;
}

QString gridBody(WebBrowser &web, FlexGrid &g)
{
    // Navigating to about:blank first leaves documentText holding only what printWebGrid writes.
    web.Navigate(QStringLiteral("about:blank"));
    printWebGrid(g, web);
    return web.documentText();
}
} // namespace

class TestPrintPreview : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function, so each one starts from the state startNewRun sets up.
    void init() { startNewRun(); }

    void headAndTitleLines()
    {
        TestFolder folder;
        folder.open();
        // The register gets a settings table with one row. The title line below still reads
        // "Socivant".
        folder.exec(QStringLiteral("create table settings (mnemocode varchar(64) primary key, value text);"
                                   "insert into settings values ('INTESTAZ','Circolo')"));
        ScriptedPeople people;
        WebBrowser web;
        gPrintFontSize = 9;
        initPrintPreview(web);
        QString head9 = kHead7;
        head9.replace(QStringLiteral("7pt"), QStringLiteral("9pt"));
        QCOMPARE(web.documentText(), head9);
        // All three size entries of the head follow gPrintFontSize.
        QCOMPARE(web.documentText().count(QStringLiteral("font-size: 9pt")), 3);

        // A new document starts from nothing.
        gPrintFontSize = 7;
        // Calling it again replaces the earlier document entirely.
        initPrintPreview(web);
        QCOMPARE(web.documentText(), kHead7);

        printWebTitle(web);
        printWebSubtitle(web, QStringLiteral("Elenco soci"));
        // printString writes its argument raw, so markup and "&" pass through unchanged.
        printString(QStringLiteral("<b>x & y</b>"), web);
        endPrintPreview(web);
        // Title and subtitle are each wrapped in a 22pt font tag closed by "</p>". endPrintPreview
        // appends "</body></html>" and closes the document.
        QCOMPARE(web.documentText(),
                 kHead7
                     + QStringLiteral("<font style=\"font-family: arial ; font-size: 22pt;\">Socivant</p>"
                                      "<font style=\"font-family: arial ; font-size: 22pt;\">Elenco soci</p>"
                                      "<b>x & y</b></body></html>"));
        QVERIFY(!web.isDocumentOpen());

        // goPrintPreview hands the finished text over exactly once, without a message.
        goPrintPreview(web);
        QCOMPARE(people.previews, QStringList{web.documentText()});
        QCOMPARE(people.messages(), QStringList());
    }

    // What was typed is what prints: entities stay as typed, markup stays
    // text, a note's line breaks stay line breaks.
    void escaping()
    {
        QCOMPARE(formattaPerStampa(QStringLiteral("a<b>c")), QStringLiteral("a&lt;b&gt;c"));
        QCOMPARE(formattaPerStampa(QStringLiteral("Rossi & Bianchi")), QStringLiteral("Rossi &amp; Bianchi"));
        // "&" is escaped even at the start of an existing entity, so "&amp;" becomes "&amp;amp;"
        // and prints as typed.
        QCOMPARE(formattaPerStampa(QStringLiteral("&amp; &lt;b&gt; &#65;")),
                 QStringLiteral("&amp;amp; &amp;lt;b&amp;gt; &amp;#65;"));
        // Each of \n, \r\n and \r becomes one "<br>"; \r\n does not become two.
        QCOMPARE(formattaPerStampa(QStringLiteral("uno\ndue\r\ntre\rquattro")),
                 QStringLiteral("uno<br>due<br>tre<br>quattro"));
        QImage device(1, 1, QImage::Format_RGB32);
        // 5906 dots per metre is about 150 dpi (5906 / 39.37).
        device.setDotsPerMeterX(5906);
        device.setDotsPerMeterY(5906);
        PrintPages pages(kHead7 + kTable + QStringLiteral("<tr><th>Nota</th><th>Data</th></tr><tr><td>")
                         + formattaPerStampa(QStringLiteral("&amp; <!-- x\nseconda riga")) + QStringLiteral("</td><td>")
                         + formattaPerStampa(QStringLiteral("01/02/2020")) + QStringLiteral("</td></tr></table>"));
        QVERIFY(pages.layout(device, QSizeF(1200, 1600)));
        QCOMPARE(pages.lines().at(1).text, QStringLiteral("&amp; <!-- x\nseconda riga | 01/02/2020"));
        QCOMPARE(pages.lines().at(1).lineCount, 2);
    }

    void gridColumnsLeftOut()
    {
        ScriptedPeople people;
        WebBrowser web;
        FlexGrid g;

        // Header only: one row of header cells.
        fillGrid(g, {});
        // A skip list that opens with -1 skips nothing, so all three columns print, even with no
        // data rows.
        setSkipList({-1});
        QCOMPARE(gridBody(web, g),
                 kTable + QStringLiteral("<tr><th>ID</th><th>Cognome</th><th>Nome</th></tr></table>"));

        fillGrid(g, {{QStringLiteral("1"), QStringLiteral("a<b>c"), QStringLiteral("Rossi & Bianchi")}});
        QCOMPARE(gridBody(web, g),
                 kTable
                     + QStringLiteral("<tr><th>ID</th><th>Cognome</th><th>Nome</th></tr>"
                                      "<tr><td>1</td><td>a&lt;b&gt;c</td><td>Rossi &amp; Bianchi</td></tr></table>"));

        // A zero-width column is never printed, named in the skip list or not.
        g.setColWidth(0, 0);
        QCOMPARE(gridBody(web, g),
                 kTable
                     + QStringLiteral("<tr><th>Cognome</th><th>Nome</th></tr>"
                                      "<tr><td>a&lt;b&gt;c</td><td>Rossi &amp; Bianchi</td></tr></table>"));
        g.setColWidth(0, 1500);

        // Skipping 0 and 2 leaves only Cognome.
        setSkipList({0, 2, -1});
        QCOMPARE(gridBody(web, g),
                 kTable + QStringLiteral("<tr><th>Cognome</th></tr><tr><td>a&lt;b&gt;c</td></tr></table>"));

        // Only entries before the first -1 count; index 0 is never read.
        setSkipList({-1, 1});
        (*gPrintSkipColumns)[0] = 2;
        // The -1 at index 1 ends the list at once, and the 2 at index 0 is ignored, so all three
        // headers print.
        QCOMPARE(gridBody(web, g).count(QStringLiteral("<th>")), 3);
        QCOMPARE(people.messages(), QStringList());
    }

    void aLongGridIsWrittenAsEachCellsEscapedText()
    {
        // The grid's rows are written from its own bytes: every cell must
        // still read as formattaPerStampa gives it.
        ScriptedPeople people;
        WebBrowser web;
        FlexGrid g;
        // The texts mix line endings, entities, markup, Greek and Hebrew letters, a character
        // outside the Basic Multilingual Plane, an empty cell and 700 ampersands. Each ampersand
        // becomes 5 characters, so that cell alone reaches 3500.
        const QStringList texts{QStringLiteral("riga\r\naltra\rterza\nquarta"),
                                QStringLiteral("a&b <c> &amp;"),
                                QStringLiteral("Niccol\u00F2 \u039A\u03C9\u03BD \u05DB\u05D4\u05DF"),
                                QStringLiteral("\U0001F600 \u4E2D\u6587"),
                                QString(),
                                QString(700, QLatin1Char('&'))};
        QList<QStringList> data;
        for (int r = 0; r < 600; ++r)
            data << QStringList{QString::number(r), texts.at(r % texts.size()), texts.at((r + 1) % texts.size())};
        fillGrid(g, data);
        setSkipList({-1});
        QString expected = kTable + QStringLiteral("<tr><th>ID</th><th>Cognome</th><th>Nome</th></tr>");
        for (const QStringList &row : data) {
            expected += QStringLiteral("<tr>");
            for (const QString &cell : row)
                expected += QStringLiteral("<td>") + formattaPerStampa(cell) + QStringLiteral("</td>");
            expected += QStringLiteral("</tr>");
        }
        expected += QStringLiteral("</table>");
        // The data is large enough that the expected text passes 196608 characters.
        QVERIFY(expected.size() > 3 * 65536);
        QCOMPARE(gridBody(web, g), expected);
        QCOMPARE(people.messages(), QStringList());
    }

    void faultsAreReportedAndTheCallerGoesOn()
    {
        ScriptedPeople people;
        WebBrowser web;
        FlexGrid g;
        fillGrid(g, {{QStringLiteral("1"), QStringLiteral("Rossi"), QStringLiteral("Anna")}});

        // A skip list that never ends.
        gPrintSkipColumns = QVector<short>(101, 5);
        initPrintPreview(web);
        printWebGrid(g, web);
        // Even after the fault, endPrintPreview still closes the document normally.
        endPrintPreview(web);
        QCOMPARE(people.messages(),
                 QStringList{QStringLiteral(
                     "Error 9 (Subscript out of range) in procedure printWebGrid of Modulo basPrintPreview")});
        QCOMPARE(people.last().style, 48);
        QCOMPARE(web.documentText(), kHead7 + kTable + QStringLiteral("<tr></body></html>"));

        // A browser with no document: every routine reports, none throws.
        people.prompts.clear();
        // A browser with no open document: printString, endPrintPreview and goPrintPreview each
        // report once, and no preview is shown.
        WebBrowser blank;
        printString(QStringLiteral("x"), blank);
        endPrintPreview(blank);
        goPrintPreview(blank);
        QCOMPARE(people.messages().size(), 3);
        QVERIFY(people.messages().at(0).endsWith(QStringLiteral("in procedure printString of Modulo basPrintPreview")));
        QVERIFY(
            people.messages().at(2).endsWith(QStringLiteral("in procedure goPrintPreview of Modulo basPrintPreview")));
        QVERIFY(people.previews.isEmpty());
    }

    void recordSheet()
    {
        TestFolder folder;
        folder.open();
        folder.exec(QStringLiteral("create table settings (mnemocode varchar(64) primary key, value text);"
                                   "insert into settings values ('INTESTAZ','Circolo')"));
        ScriptedPeople people;
        // This form name gives the subtitle "Scheda del socio". The form in the next test gets no
        // title lines at all.
        Form form(QStringLiteral("frmEditAnagrafica"));
        // Controls print in the order they were made, one table row each. A label alone gives an
        // empty row. A control whose label shares its name after the prefix gets that caption as
        // th. Hidden controls print nothing.
        makeLabel(&form, QStringLiteral("lblCognome"), QStringLiteral("Surname"));
        makeTextBox(&form, QStringLiteral("txtCognome"))->setText(QStringLiteral("O'Neil <jr>"));
        makeLabel(&form, QStringLiteral("lblNome"), QStringLiteral("Name"))->setVisible(false);
        QLineEdit *nome = makeTextBox(&form, QStringLiteral("txtNome"));
        nome->setText(QStringLiteral("Anna"));
        nome->setVisible(false);
        makeTextBox(&form, QStringLiteral("txtNote"))->setText(QStringLiteral("note"));
        QCheckBox *grey = makeCheckBox(&form, QStringLiteral("chkQuota"), QStringLiteral("Paid"));
        // The grey state 2 prints "Sì", like a checked box. State 0 prints "No".
        setCheckValue(grey, 2);
        setCheckValue(makeCheckBox(&form, QStringLiteral("chkAttivo"), QStringLiteral("Active")), 0);
        QComboBox *combo = makeComboBox(&form, QStringLiteral("cmbTipo"));
        comboAddItem(combo, QStringLiteral("A<B"), 1);
        combo->setCurrentIndex(0);
        makeLabel(&form, QStringLiteral("lblDataNascita"), QStringLiteral("Birth date"));
        (new DatePicker(&form, QStringLiteral("dtpDataNascita")))->setDate(QDate(1980, 2, 29));
        // The browser is a child of the form, so it goes away with the form.
        auto *web = new WebBrowser(&form);

        // The sheet is written and previewed in one call: the same text reaches people.previews.
        printThisForm(form, *web);

        const QString title = QStringLiteral("<font style=\"font-family: arial ; font-size: 22pt;\">");
        const QString expected = kHead7 + title + QStringLiteral("Socivant</p>") + title
            + QStringLiteral("Scheda del socio</p><table>"
                             "<tr></tr>"                                           // lblCognome
                             "<tr><th>Surname</th><td>O'Neil &lt;jr&gt;</td></tr>" // txtCognome
                             "<tr><td>note</td></tr>"                              // txtNote
                             "<tr><th>Paid</th><td>S\u00EC</td></tr>"
                             "<tr><th>Active</th><td>No</td></tr>"
                             "<tr><td>A&lt;B</td></tr>" // cmbTipo, no label
                             "<tr></tr><tr><th>Birth date</th><td>29/02/1980</td></tr>"
                             "</table></body></html>");
        QCOMPARE(web->documentText(), expected);
        QCOMPARE(people.previews, QStringList{expected});
        QCOMPARE(people.messages(), QStringList());
    }

    void recordSheetWithoutHeading()
    {
        ScriptedPeople people;
        Form form(QStringLiteral("frmEditTipologiaPersone"));
        makeTextBox(&form, QStringLiteral("txtDescrizione"))->setText(QStringLiteral("Ordinary"));
        WebBrowser web;
        // Without the heading the document is only the head and one table, one row per control.
        printThisForm(form, web);
        QCOMPARE(web.documentText(),
                 kHead7 + QStringLiteral("<table><tr><td>Ordinary</td></tr></table></body></html>"));
    }

    // The pages show the title lines' stray "</p>" ending each line, as a
    // browser does; a record sheet's rows without cells take no room.
    void renderedPages()
    {
        QImage device(1, 1, QImage::Format_RGB32);
        device.setDotsPerMeterX(5906); // 150 dpi
        device.setDotsPerMeterY(5906);
        PrintPages pages(kHead7
                         + QStringLiteral("<font style=\"font-family: arial ; font-size: 22pt;\">Socivant</p>"
                                          "<font style=\"x\">Elenco soci</p>")
                         + kTable
                         + QStringLiteral("<tr><th>Cognome</th></tr><tr><td>Rossi</td></tr></table></body></html>"));
        QVERIFY(pages.layout(device, QSizeF(1200, 1600)));
        const std::vector<PrintPages::Line> lines = pages.lines();
        // The stray "</p>" ends each title line, so there are four lines: two titles, the header
        // and the data.
        QCOMPARE(int(lines.size()), 4);
        QCOMPARE(lines[0].text, QStringLiteral("Socivant"));
        QCOMPARE(lines[1].text, QStringLiteral("Elenco soci"));
        QCOMPARE(lines[2].text, QStringLiteral("Cognome"));
        QCOMPARE(lines[3].text, QStringLiteral("Rossi"));
        // Each line below the one before, with the empty paragraph between.
        QVERIFY(lines[1].y - lines[0].y > 1.5 * 22 * 150 / 72);
        // The check above asks for more than 68.75 pixels between the titles: 22pt at 150 dpi is
        // 45.83 pixels, times 1.5.
        QVERIFY(lines[2].y > lines[1].y);

        // Rows with no cells produce no lines. The header cell and data cell of a row share one
        // line, joined by " | ".
        PrintPages sheet(
            kHead7 + QStringLiteral("<table><tr></tr><tr><th>A</th><td>1</td></tr><tr></tr></table></body></html>"));
        QVERIFY(sheet.layout(device, QSizeF(1200, 1600)));
        QCOMPARE(int(sheet.lines().size()), 1);
        QCOMPARE(sheet.lines()[0].text, QStringLiteral("A | 1"));
    }
};

QTEST_MAIN(TestPrintPreview)
#include "test_printpreview.moc"
