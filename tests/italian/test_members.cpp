// The Italian edition's member windows: captions and headers as written,
// printouts under the register's heading, the postal code rule, and the
// "Data..." columns sorted as dates.
#include "frmTipologiaPersone.h"
#include "members/MemberFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {
// Returns the row 0 text of every column, in column order.
QStringList headers(const FlexGrid &g)
{
    QStringList out;
    for (int c = 0; c < g.Cols(); ++c)
        out << g.TextMatrix(0, c);
    return out;
}

// A missing label yields "(no name)" instead of a null dereference, so the comparison fails and
// shows which label was not found.
QString label(const QWidget &w, const char *name)
{
    const auto *l = w.findChild<QLabel *>(QLatin1String(name));
    return l ? l->text() : QStringLiteral("(no %1)").arg(QLatin1String(name));
}

QStringList captions(const QList<QPushButton *> &buttons)
{
    QStringList out;
    for (const QPushButton *b : buttons)
        out << b->text();
    return out;
}

// The fixture's database is given a settings table with INTESTAZ, so printouts of the register
// carry the heading "Circolo Aurora".
void withHeading(MemberFixture &fx)
{
    fx.tf.exec(QStringLiteral("create table settings (mnemocode text primary key, value text);"
                              "insert into settings values ('INTESTAZ', 'Circolo Aurora');"));
}
} // namespace

class TestItalianMembers : public QObject {
    Q_OBJECT

private slots:
    void listAsWritten()
    {
        MemberFixture fx;
        withHeading(fx);
        fx.addMember(1, 1, QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("T-1"));
        fx.withList<frmAnagrafica>([&](frmAnagrafica &l) {
            QCOMPARE(l.windowTitle(), QStringLiteral("Albo dei Soci"));
            // The grid has 23 columns, and the first two are both headed IDFIELD.
            QCOMPARE(headers(*l.MSFlexGrid1),
                     (QStringList{"IDFIELD",
                                  "IDFIELD",
                                  "Tipologia",
                                  "Cognome / Ragione Sociale",
                                  "Nome",
                                  "Indirizzo",
                                  "CAP",
                                  "Comune",
                                  "Provincia",
                                  "Telefono Casa",
                                  "Telefono Ufficio",
                                  "Fax",
                                  "Cellulare",
                                  "Codice Fiscale / Partita IVA",
                                  "E-mail",
                                  "Sito Web",
                                  "Note",
                                  "Numero Tessera",
                                  "Data Nascita",
                                  "Data Iscrizione",
                                  "Data Scadenza Iscrizione",
                                  "Data Creazione",
                                  "Data Ultima Modifica"}));
            QCOMPARE(captions({l.cmdAdd, l.cmdDelete, l.cmdSelect, l.cmdPrintGrid, l.cmdClose, l.cmdApriPagamenti,
                               l.cmdEsportaDati}),
                     (QStringList{"&Aggiungi", "&Elimina", "&Cerca", "S&tampa", "E&sci", "&Visualizza pagamenti",
                                  "Espo&rta CSV"}));
            // Each print adds one preview to fx.people.previews, in click order. The member list
            // is preview 0, and the member types are preview 1.
            l.cmdPrintGrid_Click();
        });
        fx.withList<frmTipologiaPersone>([&](frmTipologiaPersone &l) {
            QCOMPARE(l.windowTitle(), QStringLiteral("Tipologie Soci"));
            QCOMPARE(headers(*l.MSFlexGrid1),
                     (QStringList{"IDFIELD", "Tipologia", "Data Creazione", "Data Ultima Modifica"}));
            l.cmdPrintGrid_Click();
        });
        QCOMPARE(fx.people.previews.size(), 2);
        // The member list is printed under the register's heading, the
        // member types under the product's name.
        const QString members = fx.people.previews.at(0);
        QVERIFY(members.contains(QLatin1String(">Circolo Aurora - Albo dei Soci</p>")));
        QVERIFY(members.contains(QLatin1String("<th>Cognome / Ragione Sociale</th>")));
        QVERIFY(members.contains(QLatin1String("<th>Data Creazione</th>")));
        // The printout leaves out the card-number column even though the grid shows it.
        QVERIFY(!members.contains(QLatin1String("Numero Tessera")));
        // The member types print under "Merivolo - Tipologie anagrafica", not under the window
        // title "Tipologie Soci".
        QVERIFY(fx.people.previews.at(1).contains(QLatin1String(">Merivolo - Tipologie anagrafica</p>")));
        QVERIFY(fx.people.messages().isEmpty());
    }

