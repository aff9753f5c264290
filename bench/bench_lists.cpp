// The member list on the realistic register, each figure beside its floor
// measured in the same run (medians of --runs runs, wall and CPU time):
//   open the list (made, filled, shown, painted)   a C-API loop stepping the same query
//   a header click's sort, every column            100 ms at 100,000, 1.5 s at 1,000,000
//   the search refill ("ross")                     a C-API loop stepping the same query
//   the CSV export                                 copying the file and syncing it
//   the list's memory, and after 5 reopenings      the UTF-8 bytes of its cells
//   opening and closing the list 30 times          no growth
// Pinned to two cores, as on an office PC: taskset -c 0,1 bench_lists ...
//
//   bench_lists [--sizes 100000,1000000] [--runs 5] [--cycles-size 10000]
//               [--only open,sort,search,csv,memory,cycles]
//   bench_lists --make-register MEMBERS PATH   a realistic register to try by hand
//
// Each register has that many members and 3 payments each. The statements
// timed are the ones the window ran, read back from its connection.
#include "AppFolder.h"
#include "BenchRegister.h"
#include "Database.h"
#include "FlexGrid.h"
#include "Globals.h"
#include "Settings.h"
#include "GridHelpers.h"
#include "People.h"
#include "SubsystemWindows.h"
#include "Translation.h"
#include "frmAnagrafica.h"
#include "frmSelectAnagrafica.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPixmapCache>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <vector>

namespace {
int gRuns = 5;
QStringList gOnly; // the measurements to take; all when empty

bool wanted(const char *what)
{
    return gOnly.isEmpty() || gOnly.contains(QLatin1String(what));
}

// --- measuring -----------------------------------------------------------

struct Cost {
    double wall = 0, cpu = 0; // ms
};

double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (double(u.ru_utime.tv_sec) + double(u.ru_stime.tv_sec)) * 1e3
        + (double(u.ru_utime.tv_usec) + double(u.ru_stime.tv_usec)) / 1e3;
}

Cost costOf(const std::function<void()> &f)
{
    QElapsedTimer t;
    const double cpu = cpuMs();
    t.start();
    f();
    return {double(t.nsecsElapsed()) / 1e6, cpuMs() - cpu};
}

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

Cost median(const std::vector<Cost> &costs)
{
    std::vector<double> wall, cpu;
    for (const Cost &c : costs) {
        wall.push_back(c.wall);
        cpu.push_back(c.cpu);
    }
    return {medianOf(wall), medianOf(cpu)};
}

// Medians of f and of its floor, run in turn, so both come from the same
// moments of a machine whose speed drifts; before() runs untimed ahead of f.
std::pair<Cost, Cost> beside(const std::function<void()> &f, const std::function<void()> &floor,
                             const std::function<void()> &before = {})
{
    std::vector<Cost> ours, under;
    for (int i = 0; i < gRuns; ++i) {
        if (before)
            before();
        ours.push_back(costOf(f));
        under.push_back(costOf(floor));
    }
    return {median(ours), median(under)};
}

long statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

QString dbPath;

// A plain C-API loop stepping the rows of query and reading every cell's text.
void capiLoop(const QString &query)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, query.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    const int n = sqlite3_column_count(st);
    volatile size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            sqlite3_column_text(st, i);
            bytes = bytes + size_t(sqlite3_column_bytes(st, i));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// --- the program ---------------------------------------------------------

QStringList traced;
bool tracing = false;

// The statement with part among those f ran on the program's connection.
QString statementOf(const std::function<void()> &f, const QString &part)
{
    traced.clear();
    tracing = true;
    f();
    tracing = false;
    for (const QString &s : std::as_const(traced)) {
        if (s.contains(part, Qt::CaseInsensitive))
            return s;
    }
    std::fprintf(stderr, "no statement with %s\n", qPrintable(part));
    std::exit(1);
}

