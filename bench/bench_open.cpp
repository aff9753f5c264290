// The program's start to its main window painted, the check of the register
// included, on realistic registers (three payments a member), beside a bare
// Qt window started the same way in the same run: each start is a process of
// its own, timed from its launch to its exit, ours and the bare window's
// taken in turn so that both medians come from the same moments of the
// machine. The check at start (SQLite's quick check of every page) is also
// timed alone, in wall and CPU time, and with the file mapped into memory
// (PRAGMA mmap_size), which the start does not do: a read error on a mapped
// file, or a file shortened by another desk, ends the program with a signal
// where the plain reads give the user a message.
//
// Qt's offscreen platform is used unless QT_QPA_PLATFORM says otherwise;
// QT_QPA_PLATFORM=xcb with a DISPLAY times both starts on the display
// server, as a user starts the program.
//
//   bench_open [--sizes 10000,100000,1000000] [--runs 7]
//   bench_open --child bare|startup PATH   one start, as the benchmark times it
#include "AppFolder.h"
#include "BenchRegister.h"
#include "Edition.h"
#include "Emblem.h"
#include "Form.h"
#include "People.h"
#include "QtPeople.h"
#include "SqliteFileCheck.h"
#include "SqliteHandle.h"
#include "SubsystemWindows.h"
#include "frmMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {
int gRuns = 7;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double cpuMs()
{
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

// One start, as main() makes it, to the main window painted; or a bare
// window, the floor. Exits at once after.
int child(const QString &what, const QString &path)
{
    if (what == QLatin1String("bare")) {
        QWidget w;
        w.resize(800, 600);
        w.show();
        w.grab();
        return 0;
    }
    setProgramIdentity();
    QtPeople people;
    setPeople(&people);
    setAppFolder(QFileInfo(path).absolutePath());
    frmMain *main = startMainWindow();
    if (!main)
        return 1;
    main->Form_Activate();
    main->grab();
    return 0;
}

// A child's life, launch to exit, in milliseconds.
double childMs(const QString &what, const QString &path)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), what, path});
    p.waitForFinished(-1);
    if (p.exitCode() != 0) {
        std::fprintf(stderr, "the start on %s failed\n", qPrintable(path));
        std::exit(1);
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// The check as the open runs it: a fresh connection, inside a transaction.
// Wall and CPU milliseconds, medians of the runs.
std::pair<double, double> checkMs(const QString &path, const std::function<QString(sqlite3 *)> &check)
{
    std::vector<double> wall, cpu;
    for (int i = 0; i < gRuns; ++i) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuMs();
        SqliteHandle db;
        sqlite3_open_v2(path.toUtf8().constData(), db.out(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        const QString fault = check(db);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        db.reset();
        cpu.push_back(cpuMs() - c0);
        wall.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!fault.isEmpty()) {
            std::fprintf(stderr, "the register is not sound: %s\n", qPrintable(fault));
            std::exit(1);
        }
    }
    return {median(wall), median(cpu)};
}

// The same check with the file mapped into memory, which spares copying each
// page into SQLite's cache.
QString quickCheckMapped(sqlite3 *db)
{
    sqlite3_exec(db, "PRAGMA mmap_size = 4000000000", nullptr, nullptr, nullptr);
    QString answer;
    sqlite3_exec(
        db, "PRAGMA quick_check(1)",
        [](void *out, int, char **values, char **) {
            *static_cast<QString *>(out) = QString::fromUtf8(values[0]);
            return 0;
        },
        &answer, nullptr);
    return answer == QLatin1String("ok") ? QString() : answer;
}

void line(const char *what, int members, const QString &ours, const QString &floor, const QString &budget)
{
    std::printf("  %-32s %9d  %-22s %-28s %s\n", what, members, qPrintable(ours), qPrintable(floor),
                qPrintable(budget));
}

QString ms(double v)
{
    return QStringLiteral("%1 ms").arg(v, 0, 'f', v < 100 ? 1 : 0);
}

void benchSize(int members)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("socivant.db3"));
    makeSqliteRegister(path, members, 3 * members, BenchKind::Realistic);
    // The same start on a register with no members: what the start costs
    // before the check has anything to read.
    QDir(dir.path()).mkdir(QStringLiteral("empty"));
    const QString empty = dir.filePath(QStringLiteral("empty/socivant.db3"));
    makeSqliteRegister(empty, 0, 0, BenchKind::Realistic);
    std::printf("\n== %d members, %d payments: %.0f MB\n", members, 3 * members, double(QFileInfo(path).size()) / 1e6);

    std::vector<double> ours, bare, none;
    for (int i = 0; i < gRuns; ++i) {
        bare.push_back(childMs(QStringLiteral("bare"), path));
        none.push_back(childMs(QStringLiteral("startup"), empty));
        ours.push_back(childMs(QStringLiteral("startup"), path));
    }
    const double o = median(ours), b = median(bare), n = median(none);
    QString budget = QStringLiteral("<= 1.5 s");
    if (members <= 10000)
        budget = QStringLiteral("<= 2x the bare window (%1x)").arg(o / b, 0, 'f', 2);
    else if (members <= 100000)
        budget = QStringLiteral("<= 300 ms");
    line("start-up, main window painted", members, ms(o), QStringLiteral("bare Qt window %1").arg(ms(b)), budget);
    line("  the same, no members", 0, ms(n), QString(), QStringLiteral("(%1x the bare window)").arg(n / b, 0, 'f', 2));

    const auto [wall, cpu] = checkMs(path, sqliteStructureFault);
    line("  the check alone", members, ms(wall), QStringLiteral("CPU %1").arg(ms(cpu)), QString());
    const auto [wall2, cpu2] = checkMs(path, quickCheckMapped);
    line("  the check, file mapped", members, ms(wall2), QStringLiteral("CPU %1").arg(ms(cpu2)), QString());
}
} // namespace

int main(int argc, char **argv)
{
    prepareBenchEnvironment();
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 4 && args.at(1) == QLatin1String("--child"))
        return child(args.at(2), args.at(3));
    QList<int> sizes{10000, 100000, 1000000};
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--sizes") && i + 1 < args.size()) {
            sizes.clear();
            for (const QString &s : args.at(++i).split(QLatin1Char(',')))
                sizes << s.toInt();
        } else if (args.at(i) == QLatin1String("--runs") && i + 1 < args.size()) {
            gRuns = std::max(1, args.at(++i).toInt());
        } else {
            std::fprintf(stderr, "usage: bench_open [--sizes 10000,100000,1000000] [--runs 7]\n");
            return 2;
        }
    }
    std::printf("medians of %d runs; each start a process of its own, launch to exit\n", gRuns);
    for (int n : sizes)
        benchSize(n);
    return 0;
}