    void editAndSearchWindowsAsWritten()
    {
        MemberFixture fx;
        withHeading(fx);
        fx.addMember(1, 1, QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("T-1"));
        // Both handlers are registered before the list opens. The double-click on row 1 opens the
        // edit window, which the first handler takes; cmdSelect opens the search window, which the
        // second takes.
        fx.nextModal<frmEditAnagrafica>([&](frmEditAnagrafica &e) {
            QCOMPARE(e.windowTitle(), QStringLiteral("Albo dei Soci"));
            QCOMPARE((QStringList{label(e, "lblTipologia"), label(e, "lblCognome"), label(e, "lblCAP"),
                                  label(e, "lblCFIva"), label(e, "lblNumeroTessera"), label(e, "lblDataNascita")}),
                     (QStringList{"Tipologia", "Cognome / Ragione Sociale", "CAP", "Codice Fiscale / Partita IVA",
                                  "Numero Tessera", "Data Nascita"}));
            QCOMPARE(captions({e.cmdOK, e.cmdCancel, e.cmdPrint}),
                     (QStringList{"&Ok", "A&nnulla", "S&tampa scheda del socio"}));
            // The date field names today "Oggi" and shows the Italian day/month/year pattern when
            // it is empty.
            QCOMPARE(e.txtDataNascita->TextForToday(), QStringLiteral("Oggi"));
            QCOMPARE(e.txtDataNascita->edit()->placeholderText(), QStringLiteral("gg/mm/aaaa"));
            // Printing the member sheet before cancelling gives the only preview of this test. The
            // search window is cancelled without printing.
            e.cmdPrint_Click();
            e.cmdCancel_Click();
        });
        fx.nextModal<frmSelectAnagrafica>([&](frmSelectAnagrafica &s) {
            QCOMPARE(s.windowTitle(), QStringLiteral("Cerca in Anagrafica"));
            QCOMPARE((QStringList{label(s, "lblCognome"), label(s, "lblDataNascita"), label(s, "lblDataNascitaDa"),
                                  label(s, "lblDataNascitaA"), label(s, "lblDataScadenzaIscrizione")}),
                     (QStringList{"Cognome / Ragione Sociale", "Data di nascita", "da", "a",
                                  "Data scadenza iscrizione"}));
            QCOMPARE(captions({s.cmdOK, s.cmdCancel, s.cmdPrint, s.cmdClear}),
                     (QStringList{"&Ok", "A&nnulla", "S&tampa", "&Reimposta"}));
            QCOMPARE(s.optOR->text(), QStringLiteral("OR"));
            QCOMPARE(s.txtDataNascitaDa->placeholderText(), QStringLiteral("gg/mm/aaaa"));
            s.cmdCancel_Click();
        });
        fx.withList<frmAnagrafica>([&](frmAnagrafica &l) {
            MemberFixture::clickRow(l, 1);
            l.MSFlexGrid1_DblClick();
            l.cmdSelect_Click();
        });
        QCOMPARE(fx.people.previews.size(), 1);
        const QString sheet = fx.people.previews.at(0);
        // The sheet starts with the register's heading, then a 22pt title, then the field table.
        QVERIFY(sheet.contains(QLatin1String(">Circolo Aurora</p><font style=\"font-family: arial ; font-size: 22pt;\">"
                                             "Scheda del socio</p><table>")));
        QVERIFY(sheet.contains(QLatin1String("<th>Cognome / Ragione Sociale</th><td>Rossi</td>")));
        // The type column shows the type's name, "Socio", and not its number.
        QVERIFY(sheet.contains(QLatin1String("<th>Tipologia</th><td>Socio</td>")));
    }