class BenchPeople : public People {
public:
    int themedMsgBox(const QString &, int style, const QString &) override
    {
        return (style & 0x0F) == 4 ? 7 : 1; // No to every question
    }
    void plainMsgBox(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    QString themedInputBox(const QString &, const QString &, const QString &) override { return QString(); }
    QString saveFileDialog(const QString &) override { return QString(); }
    void printPreview(WebBrowser &) override {}
    QString associatedBrowser(const QString &) override { return QString(); }
    bool openUrl(const QString &) override { return false; }
    void runModal(Form &) override {}
};

void openRegister(const QString &path)
{
    dbPath = path;
    setAppFolder(QFileInfo(path).absolutePath());
    installMessageBox();
    setPeople(new BenchPeople);
    gDbType = QStringLiteral("SqlLite");
    OpenDb();
    AggiornaDatabase();
    dbConnection()->setObserver([](const QString &sql) {
        if (tracing)
            traced << sql;
    });
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The member list as the menu opens it: made, filled, shown and painted.
frmAnagrafica *openMemberList()
{
    frmAnagrafica *list = Instance<frmAnagrafica>::get();
    list->resize(1200, 800);
    list->load();
    list->show();
    list->grab();
    return list;
}

void closeMemberList()
{
    Instance<frmAnagrafica>::get()->hide();
    Instance<frmAnagrafica>::release();
    settle();
}

// --- output --------------------------------------------------------------

void figure(const char *what, int members, const QString &ours, const QString &floor, const QString &ratio,
            const char *budget)
{
    std::printf("  %-30s %8d  %-30s %-40s %-14s %s\n", what, members, qPrintable(ours), qPrintable(floor),
                qPrintable(ratio), budget);
    std::fflush(stdout);
}

QString ms(double v)
{
    return QStringLiteral("%1 ms").arg(v, 0, 'f', v < 10 ? 2 : 0);
}

QString both(const Cost &c)
{
    return QStringLiteral("%1 (CPU %2)").arg(ms(c.wall), ms(c.cpu));
}

QString mib(double kb)
{
    return QStringLiteral("%1 MiB").arg(kb / 1024.0, 0, 'f', 1);
}

QString times(double a, double b)
{
    return QStringLiteral("%1x").arg(a / b, 0, 'f', 2);
}

// --- children: memory in a process of its own ----------------------------

// The member list's memory over the program's own (the same window showing
// one member): after the first open, then after 5 reopenings; and the
// UTF-8 bytes of its cells. KiB.
int memoryChild(const QString &path)
{
    openRegister(path);
    frmAnagrafica::gWhereAnagrafica = QStringLiteral("a.ANAGRAFICAID = 1");
    openMemberList();
    closeMemberList();
    openMemberList();
    settle();
    const long own = statusKb("VmRSS:");
    closeMemberList();
    frmAnagrafica::gWhereAnagrafica = QString();
    const FlexGrid &g = *openMemberList()->MSFlexGrid1;
    settle();
    const long first = statusKb("VmRSS:");
    qint64 bytes = 0;
    for (int r = 0; r < g.Rows(); ++r) {
        for (int c = 0; c < g.Cols(); ++c)
            bytes += g.cellUtf8(r, c).size();
    }
    for (int i = 0; i < 5; ++i) {
        closeMemberList();
        openMemberList();
        settle();
    }
    std::printf("%ld %ld %lld\n", first - own, statusKb("VmRSS:") - own, bytes / 1024);
    return 0;
}

// The program's memory after each of 30 openings and closings of the list.
int cyclesChild(const QString &path)
{
    openRegister(path);
    QStringList after;
    for (int i = 0; i < 30; ++i) {
        openMemberList();
        closeMemberList();
        // Qt keeps pictures of the controls it drew in a cache of its own,
        // up to 10 MiB, which a new window adds to: emptied here, only
        // what the program itself holds is counted.
        QPixmapCache::clear();
        after << QString::number(statusKb("VmRSS:"));
    }
    std::printf("%s\n", qPrintable(after.join(QLatin1Char(' '))));
    return 0;
}

QList<long> childFigures(const QString &what, const QString &path)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), what, path});
    p.waitForFinished(-1);
    QList<long> out;
    for (const QByteArray &f : p.readAllStandardOutput().trimmed().split('\n').last().split(' '))
        out << f.toLong();
    return out;
}

