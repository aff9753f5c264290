/*
 * Builds the register the benchmarks read, from data alone: benchMember and benchPayment derive
 * every field from the row index i, so the same i always gives the same row and every back-end
 * gets identical data. makeSqliteRegister runs the schema script, then inserts the member types,
 * the members and the payments inside one transaction, through two prepared statements that are
 * rebound for each row. The realistic kind first builds the plain member, then lets makeRealistic
 * overwrite part of it. check ends the process on any SQLite failure, and prepareBenchEnvironment
 * must run before the QApplication is made.
 */
#include "BenchRegister.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void check(int rc, sqlite3 *db)
{
    // SQLITE_DONE is what sqlite3_step returns after an insert, so it counts as success here; any
    // other code prints the connection's message and exits with 1, leaving the file as it stands.
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

void bind(sqlite3_stmt *st, int i, const QByteArray &text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the QByteArray may be destroyed before the
    // statement steps.
    sqlite3_bind_text(st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}
} // namespace

namespace {
// A realistic member: what differs from the plain one.
void makeRealistic(BenchMember &m, int i)
{
    static const char *surnames[] = {
        "Rossi",
        "Bianchi",
        "Verdi",
        "Esposito",
        "Romano",
        "Colombo",
        "Ricci",
        "Marino",
        "D'Agostino",
        "Bruno",
        "Gallo",
        "Conti",
        "De Luca",
        "Mancini",
        "Costa",
        "Giordano",
        "Niccol\xc3\xb2",
        "Fran\xc3\xa7ois",
        "M\xc3\xbcller",
        "\xce\x9a\xcf\x89\xce\xbd\xcf\x83\xcf\x84\xce\xb1\xce\xbd\xcf\x84\xce\xaf\xce\xbd\xce\xbf\xcf\x85",
        "\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd\xd0\xbe\xd0\xb2\xd0\xb0",
        "Dvo\xc5\x99\xc3\xa1k",
        "\xd7\x9b\xd7\x94\xd7\x9f",
        "Ng\xc6\xb0\xe1\xbb\x85n"};
    static const char *names[] = {"Mario", "Lucà",  "Giulia", "Anna Maria", "Paolo", "Sara",
                                  "Marco", "Elena", "Zoë",    "Jiří",       "Łucja", "Ιωάννης"};
    static const char *streets[] = {"Via Garibaldi",   "Corso Vittorio Emanuele II", "Piazza della Libert\xc3\xa0",
                                    "Viale dei Mille", "Via San Francesco d'Assisi", "Largo Cairoli"};
    static const char *cities[] = {"Milano",       "Forl\xc3\xac",
                                   "Cant\xc3\xb9", "Reggio nell'Emilia",
                                   "Roma",         "San Giovanni in Persiceto"};
    static const char *words[] = {
        "socio", "dal",         "pagamento",     "con",        "bonifico", "ricevuta", "inviata", "per",
        "posta", "elettronica", "all'indirizzo", "dello",      "studio",   "chiede",   "la",      "tessera",
        "nuova", "entro",       "gennaio",       "volontario", "nelle",    "serate",   "di",      "raccolta",
        "fondi", "è",           "già",           "città",      "perché",   "referente"};
    // The modulus 24 equals the array's length, and the appended index keeps each surname
    // distinct, e.g. i=25 gives "Bianchi 25".
    m.surname = QByteArray(surnames[i % 24]) + ' ' + QByteArray::number(i);
    // Dividing by 3 gives three consecutive members the same first name; the array has 12 entries.
    m.name = names[(i / 3) % 12];
    m.address = QByteArray(streets[i % 6]) + ' ' + QByteArray::number(i % 300 + 1);
    m.city = cities[(i / 7) % 6];
    // Numbers stay seven digits: 1000000 + i % 8999999 ranges from 1000000 to 9999998, and the
    // office and mobile formulas stay within that range too.
    m.phone = "+39 02 " + QByteArray::number(1000000 + i % 8999999);
    m.office = "+39 02 " + QByteArray::number(2000000 + i % 7999999);
    m.mobile = "+39 333 " + QByteArray::number(1000000 + (i * 7) % 8999999);
    m.vat = "IT" + QByteArray::number(10000000000LL + i);
    // Web sites and mail addresses as people have them: some short, some
    // a long address without a blank.
    static const char *sites[] = {"https://www.example.org", "www.studio", "https://www.associazione-amici-",
                                  "http://example.com/~"};
    static const char *tails[] = {"", ".it", "del-museo.org/soci/", "/pagina-personale/"};
    m.web = QByteArray(sites[i % 4]) + QByteArray(tails[i % 4]) + QByteArray::number(i);
    m.mail = QByteArray(i % 3 == 0 ? "segreteria.studio." : "") + QByteArray(names[(i / 3) % 12]).toLower()
        + QByteArray::number(i) + (i % 2 ? "@example.org" : "@posta.example.it");
    // Members with i % 4 == 3 have no note, so three in four do.
    if (i % 4 != 3) {
        // About 200 characters, from 60 to 340.
        QByteArray note;
        // The multiplier spreads the target lengths over the 281 values 60 to 340; i=0 gives 60.
        // Whole words are added until the target is reached, so a note can run past it by one
        // word.
        const int length = 60 + int((unsigned(i) * 2654435761U) % 281U);
        for (int w = i; note.size() < length; w = w * 31 + 7)
            note += QByteArray(words[unsigned(w) % 30]) + ' ';
        // Drops the blank after the last word.
        note.chop(1);
        m.note = note;
    } else {
        // An empty optional, not an empty string, is what makeSqliteRegister binds as NULL.
        m.note.reset();
    }
    // Cleared dates are bound as NULL: one member in ten (i = 4, 14, …) has no birth date, and one
    // in 25 (i = 9, 34, …) has no expiry.
    if (i % 10 == 4)
        m.born.clear();
    if (i % 25 == 9)
        m.expires.clear();
}
} // namespace

BenchMember benchMember(int i, BenchKind kind)
{
    static const char *surnames[] = {"Rossi",   "Bianchi", "Verdi", "Esposito", "Romano", "Colombo",
                                     "Ricci",   "Marino",  "Greco", "Bruno",    "Gallo",  "Conti",
                                     "De Luca", "Mancini", "Costa", "Giordano"};
    static const char *names[] = {"Mario", "Luca", "Giulia", "Anna", "Paolo", "Sara", "Marco", "Elena"};
    BenchMember m;
    // Cycles through 1 to 4, one value for each entry of kBenchMemberTypes.
    m.type = 1 + i % 4;
    m.name = names[i % 8];
    m.surname = QByteArray(surnames[i % 16]) + ' ' + QByteArray::number(i);
    m.address = "Via Garibaldi " + QByteArray::number(i % 300 + 1);
    // Always five digits, from 10000 to 99998.
    m.cap = QByteArray::number(10000 + i % 89999);
    m.city = "Milano";
    m.province = "MI";
    m.phone = "02 1234567";
    m.mobile = "333 1234567";
    m.mail = QByteArray(names[i % 8]).toLower() + QByteArray::number(i) + "@example.org";
    if (i % 5 == 0)
        m.note = QByteArray("Pagamento con bonifico, ricevuta inviata");
    m.card = QByteArray::number(100000 + i);
    // Day capped at 28 so every month gives a valid date: i=13 gives 1953-02-14.
    m.born = QStringLiteral("19%1-%2-%3 00:00:00")
                 .arg(40 + i % 60)
                 .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                 .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                 .toUtf8();
    m.joined = "2020-01-15 00:00:00";
    m.expires = "2026-12-31 00:00:00";
    m.created = "2026-01-01 10:00:00";
    // Type, CAP, province, card and the joined and created dates stay as set above; makeRealistic
    // replaces the rest or clears them.
    if (kind == BenchKind::Realistic)
        makeRealistic(m, i);
    return m;
}

BenchPayment benchPayment(int i, int members)
{
    BenchPayment p;
    // Spreads payments evenly over member ids 1 to members, e.g. i=4 with 3 members gives 2;
    // std::max keeps the modulus from being zero when there are no members.
    p.member = 1 + i % std::max(1, members);
    p.date = QStringLiteral("20%1-%2-%3 00:00:00")
                 .arg(20 + i % 7)
                 .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                 .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                 .toUtf8();
    // Amounts run from 10.00 to 134.75 in steps of 0.25 and repeat every 500 payments.
    p.amount = 10.0 + (i % 500) * 0.25;
    p.reason = "Quota associativa";
    p.created = "2026-01-01 10:00:00";
    return p;
}

void makeSqliteRegister(const QString &path, int members, int payments, BenchKind kind)
{
    QFile schema(QStringLiteral(SOCIVANT_DATA_DIR "/schema.sql"));
    schema.open(QIODevice::ReadOnly);
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // sqlite3_exec runs every statement of the script in turn.
    check(sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr), db);
    // One transaction around all inserts, so the file is written once at COMMIT rather than once
    // per row.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    for (const char *type : kBenchMemberTypes) {
        const QByteArray sql = QStringLiteral("INSERT INTO TipologiaPersone (Tipologia, DateTimeCreated) VALUES ('%1', "
                                              "'2026-01-01 00:00:00')")
                                   .arg(QString::fromLatin1(type))
                                   .toUtf8();
        check(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), db);
    }
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Anagrafica (TIPOLOGIAID, Nome, Cognome, Indirizzo, CAP, Comune, Provincia, "
                       "TelefonoCasa, Cellulare, Email, NoteAnagrafica, NumeroTessera, DataNascita, DataIscrizione, "
                       "DataScadenzaIscrizione, DateTimeCreated, TelefonoUfficio, CFIva, SitoWeb) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    for (int i = 0; i < members; ++i) {
        const BenchMember m = benchMember(i, kind);
        sqlite3_bind_int(st, 1, m.type);
        // c follows the column list of the INSERT: 2 to 10 for the nine texts, 11 for the note, 12
        // to 19 for the fields that may be NULL.
        int c = 2;
        for (const QByteArray *t :
             {&m.name, &m.surname, &m.address, &m.cap, &m.city, &m.province, &m.phone, &m.mobile, &m.mail})
            bind(st, c++, *t);
        if (m.note)
            bind(st, c++, *m.note);
        else
            sqlite3_bind_null(st, c++);
        // An empty date or optional column is NULL, as the windows leave it.
        for (const QByteArray *t : {&m.card, &m.born, &m.joined, &m.expires, &m.created, &m.office, &m.vat, &m.web}) {
            if (t->isEmpty())
                sqlite3_bind_null(st, c++);
            else
                bind(st, c++, *t);
        }
        check(sqlite3_step(st), db);
        // Reset lets the statement run again; every parameter is bound afresh on the next pass.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db,
                       "INSERT INTO Pagamenti (ANAGRAFICAID, DataPagamento, Importo, Causale, NotePagamento, "
                       "DateTimeCreated) VALUES (?,?,?,?,?,?)",
                       -1, &st, nullptr);
    for (int i = 0; i < payments; ++i) {
        const BenchPayment p = benchPayment(i, members);
        sqlite3_bind_int(st, 1, p.member);
        bind(st, 2, p.date);
        sqlite3_bind_double(st, 3, p.amount);
        bind(st, 4, p.reason);
        // Payment notes are always NULL.
        sqlite3_bind_null(st, 5);
        bind(st, 6, p.created);
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

void prepareBenchEnvironment()
{
    // Set only when unset, so the caller's own platform is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // One folder per user id, mode 0700; if it already exists, mkdir fails and the path is
        // used as it is.
        const QByteArray runtime = "/tmp/runtime-" + QByteArray::number(getuid());
        mkdir(runtime.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
}