    void postalCodeRule_data()
    {
        QTest::addColumn<QString>("cap");
        // The code is trimmed before it is checked, and a blank code is not checked at all. Length
        // is tested before characters: "I-20100" contains letters, but its seven characters are
        // refused for length first.
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::newRow("00123") << " 00123 "
                               << "";
        QTest::newRow("empty: not checked") << "  "
                                            << "";
        QTest::newRow("0123") << "0123"
                              << "Lunghezza del codice di avviamento postale non valida";
        QTest::newRow("12a45") << "12a45"
                               << "Il codice di avviamento postale contiene caratteri non validi";
        QTest::newRow("I-20100") << "I-20100"
                                 << "Lunghezza del codice di avviamento postale non valida";
    }
    void postalCodeRule()
    {
        QFETCH(QString, cap);
        QFETCH(QString, refusal);
        MemberFixture fx;
        fx.nextModal<frmEditAnagrafica>([&](frmEditAnagrafica &e) {
            e.cboTipologia->setCurrentIndex(e.cboTipologia->findText(QStringLiteral("Socio")));
            e.txtCognome->setText(QStringLiteral("Verdi"));
            e.txtCAP->setText(cap);
            // A date that is never valid makes every accepted postal code end in the date refusal.
            // This proves that the postal check passed and that it runs before the date check.
            e.txtDataNascita->setText(QStringLiteral("not a date")); // checked after the postal code
            e.cmdOK_Click();
            QCOMPARE(fx.people.last().text, refusal.isEmpty() ? QStringLiteral("Data di nascita non valida") : refusal);
            QCOMPARE(fx.people.last().title, QStringLiteral("Merivolo"));
            // With the date cleared, an accepted code saves and closes the window. A refused code
            // keeps the window loaded, and it is then cancelled.
            e.txtDataNascita->clear();
            e.cmdOK_Click();
            QCOMPARE(e.isLoaded(), !refusal.isEmpty());
            if (e.isLoaded())
                e.cmdCancel_Click();
        });
        fx.withList<frmAnagrafica>([](frmAnagrafica &) {}, 1);
        QCOMPARE(fx.scalar("SELECT count(*) FROM Anagrafica"),
                 refusal.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"));
        if (refusal.isEmpty())
            QCOMPARE(fx.scalar("SELECT ifnull(CAP, 'Null') FROM Anagrafica"),
                     cap.trimmed().isEmpty() ? QStringLiteral("Null") : cap.trimmed());
    }

    // The headers keep their "Data" words, so these columns sort as dates:
    // day-first texts in date order, empty cells first.
    void dateColumnsSortAsDates()
    {
        MemberFixture fx;
        fx.addMember(1, 1, QStringLiteral("Primo"), QString());
        fx.addMember(2, 1, QStringLiteral("Secondo"), QString());
        fx.addMember(3, 1, QStringLiteral("Terzo"), QString());
        // Member 2 keeps an empty birth date. As text, "01/02/2010" sorts before "15/01/2010", but
        // as dates 15 January comes first, so the expected order can only come from a date sort.
        fx.tf.exec(QStringLiteral("UPDATE Anagrafica SET DataNascita = '01/02/2010' WHERE ANAGRAFICAID = 1;"
                                  "UPDATE Anagrafica SET DataNascita = '15/01/2010' WHERE ANAGRAFICAID = 3;"));
        fx.withList<frmAnagrafica>([&](frmAnagrafica &l) {
            FlexGrid &g = *l.MSFlexGrid1;
            // Column 18 is the birth date. The header check guards the index if columns move.
            const int col = 18;
            QCOMPARE(g.TextMatrix(0, col), QStringLiteral("Data Nascita"));
            auto column = [&] {
                QStringList out;
                for (int r = 1; r < g.Rows(); ++r)
                    out << g.TextMatrix(r, col);
                return out;
            };
            // The current column is set before each header click, because the sort uses the
            // selected column.
            g.setCol(col);
            l.MSFlexGrid1_MouseDown(1, 0, 0, 1);
            // The first click sorts ascending, with the empty cell first. The surname in column 3
            // of row 3 shows that the whole row of member 1 moved with its date.
            QCOMPARE(column(), (QStringList{"", "15/01/2010", "01/02/2010"}));
            QCOMPARE(g.TextMatrix(3, 3), QStringLiteral("Primo")); // whole rows move
            g.setCol(col);
            l.MSFlexGrid1_MouseDown(1, 0, 0, 1);
            // A second click on the same column reverses the order, and the sort adds or removes
            // no columns.
            QCOMPARE(column(), (QStringList{"01/02/2010", "15/01/2010", ""}));
            QCOMPARE(g.Cols(), 23);
        });
        QVERIFY(fx.people.messages().isEmpty());
    }
};

QTEST_MAIN(TestItalianMembers)
#include "test_members.moc"