// --- one register ----------------------------------------------------------

void benchSize(int members)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("socivant.db3"));
    std::printf("\n== %d members, %d payments\n", members, 3 * members);
    std::fflush(stdout);
    makeSqliteRegister(path, members, 3 * members, BenchKind::Realistic);
    openRegister(path);
    const bool large = members > 100000;

    const QString fillSql = statementOf([] { openMemberList(); }, QStringLiteral("FROM Anagrafica a"));
    if (wanted("open")) {
        const auto [ours, floor] =
            beside([] { openMemberList(); }, [&] { capiLoop(fillSql); }, [] { closeMemberList(); });
        figure("open the member list", members, both(ours), QStringLiteral("C-API loop ") + both(floor),
               times(ours.wall, floor.wall) + QStringLiteral(" / ") + times(ours.cpu, floor.cpu),
               "<= 1.5x wall / CPU");
    }
    if (wanted("memory")) {
        const QList<long> kb = childFigures(QStringLiteral("memory"), path);
        figure("list memory", members, mib(double(kb.value(0))),
               QStringLiteral("cells' UTF-8 %1").arg(mib(double(kb.value(2)))),
               times(double(kb.value(0)), double(kb.value(2))), "<= 1.5x");
        figure("  after 5 reopenings", members, mib(double(kb.value(1))), QString(),
               times(double(kb.value(1)), double(kb.value(2))), "<= 1.5x");
    }
    frmAnagrafica *list = Instance<frmAnagrafica>::exists() ? Instance<frmAnagrafica>::get() : openMemberList();
    FlexGrid &g = *list->MSFlexGrid1;

    if (wanted("sort")) {
        // A click on each column's header, ascending from the order a click
        // on the column before left (the order a user clicks in).
        auto click = [&](int col, bool ascending) {
            emit g.horizontalHeader()->sectionPressed(col);
            if (list->sortFlag() != ascending)
                emit g.horizontalHeader()->sectionPressed(col);
        };
        Cost slowest;
        QString slowestName, all;
        for (int c = 0; c < g.Cols(); ++c) {
            if (g.ColWidth(c) <= 0)
                continue; // no header to click
            std::vector<Cost> costs;
            for (int i = 0; i < gRuns; ++i) {
                click(c == 0 ? g.Cols() - 1 : c - 1, false);
                costs.push_back(costOf([&] { click(c, true); }));
            }
            const Cost cost = median(costs);
            all += QStringLiteral(" %1 %2,").arg(g.TextMatrix(0, c)).arg(cost.wall, 0, 'f', 0);
            if (cost.wall > slowest.wall) {
                slowest = cost;
                slowestName = g.TextMatrix(0, c);
            }
        }
        figure("header sort, slowest column", members, both(slowest), slowestName, QString(),
               large ? "<= 1.5 s" : "<= 100 ms");
        all.chop(1);
        std::printf("  %-30s %8s %s (ms)\n", "  every column", "", qPrintable(all));
    }

    if (wanted("search")) {
        // The search window writes the filter and refills the list.
        frmSelectAnagrafica *search = Instance<frmSelectAnagrafica>::get();
        search->load();
        search->txtCognome->setText(QStringLiteral("ross"));
        const QString searchSql = statementOf([&] { search->cmdOK_Click(); }, QStringLiteral("FROM Anagrafica a"));
        settle();
        const int found = g.Rows() - 1;
        const auto [ours, floor] = beside([&] { list->FillGrid(); }, [&] { capiLoop(searchSql); });
        figure("search refill \"ross\"", members, both(ours) + QStringLiteral(", %1 rows").arg(found),
               QStringLiteral("C-API loop ") + both(floor), times(ours.wall, floor.wall), "<= 1.5x");
        frmAnagrafica::gWhereAnagrafica = QString();
        list->FillGrid();
    }

    if (wanted("csv")) {
        const QString csv = dir.filePath(QStringLiteral("soci.csv"));
        const QString copy = dir.filePath(QStringLiteral("copy.csv"));
        xMSFlexGrid_Save(g, csv);
        const auto [ours, floor] = beside([&] { xMSFlexGrid_Save(g, csv); },
                                          [&] {
                                              QFile::remove(copy);
                                              QFile::copy(csv, copy);
                                              QFile f(copy);
                                              f.open(QIODevice::ReadWrite);
                                              fdatasync(f.handle());
                                          });
        figure("CSV export", members, both(ours) + QStringLiteral(", %1").arg(mib(double(QFileInfo(csv).size()) / 1024)),
               QStringLiteral("copy and sync ") + both(floor), times(ours.wall, floor.wall), "<= 3x");
    }
    closeMemberList();
    resetDatabase();
}

