// bench-catalog: one catalog run against the local store, timed.
//   bench-catalog [--products N] [--store S] [--groups G] [--subgroups K]
//                 [--latency-ms L] [--picture-kb P] [--lanes U]
// The ERP holds N web products with pictures of P KB (half of them unchanged
// since the last run) in G groups of K subgroups; the store already holds S
// products (SKUs 1..S) and the categories. Prints wall and CPU time, peak
// memory, the store calls by route and, with latency, wall / (calls x latency).
// Pictures go up on U lanes (4 unless told).

#include "BenchErp.h"
#include "BenchOptions.h"
#include "BenchStore.h"
#include "catalog/Integrate.h"
#include "catalog/PictureUploads.h"
#include "data/Reporter.h"
#include "data/Tdm.h"
#include "support/TestDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <map>
#include <sstream>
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
    SettingsTable &settings = dm->cdsSettings;
    settings.loadFromFile(QStringLiteral(INTEGRADOR_TEST_DATA "/settings/no-rows.xml"));
    settings.edit();
    settings.setValue(QStringLiteral("sgdb"), QStringLiteral("FB"));
    settings.setValue(QStringLiteral("db_user"), QStringLiteral("SYSDBA"));
    settings.setValue(QStringLiteral("db_password"), QStringLiteral("masterkey"));
    settings.setValue(QStringLiteral("db_database"), db.path());
    settings.setValue(QStringLiteral("woo_api_base"), QString::fromStdString(baseUrl));
    settings.setValue(
        QStringLiteral("woo_consumer_key"), QString::fromLatin1(BenchStore::consumerKey()));
    settings.setValue(
        QStringLiteral("woo_consumer_secret"), QString::fromLatin1(BenchStore::consumerSecret()));
    settings.setValue(QStringLiteral("empresa_id"), 1);
    settings.setValue(QStringLiteral("local_estoque_id"), 1);
    settings.setValue(QStringLiteral("type_stock"), QStringLiteral("invetariado"));
    settings.post();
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

long totalCalls(const std::string &routes)
{
    long total = 0;
    std::istringstream lines(routes);
    std::string line;
    while (std::getline(lines, line))
        total += std::stol(line.substr(line.rfind(' ') + 1));
    return total;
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
        fillBenchErp(db.params(), { o.products, o.groups, o.subgroups, o.pictureKb * 1024 });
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

        const double cpuBefore = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        integrate();
        const double wall
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = cpuSeconds() - cpuBefore;
        const int indexed = dm->cdsProducts.recordCount();
        dm->setReporter(nullptr);
        dm = nullptr;

        const std::string routes = store.callsByRoute();
        const long calls = totalCalls(routes);
        std::printf("products %d, store %d, groups %d x %d, latency %d ms, pictures %d KB on %d "
                    "lanes (ERP set up in %.1f s)\n",
            o.products, o.store, o.groups, o.subgroups, o.latencyMs, o.pictureKb, o.lanes,
            setupSeconds);
        std::printf("wall %.2f s, integrator CPU %.2f s, peak memory %.1f MB, index %d rows, "
                    "report lines %ld, products refused %ld\n",
            wall, cpu, double(peakKb()) / 1024.0, indexed, reporter.lines, reporter.failures);
        std::printf("store calls %ld:\n%s", calls, routes.c_str());
        std::printf(
            "timeline:\n%s\n", reporter.timeline.join(QLatin1Char('\n')).toUtf8().constData());
        if (o.latencyMs > 0)
            std::printf(
                "wall / (calls x latency) = %.3f\n", wall / (double(calls) * o.latencyMs / 1000.0));
        // Removing the working folder of a big run takes a while.
        std::fflush(stdout);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench-catalog: %s\n", e.what());
        return 1;
    }
}
