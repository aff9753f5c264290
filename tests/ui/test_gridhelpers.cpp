/*
 * Tests the grid helpers: labels made from field names, spotting flag columns, sorting grid rows
 * by date, CSV bytes and their encoding, saving to disk and the export dialog. Each test builds a
 * FlexGrid with fill, which puts the header in row 0 and the data rows below it, and reads a
 * column back with column. ScriptedPeople takes the prompts: tests queue file names in saveAnswers
 * and replies in msgAnswers, then check prompts, messages() and last(). TestFolder(false) gives an
 * empty temporary folder with no register; the flag test uses a full one so it can run a query.
 */
#include "FlexGrid.h"
#include "GridHelpers.h"
#include "ScriptedPeople.h"
#include "TestFolder.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

namespace {
// A grid as the lists fill it: header row, then the data rows.
void fill(FlexGrid &g, const QStringList &header, const QList<QStringList> &rows)
{
    // Starts from the header row alone, so each addRow call appends a data row below it. The whole
    // fill sits between beginFill and endFill.
    g.beginFill();
    g.setRows(1);
    g.setCols(int(header.size()));
    for (int c = 0; c < header.size(); ++c)
        g.setTextMatrix(0, c, header.at(c));
    for (const QStringList &r : rows)
        g.addRow(QVector<QString>(r.begin(), r.end()));
    g.endFill();
}

// Skips row 0, the header, and returns the cells of column c in the grid's current row order. Sort
// tests compare this list before and after a sort.
QStringList column(const FlexGrid &g, int c)
{
    QStringList out;
    for (int r = 1; r < g.Rows(); ++r)
        out << g.TextMatrix(r, c);
    return out;
}
} // namespace

