// bench-catalog: two catalog runs against the local store, timed.
//   bench-catalog [--products N] [--store S] [--groups G] [--subgroups K]
//                 [--latency-ms L] [--picture-kb P] [--lanes U]
// The ERP holds N web products with pictures of P KB (half of them unchanged
// since the last run) in G groups of K subgroups; the store already holds S
// products (SKUs 1..S) and the categories. The first push runs in a fresh
// working folder; then about 1% of the catalog changes in the ERP (see
// changeBenchErp) and a routine push follows in the same process and folder.
// Prints for each run wall time, store calls by route and the connections the
// store accepted; for the first, CPU time, memory, a timeline and, with
// latency, wall / (calls x latency); for the routine push, the fewest calls it
// could have made.
// Pictures go up on U lanes (4 unless told).

#include "BenchErp.h"
#include "BenchOptions.h"
#include "BenchStore.h"
#include "catalog/Integrate.h"
#include "catalog/PictureUploads.h"
#include "data/Reporter.h"
#include "data/Tdm.h"
#include "support/TestDb.h"
#include "support/TestSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

struct Options {
    int products = 1000;
    int store = 1000;
    int groups = 10;
    int subgroups = 3;
    int latencyMs = 0;
    int pictureKb = 50;
    int lanes = UploadLanes::defaultWidth;
};

Options readOptions(int argc, char **argv)
{
    Options o;
    const std::map<std::string, int *> names
        = { { "--products", &o.products }, { "--store", &o.store }, { "--groups", &o.groups },
              { "--subgroups", &o.subgroups }, { "--latency-ms", &o.latencyMs },
              { "--picture-kb", &o.pictureKb }, { "--lanes", &o.lanes } };
    readIntOptions(argc, argv, names);
    return o;
}

// Counts what the run reports, as a window would show it, and notes when the
// run reaches its steps and each tenth of the products.
class CountingReporter : public Reporter {
public:
    void status(const QString &s) override
    {
        ++lines;
        if (s.startsWith(QStringLiteral("Buscando")))
            mark(s);
    }
    void progressStart(int max, const QString &) override
    {
        ++lines;
        m_max = max;
        m_done = 0;
        mark(QStringLiteral("%1 linhas").arg(max));
    }
    void progressInc(const QString &) override
    {
        ++lines;
        ++m_done;
        if (m_max >= 10 && m_done % (m_max / 10) == 0)
            mark(QStringLiteral("%1 de %2").arg(m_done).arg(m_max));
    }
    void progressFinish(const QString &) override { ++lines; }
    void log(const QString &line) override
    {
        ++lines;
        if (line.contains(QStringLiteral("não integrado")) && ++failures <= 3)
            std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    }
    void error(const QString &) override { }

    long lines = 0;
    long failures = 0;
    QStringList timeline;

private:
    void mark(const QString &what)
    {
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        timeline << QStringLiteral("%1 s %2").arg(seconds, 0, 'f', 2).arg(what);
    }

    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    int m_max = 0;
    int m_done = 0;
};