void benchCycles(int members)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("socivant.db3"));
    makeSqliteRegister(path, members, 3 * members, BenchKind::Realistic);
    const QList<long> kb = childFigures(QStringLiteral("cycles"), path);
    // The first openings settle the program's caches. A steady growth shows
    // in every cycle; the allocator may take one step once (a window's
    // picture moving from its own pages into the heap), which the median
    // of the cycles' growths leaves out and the whole change shows.
    std::vector<double> growth;
    for (int i = 5; i < 30; ++i)
        growth.push_back(double(kb.value(i) - kb.value(i - 1)));
    figure("open and close 30 times", members, QStringLiteral("%1 KiB a cycle").arg(medianOf(growth), 0, 'f', 1),
           QStringLiteral("after 5: %1, after 30: %2").arg(mib(double(kb.value(4))), mib(double(kb.value(29)))),
           QString(), "no growth");
}
} // namespace

int main(int argc, char **argv)
{
    prepareBenchEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Socivant"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 4 && args.at(1) == QLatin1String("--child"))
        return args.at(2) == QLatin1String("memory") ? memoryChild(args.at(3)) : cyclesChild(args.at(3));
    if (args.size() >= 4 && args.at(1) == QLatin1String("--make-register")) {
        makeSqliteRegister(args.at(3), args.at(2).toInt(), 3 * args.at(2).toInt(), BenchKind::Realistic);
        return 0;
    }
    QList<int> sizes{100000, 1000000};
    int cyclesSize = 10000;
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args.at(i);
        if (a == QLatin1String("--sizes") && i + 1 < args.size()) {
            sizes.clear();
            for (const QString &s : args.at(++i).split(QLatin1Char(',')))
                sizes << s.toInt();
        } else if (a == QLatin1String("--runs") && i + 1 < args.size()) {
            gRuns = std::max(1, args.at(++i).toInt());
        } else if (a == QLatin1String("--cycles-size") && i + 1 < args.size()) {
            cyclesSize = args.at(++i).toInt();
        } else if (a == QLatin1String("--only") && i + 1 < args.size()) {
            gOnly = args.at(++i).split(QLatin1Char(','));
        } else {
            std::fprintf(stderr, "usage: bench_lists [--sizes 100000,1000000] [--runs 5] [--cycles-size 10000] "
                                 "[--only open,sort,search,csv,memory,cycles] | --make-register MEMBERS PATH\n");
            return 2;
        }
    }
    std::printf("medians of %d runs, each beside its floor from the same run\n", gRuns);
    std::printf("  %-30s %8s  %-30s %-40s %-14s %s\n", "what", "members", "ours", "floor", "ratio", "budget");
    if (wanted("cycles"))
        benchCycles(cyclesSize);
    for (int n : sizes) {
        if (n > 0)
            benchSize(n);
    }
    return 0;
}