class TestGridHelpers : public QObject {
    Q_OBJECT
private slots:
    // The expected labels add a blank before a capital or underscore only when the character
    // before it is neither a capital nor an underscore. "Data_Pagamento" gains a blank before "_"
    // but none before "P". A blank already in the name does not stop this, so "Data Pagamento"
    // ends up with two blanks. Nothing goes before the first character.
    void putSpacesInLabels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::newRow("words") << "DataScadenzaIscrizione"
                               << "Data Scadenza Iscrizione";
        QTest::newRow("two") << "NotePagamento"
                             << "Note Pagamento";
        QTest::newRow("capitals run") << "CFIva"
                                      << "CFIva";
        QTest::newRow("key") << "ANAGRAFICAID"
                             << "ANAGRAFICAID";
        QTest::newRow("underscore counts as capital") << "Data_Pagamento"
                                                      << "Data _Pagamento";
        QTest::newRow("blank kept") << "Data Pagamento"
                                    << "Data  Pagamento";
        QTest::newRow("one letter") << "a"
                                    << "a";
        QTest::newRow("capital first") << "Nome"
                                       << "Nome";
        QTest::newRow("empty") << ""
                               << "";
    }
    void putSpacesInLabels()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QCOMPARE(PutSpacesInLabels(name), label);
    }

    void putSpacesInLabelsEndsTheHourglass()
    {
        // Two override cursors are stacked. The test passes only if PutSpacesInLabels clears the
        // whole stack, not just one entry.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        PutSpacesInLabels(QStringLiteral("Cognome"));
        QVERIFY(!QApplication::overrideCursor());
    }

    void flagColumnsAreExactNames()
    {
        TestFolder folder;
        const auto db = folder.otherDesk();
        // Flag columns are recognised by their exact name. "SuPiazza" and "Sbarrato" count, but
        // lowercase "supiazza" does not, and neither does a trailing blank in isBooleanFieldName.
        auto rs = db->query(QStringLiteral("select 1 as SuPiazza, 0 as Sbarrato, 1 as supiazza, 'x' as Nome"));
        QVERIFY(isBooleanField(*rs, 0));
        QVERIFY(isBooleanField(*rs, 1));
        QVERIFY(!isBooleanField(*rs, 2));
        QVERIFY(!isBooleanField(*rs, 3));
        QVERIFY(isBooleanFieldName(QStringLiteral("GirataPiena")));
        QVERIFY(isBooleanFieldName(QStringLiteral("Trasferibile")));
        QVERIFY(!isBooleanFieldName(QStringLiteral("SuPiazza ")));
    }

    void sortByDatePutsEmptyCellsFirstAscendingAndLastDescending()
    {
        ScriptedPeople people;
        FlexGrid g;
        // The data has an empty cell, a blank-only cell, two rows on the same day (one with a
        // time) and a hidden key column of width 0.
        fill(g, {"IDFIELD", "Cognome", "DataPagamento"},
             {{"1", "Rossi", "01/02/2010"},
              {"2", "Bianchi", ""},
              {"3", "Verdi", "15/01/2010"},
              {"4", "Neri", "15/01/2010 18:30:00"},
              {"5", "Gialli", "  "}});
        g.setColWidth(0, 0);

        // Ascending: the empty and blank cells come first, in their original order. Then
        // "15/01/2010", then the same day at 18:30, then "01/02/2010". Dates are read day first,
        // because "01/02/2010" sorts after "15/01/2010". The column count, the header and the
        // hidden width must come out unchanged.
        sortGridByDate(g, 2, 3);
        QCOMPARE(column(g, 2), QStringList({"", "  ", "15/01/2010", "15/01/2010 18:30:00", "01/02/2010"}));
        QCOMPARE(column(g, 1), QStringList({"Bianchi", "Gialli", "Verdi", "Neri", "Rossi"}));
        QCOMPARE(g.Cols(), 3);
        QCOMPARE(g.TextMatrix(0, 2), QStringLiteral("DataPagamento"));
        QCOMPARE(g.ColWidth(0), 0);

        // Descending puts the latest date first and the empty cells last, still in fill order
        // (Bianchi before Gialli). No prompt may appear in either direction.
        sortGridByDate(g, 2, 4);
        QCOMPARE(column(g, 1), QStringList({"Rossi", "Verdi", "Neri", "Bianchi", "Gialli"}));
        QCOMPARE(g.Cols(), 3);
        QVERIFY(people.prompts.isEmpty());
    }

    void sortByDateOverATextLeavesTheGridAsItWas()
    {
        ScriptedPeople people;
        FlexGrid g;
        // "domani" is not a date, so the sort stops with Error 13. Columns, cells and row order
        // stay as they were filled.
        fill(g, {"Cognome", "DataNascita"}, {{"Rossi", "01/02/2010"}, {"Bianchi", "domani"}, {"Verdi", "15/01/2010"}});
        sortGridByDate(g, 1, 3);
        QCOMPARE(g.Cols(), 2);
        QCOMPARE(column(g, 0), QStringList({"Rossi", "Bianchi", "Verdi"}));
        QCOMPARE(column(g, 1), QStringList({"01/02/2010", "domani", "15/01/2010"}));
        QCOMPARE(people.messages(),
                 QStringList("Error 13 (Type mismatch) in procedure sortGridByDate of Modulo basGeneralCustom"));
        QCOMPARE(people.last().style, 48);

        // A longer list, sorted once already so that its rows lie
        // scattered: the text stops the sort the same way, and no row has
        // moved.
        QList<QStringList> many;
        for (int i = 0; i < 10000; ++i) {
            // Days run 1–28 and months 1–12 with two digits, and years 1910–1999. Row 7000 holds
            // "domani" instead.
            const QString day = QStringLiteral("%1/%2/19%3").arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                    .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                    .arg(10 + i % 90);
            // 7919 has no factor in common with 10000, so i*7919 % 10000 gives each number from 0
            // to 9999 exactly once, in scattered order.
            many.append({QStringLiteral("Socio %1").arg((i * 7919) % 10000), i == 7000 ? QStringLiteral("domani") : day});
        }
        fill(g, {"Cognome", "DataNascita"}, many);
        g.setCol(0);
        // Sorting by name first moves the rows away from fill order. The failed date sort must
        // then leave exactly this order, not a partly sorted one.
        g.setSort(FlexGrid::GenericAscending);
        const QStringList names = column(g, 0);
        sortGridByDate(g, 1, 3);
        QCOMPARE(column(g, 0), names);
        // The second failure adds one more message, word for word the same as the first.
        QCOMPARE(people.messages().size(), 2);
        QCOMPARE(people.messages().last(), people.messages().first());
    }

    void csvQuotesEveryFieldAndLeavesOutKeyColumns()
    {
        FlexGrid g;
        // Every column headed exactly "IDFIELD" is dropped; "idfield" in lower case is kept. Each
        // field is quoted, with inner quotes doubled. Fields are joined by ";" and lines end in
        // CRLF, and a null cell prints as "". When all text fits the code page, the file is
        // single-byte with no byte order mark.
        fill(g, {"IDFIELD", "Nome", "IDFIELD", "Cognome", "idfield"},
             {{"7", QStringLiteral("ab\"c"), "3", QString(), "x"},
              {"8", QStringLiteral("Caffè"), "4", QStringLiteral("1.234,50 €"), QStringLiteral("“Ž”")}});
        const QByteArray expected = QByteArray("\"Nome\";\"Cognome\";\"idfield\"\r\n"
                                               "\"ab\"\"c\";\"\";\"x\"\r\n"
                                               "\"Caff\xE8\";\"1.234,50 \x80\";\"\x93\x8E\x94\"\r\n");
        QCOMPARE(csvBytes(g), expected);

        FlexGrid headerOnly;
        // A grid with only a header gives only the header line, without its key column.
        fill(headerOnly, {"IDFIELD", "Nome"}, {});
        QCOMPARE(csvBytes(headerOnly), QByteArray("\"Nome\"\r\n"));

        // One character the code page lacks (an emoji, Hebrew, Arabic, a
        // combining mark, a C1 control) and the whole file is UTF-8 after
        // a byte order mark: nothing becomes "?".
        for (const QString &text : {QStringLiteral("a\U0001F600b"), QStringLiteral("כהן"), QStringLiteral("عمر"),
                                    QStringLiteral("e\u0301"), QStringLiteral("\u0081")}) {
            FlexGrid u;
            // The "Caffè" cell would fit the code page alone, yet it too is written in UTF-8 once
            // any other cell does not fit.
            fill(u, {"Nome", "Cognome"}, {{QStringLiteral("Caffè \"€\""), text}});
            QCOMPARE(csvBytes(u),
                     QByteArray("\xEF\xBB\xBF\"Nome\";\"Cognome\"\r\n\"") + QStringLiteral("Caffè \"\"€\"\"").toUtf8()
                         + "\";\"" + text.toUtf8() + "\"\r\n");
        }
    }

    void aLongListIsWrittenWholeAndInOrder()
    {
        // Enough rows for many pieces of the file, of lengths that differ
        // from row to row.
        QList<QStringList> rows;
        QString text = QStringLiteral("\"Cognome\";\"Note\";\"Data\"\r\n");
        for (int i = 0; i < 60000; ++i) {
            const QString surname = QStringLiteral("Caffè %1").arg(i);
            const QString note = i % 5 ? QString(i % 97, QLatin1Char('x')) + QStringLiteral(" \"€\"; fine")
                                       : QString();
            const QString date = i % 3 ? QStringLiteral("%1/02/2010").arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                       : QString();
            rows.push_back({QString::number(i), surname, note, date});
            // Only the note can hold quotes, so only it is doubled here. Surname and date are
            // added as they are.
            text += QLatin1Char('"') + surname + QStringLiteral("\";\"") + QString(note).replace(QStringLiteral("\""), QStringLiteral("\"\""))
                + QStringLiteral("\";\"") + date + QStringLiteral("\"\r\n");
        }
        FlexGrid g;
        fill(g, {"IDFIELD", "Cognome", "Note", "Data"}, rows);
        // The dereference assumes the whole text converts, which the test relies on for "è" and
        // "€".
        QCOMPARE(csvBytes(g), *toWindows1252(text));

        // One character the code page lacks, in the last row only, and
        // the whole file is UTF-8, written again from its start.
        g.setTextMatrix(g.Rows() - 1, 1, QStringLiteral("Caffè 59999\U0001F600"));
        text.replace(QStringLiteral("Caffè 59999"), QStringLiteral("Caffè 59999\U0001F600"));
        QCOMPARE(csvBytes(g), QByteArray("\xEF\xBB\xBF") + text.toUtf8());
        TestFolder folder(false);
        ScriptedPeople people;
        const QString name = folder.file(QStringLiteral("soci.csv"));
        // Saving writes the same bytes that csvBytes returns.
        QVERIFY(xMSFlexGrid_Save(g, name));
        QCOMPARE(readFile(name), QByteArray("\xEF\xBB\xBF") + text.toUtf8());
    }

    void aWriteFailingPartWayKeepsTheOldFile()
    {
        TestFolder folder(false);
        ScriptedPeople people;
        QList<QStringList> rows;
        for (int i = 0; i < 60000; ++i)
            rows.push_back({QStringLiteral("Rossi %1").arg(i), QString(60, QLatin1Char('n'))});
        FlexGrid g;
        fill(g, {"Cognome", "Note"}, rows);
        const QString name = folder.file(QStringLiteral("soci.csv"));
        // An old file is in place first, so the test can check it survives the failed save.
        writeFile(name, "vecchio");

        // The file may not grow past 512 KiB, as on a disk that fills up.
        rlimit limit{};
        // The current limit is kept so it can be put back after the save.
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
        const rlimit before = limit;
        // 60000 rows of roughly 78 bytes each make about 4.7 MB, far past the 512 KiB cap, so the
        // write fails partway.
        limit.rlim_cur = 512 * 1024;
        // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
        // process.
        const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
        const bool saved = xMSFlexGrid_Save(g, name);
        // The limit and the signal handler are restored before any check. A failing QVERIFY
        // returns at once and would otherwise leave them in force for later tests.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, signalBefore);

        QVERIFY(!saved);
        QCOMPARE(people.messages(),
                 QStringList("Error 57 (Device I/O error) in procedure xMSFlexGrid_Save of Modulo basGeneral"));
        // The old bytes are intact. Listing hidden files shows only soci.csv, so no partly written
        // file is left beside it.
        QCOMPARE(readFile(name), QByteArray("vecchio"));
        QCOMPARE(folder.files(true), QStringList("soci.csv"));
    }

    void windows1252CoversItsOwnCharactersOnly()
    {
        // Each character of the code page comes back as one byte. U+0081, which the code page
        // lacks, and a character outside the Basic Multilingual Plane give nullopt, not a
        // substitute byte.
        QCOMPARE(toWindows1252(u"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ"),
                 QByteArray("\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95\x96\x97"
                            "\x98\x99\x9A\x9B\x9C\x9E\x9F"));
        QCOMPARE(toWindows1252(u"\u00A0ÿ"), QByteArray("\xA0\xFF"));
        QCOMPARE(toWindows1252(u"\u0081"), std::nullopt);
        QCOMPARE(toWindows1252(u"a\U0001F600b"), std::nullopt);
    }

    void exportAddsTheExtensionAndReportsSuccess_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        // ".csv" is added only when the name has no such extension in any case, and blanks around
        // the name are trimmed.
        QTest::newRow("no extension") << "soci"
                                      << "soci.csv";
        QTest::newRow("upper case kept") << "soci.CSV"
                                         << "soci.CSV";
        QTest::newRow("mixed case kept") << "soci.Csv"
                                         << "soci.Csv";
        QTest::newRow("blanks trimmed") << " soci.csv "
                                        << "soci.csv";
    }
    void exportAddsTheExtensionAndReportsSuccess()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        TestFolder folder(false);
        ScriptedPeople people;
        FlexGrid g;
        fill(g, {"Cognome"}, {{"Rossi"}});
        const QString dir = folder.path() + QLatin1Char('/');
        // A leading blank is put before the whole path, as the dialog would return it, so trimming
        // is tested on a full path. The trailing blank stays inside typed.
        people.saveAnswers.push_back(typed.startsWith(QLatin1Char(' ')) ? QLatin1Char(' ') + dir + typed.mid(1)
                                                                        : dir + typed);
        esportaCSV(g);
        QCOMPARE(readFile(dir + saved), QByteArray("\"Cognome\"\r\n\"Rossi\"\r\n"));
        QCOMPARE(folder.files(), QStringList(saved));
        // Exactly two prompts appear: the save dialog with the "File CSV|*.csv" filter, then the
        // success message naming the saved file.
        QCOMPARE(people.prompts.size(), 2);
        QCOMPARE(people.prompts.at(0).kind, QStringLiteral("save"));
        QCOMPARE(people.prompts.at(0).text, QStringLiteral("File CSV|*.csv"));
        QCOMPARE(people.last().text,
                 QStringLiteral("I dati sono stati esportati con successo sul file ") + dir + saved);
        QCOMPARE(people.last().style, 48);
    }

    void cancellingTheDialogWritesNothing()
    {
        TestFolder folder(false);
        ScriptedPeople people;
        FlexGrid g;
        // An empty answer from the save dialog cancels. Only that one prompt appears and no file
        // is written.
        people.saveAnswers.push_back(QString());
        esportaCSV(g);
        QCOMPARE(people.prompts.size(), 1);
        QVERIFY(folder.files().isEmpty());
    }

    void overwriteOnlyWhenConfirmed()
    {
        TestFolder folder(false);
        ScriptedPeople people;
        FlexGrid g;
        fill(g, {"Cognome"}, {{"Rossi"}});
        const QString name = folder.file(QStringLiteral("soci.csv"));
        writeFile(name, "vecchio");

        // Answer 7 to the overwrite question leaves the old bytes.
        people.saveAnswers.push_back(name);
        people.msgAnswers.push_back(7);
        esportaCSV(g);
        QCOMPARE(readFile(name), QByteArray("vecchio"));
        QCOMPARE(people.messages(),
                 QStringList(QStringLiteral("Il file ") + name
                             + QStringLiteral(" già esiste. Sei sicuro di volerlo sovrascrivere?")));
        QCOMPARE(people.last().style, 4);

        // Clearing the prompts makes messages() count only this round: one overwrite question and
        // one success message.
        people.prompts.clear();
        // Typed without extension, this resolves to the same soci.csv. Answer 6 lets it be
        // replaced, and no second file appears.
        people.saveAnswers.push_back(folder.file(QStringLiteral("soci")));
        people.msgAnswers.push_back(6);
        esportaCSV(g);
        QCOMPARE(readFile(name), QByteArray("\"Cognome\"\r\n\"Rossi\"\r\n"));
        QCOMPARE(people.messages().size(), 2);
        QCOMPARE(folder.files(), QStringList("soci.csv"));
    }

    void aFailedSaveIsReportedAndNotFollowedBySuccess()
    {
        TestFolder folder(false);
        ScriptedPeople people;
        FlexGrid g;
        fill(g, {"Cognome"}, {{"Rossi"}});

        // A folder that does not exist gives Error 76 in a plain message box, and no success
        // message follows.
        people.saveAnswers.push_back(folder.file(QStringLiteral("manca/soci.csv")));
        esportaCSV(g);
        QCOMPARE(people.messages(),
                 QStringList("Error 76 (Path not found) in procedure xMSFlexGrid_Save of Modulo basGeneral"));
        QCOMPARE(people.last().kind, QStringLiteral("plain"));

        // A folder where the file should go: nothing can be written there,
        // and nothing half-written is left beside it.
        people.prompts.clear();
        // A folder named soci.csv blocks the file. Whatever error is reported, the folder holds no
        // files afterwards, hidden ones included, and a direct save returns false.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("soci.csv")));
        people.saveAnswers.push_back(folder.file(QStringLiteral("soci.csv")));
        esportaCSV(g);
        QCOMPARE(people.messages().size(), 1);
        QVERIFY(people.last().text.startsWith(QStringLiteral("Error ")));
        QVERIFY(people.last().text.endsWith(QStringLiteral(" in procedure xMSFlexGrid_Save of Modulo basGeneral")));
        QVERIFY(folder.files(true).isEmpty());
        QVERIFY(!xMSFlexGrid_Save(g, folder.file(QStringLiteral("soci.csv"))));
    }
};

QTEST_MAIN(TestGridHelpers)
#include "test_gridhelpers.moc"