void configure(const TestDb &db, const std::string &baseUrl)
{
    pointSettingsAt(db.path(), QString::fromStdString(baseUrl),
        QString::fromLatin1(BenchStore::consumerKey()),
        QString::fromLatin1(BenchStore::consumerSecret()));
    SettingsTable &settings = dm->cdsSettings;
    settings.edit();
    settings.setValue(QStringLiteral("local_estoque_id"), 1);
    settings.setValue(QStringLiteral("type_stock"), QStringLiteral("invetariado"));
    settings.post();
    settings.saveToFile(QStringLiteral("settings.xml"));
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long peakKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct RunFigures {
    double wall = 0;
    double cpu = 0;
    BenchStoreReport store;
};

RunFigures timedRun(BenchStore &store)
{
    RunFigures figures;
    const double cpuBefore = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    integrate();
    figures.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.cpu = cpuSeconds() - cpuBefore;
    figures.store = store.report();
    return figures;
}

long pagesOf(long rows)
{
    constexpr long perPage = 100;
    return std::max(1L, (rows + perPage - 1) / perPage);
}

void printFirstPush(const Options &o, const RunFigures &run, const CountingReporter &reporter,
    int indexed, double setupSeconds)
{
    std::printf("products %d, store %d, groups %d x %d, latency %d ms, pictures %d KB on %d "
                "lanes (ERP set up in %.1f s)\n",
        o.products, o.store, o.groups, o.subgroups, o.latencyMs, o.pictureKb, o.lanes,
        setupSeconds);
    std::printf("wall %.2f s, integrator CPU %.2f s, peak memory %.1f MB, index %d rows, "
                "report lines %ld, products refused %ld\n",
        run.wall, run.cpu, double(peakKb()) / 1024.0, indexed, reporter.lines, reporter.failures);
    std::printf("store calls %ld (the store's own picture fetches apart):\n%s", run.store.calls,
        run.store.routes.c_str());
    std::printf("timeline:\n%s\n", reporter.timeline.join(QLatin1Char('\n')).toUtf8().constData());
    if (o.latencyMs > 0)
        std::printf("first push: wall / (calls x latency) = %.3f (target at most 0.40)\n",
            run.wall / (double(run.store.calls) * o.latencyMs / 1000.0));
    std::printf(
        "first push: connections per run = %ld (target at most 5)\n", run.store.connections);
}

// The fewest calls that send what changed: each index read once, one batch
// per 99 products, one upload per picture, one call per category.
void printRoutinePush(const RunFigures &first, const RunFigures &routine,
    const BenchErpChanges &changes, const CountingReporter &reporter)
{
    const long productPages = pagesOf(first.store.products);
    const long categoryPages = pagesOf(first.store.categories);
    const long batches = (changes.products + 98) / 99;
    const long minimum
        = productPages + categoryPages + batches + changes.pictures + changes.categories;
    std::printf("routine push (1%% changed): store calls = %ld (minimum %ld), wall = %.2f s "
                "(target: calls at most %ld)\n",
        routine.store.calls, minimum, routine.wall, minimum + 2);
    std::printf("routine push minimum %ld = %ld product index pages + %ld category index pages "
                "+ %ld batches of %d changed products + %d changed pictures + %d changed "
                "categories\n",
        minimum, productPages, categoryPages, batches, changes.products, changes.pictures,
        changes.categories);
    std::printf("routine push: products refused %ld, store calls by route:\n%s", reporter.failures,
        routine.store.routes.c_str());
    std::printf(
        "routine push: connections per run = %ld (target at most 5)\n", routine.store.connections);
}

} // namespace

int main(int argc, char **argv)
{
    try {
        const Options o = readOptions(argc, argv);
        // Before anything starts a thread.
        BenchStore store(
            { o.store, o.groups, o.subgroups, std::chrono::milliseconds(o.latencyMs) });
        QCoreApplication app(argc, argv);

        QTemporaryDir work;
        QDir::setCurrent(work.path());
        TestDb db;
        const auto setupStart = std::chrono::steady_clock::now();
        const BenchErpSetup erp { o.products, o.groups, o.subgroups, o.pictureKb * 1024 };
        fillBenchErp(db.params(), erp);
        // On disk before the run, as a real ERP and an earlier run leave them;
        // otherwise their write-back would be timed with the run.
        ::sync();
        const double setupSeconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - setupStart).count();

        Tdm holder;
        dm = &holder;
        CountingReporter reporter;
        dm->setReporter(&reporter);
        configure(db, store.baseUrl());
        pictureLanes() = o.lanes;

        const RunFigures first = timedRun(store);
        printFirstPush(o, first, reporter, dm->cdsProducts.recordCount(), setupSeconds);
        std::fflush(stdout);

        const BenchErpChanges changes = changeBenchErp(db.params(), erp);
        ::sync();
        CountingReporter routineReporter;
        dm->setReporter(&routineReporter);
        const RunFigures routine = timedRun(store);
        dm->setReporter(nullptr);
        dm = nullptr;
        printRoutinePush(first, routine, changes, routineReporter);
        std::printf("peak memory over both runs %.1f MB\n", double(peakKb()) / 1024.0);
        // Removing the working folder of a big run takes a while.
        std::fflush(stdout);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench-catalog: %s\n", e.what());
        return 1;
    }
}
