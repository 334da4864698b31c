#include "app/IntervalTimer.h"
#include "app/RunSchedule.h"
#include "config/SettingsFields.h"
#include "config/SettingsPacketWriter.h"
#include "config/SettingsTable.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {
using Job = RunSchedule::Job;

// A settings minute in these tests: long enough for a loaded machine to keep
// the timers' order, short enough for many runs in a second or two.
constexpr quint32 minute = 40;

// Only there so that a schedule that starves a job fails instead of hanging.
constexpr int hangGuardMs = 15000;

const char *name(Job job)
{
    return job == Job::Catalog ? "catalog" : "orders";
}

// A settings table holding the two intervals, as loaded from a file.
class IntervalSettings {
public:
    IntervalSettings(std::optional<qint32> tempoProduto, std::optional<qint32> tempoPedido)
    {
        SettingsRecord record = defaultSettingsRecord();
        const auto set = [&record](const char *field, std::optional<qint32> minutes) {
            record[settingsFieldIndex(QString::fromLatin1(field))]
                = minutes ? QVariant(*minutes) : QVariant();
        };
        set("tempo_produto", tempoProduto);
        set("tempo_pedido", tempoPedido);
        const QString path = m_dir.filePath(QStringLiteral("settings.xml"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(writeSettingsPacket({ record }));
        file.close();
        table.loadFromFile(path);
    }

    SettingsTable table;

private:
    QTemporaryDir m_dir;
};

// Jobs that take a set time on the event loop, started by a schedule that
// counts minutes of `minute` ms; every run's start and end are recorded.
class TimedJobs {
public:
    struct Run {
        Job job;
        qint64 start;
        qint64 end = -1;
        bool startedByTheRunBefore = false; // from inside the previous run's end
    };

    TimedJobs(int catalogMs, int ordersMs)
        : m_durations { catalogMs, ordersMs }
    {
        m_clock.start();
    }

    RunSchedule schedule { [this](Job job) { start(job); }, nullptr, minute };

    // Runs the event loop until each job has run at least `runs` times.
    bool runUntilBothRan(int runs)
    {
        const QDeadlineTimer guard(hangGuardMs);
        while (count(Job::Catalog) < runs || count(Job::Orders) < runs) {
            if (guard.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        return true;
    }

    int count(Job job) const
    {
        int n = 0;
        for (const Run &run : m_runs)
            n += run.job == job && run.end >= 0 ? 1 : 0;
        return n;
    }

    const std::vector<Run> &runs() const { return m_runs; }
    bool overlapped() const { return m_overlapped; }

private:
    void start(Job job)
    {
        m_overlapped = m_overlapped || m_running;
        m_running = true;
        m_runs.push_back({ job, m_clock.elapsed(), -1, m_ending });
        const std::size_t index = m_runs.size() - 1;
        QTimer::singleShot(
            m_durations[job == Job::Catalog ? 0 : 1], Qt::PreciseTimer, &m_context, [this, index] {
                m_runs[index].end = m_clock.elapsed();
                m_running = false;
                m_ending = true;
                schedule.runEnded();
                m_ending = false;
            });
    }

    int m_durations[2];
    QElapsedTimer m_clock;
    QObject m_context;
    std::vector<Run> m_runs;
    bool m_running = false;
    bool m_ending = false;
    bool m_overlapped = false;
};
} // namespace

TEST(RunSchedule, EachTimerStartsItsOwnJobAtItsOwnRhythmAcrossManyRuns)
{
    const struct {
        const char *name;
        qint32 catalogMinutes;
        qint32 ordersMinutes;
        int catalogMs;
        int ordersMs;
    } cases[] = {
        { "1:1", 1, 1, 5, 5 },
        { "1:5", 1, 5, 5, 5 },
        { "5:1", 5, 1, 5, 5 },
        { "a catalog run longer than the orders' interval", 2, 1, int(4 * minute), 5 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TimedJobs jobs(c.catalogMs, c.ordersMs);
        const IntervalSettings settings(c.catalogMinutes, c.ordersMinutes);
        jobs.schedule.applyIntervals(settings.table);

        ASSERT_TRUE(jobs.runUntilBothRan(4))
            << "catalog " << jobs.count(Job::Catalog) << ", orders " << jobs.count(Job::Orders);

        EXPECT_FALSE(jobs.overlapped());
        // A job's timer starts anew when its own run ends, and only then.
        for (const Job job : { Job::Catalog, Job::Orders }) {
            const qint64 interval
                = (job == Job::Catalog ? c.catalogMinutes : c.ordersMinutes) * qint64(minute);
            std::optional<qint64> previousEnd;
            for (const TimedJobs::Run &run : jobs.runs()) {
                if (run.job != job)
                    continue;
                if (previousEnd) {
                    EXPECT_GE(run.start - *previousEnd, interval - 1) << name(job);
                }
                previousEnd = run.end;
            }
        }
        // The shorter interval runs its job several times per run of the other.
        const int catalogRuns = jobs.count(Job::Catalog);
        const int ordersRuns = jobs.count(Job::Orders);
        if (c.catalogMinutes == 5 * c.ordersMinutes) {
            EXPECT_GE(ordersRuns, 2 * catalogRuns);
        }
        if (c.ordersMinutes == 5 * c.catalogMinutes) {
            EXPECT_GE(catalogRuns, 2 * ordersRuns);
        }
    }
}

TEST(RunSchedule, AnOrdersTickDuringALongCatalogRunStartsOrdersRightAfterIt)
{
    TimedJobs jobs(int(4 * minute), 5);
    const IntervalSettings settings(2, 1);
    jobs.schedule.applyIntervals(settings.table);

    ASSERT_TRUE(jobs.runUntilBothRan(4));

    const std::vector<TimedJobs::Run> &runs = jobs.runs();
    for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
        if (runs[i].job != Job::Catalog)
            continue;
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i + 1].job, Job::Orders);
        EXPECT_TRUE(runs[i + 1].startedByTheRunBefore);
    }
}

TEST(RunSchedule, KeptTicksRefusedRequestsHoldAndShutDown)
{
    std::vector<Job> started;
    RunSchedule schedule([&started](Job job) { started.push_back(job); });
    schedule.setInterval(Job::Catalog, 600000);
    schedule.setInterval(Job::Orders, 600000);
    IntervalTimer *catalogTimer = schedule.timer(Job::Catalog);
    IntervalTimer *ordersTimer = schedule.timer(Job::Orders);

    // One run at a time; the other job's ticks are kept once, the own one's dropped.
    EXPECT_TRUE(schedule.requestRun(Job::Catalog));
    EXPECT_FALSE(schedule.requestRun(Job::Orders));
    EXPECT_FALSE(schedule.requestRun(Job::Catalog));
    for (int i = 0; i < 3; ++i)
        Q_EMIT ordersTimer->timeout();
    Q_EMIT catalogTimer->timeout();
    EXPECT_FALSE(catalogTimer->isActive());
    EXPECT_TRUE(ordersTimer->isActive());
    schedule.runEnded();
    EXPECT_EQ(started, (std::vector { Job::Catalog, Job::Orders }));
    EXPECT_TRUE(catalogTimer->isActive());
    EXPECT_FALSE(ordersTimer->isActive());
    schedule.runEnded();
    EXPECT_EQ(started.size(), 2u);
    EXPECT_FALSE(schedule.isBusy());

    // Held: no countdown, nothing starts, and both count anew on release.
    schedule.hold();
    EXPECT_FALSE(catalogTimer->isActive() || ordersTimer->isActive());
    EXPECT_FALSE(schedule.requestRun(Job::Catalog));
    Q_EMIT ordersTimer->timeout();
    schedule.release();
    EXPECT_TRUE(catalogTimer->isActive() && ordersTimer->isActive());
    EXPECT_EQ(started.size(), 2u);

    // Shut down during a run: the kept tick is dropped and nothing starts again.
    Q_EMIT ordersTimer->timeout();
    Q_EMIT catalogTimer->timeout();
    schedule.shutDown();
    schedule.runEnded();
    EXPECT_EQ(started, (std::vector { Job::Catalog, Job::Orders, Job::Orders }));
    EXPECT_FALSE(schedule.requestRun(Job::Catalog));
    EXPECT_FALSE(catalogTimer->isActive() || ordersTimer->isActive());
}

TEST(RunSchedule, IntervalsComeFromTheSettingsInMinutesOfTheGivenLength)
{
    const struct {
        const char *name;
        std::optional<qint32> tempoProduto, tempoPedido;
        quint32 catalogMs, ordersMs;
    } cases[] = {
        { "1 and 5 minutes", 1, 5, minute, 5 * minute },
        { "null: 6 minutes", std::nullopt, 2, 6 * minute, 2 * minute },
        { "0 and negative: never", 0, -3, 0, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RunSchedule schedule([](Job) {}, nullptr, minute);
        const IntervalSettings settings(c.tempoProduto, c.tempoPedido);

        schedule.applyIntervals(settings.table);

        EXPECT_EQ(schedule.timer(Job::Catalog)->interval(), c.catalogMs);
        EXPECT_EQ(schedule.timer(Job::Orders)->interval(), c.ordersMs);
        EXPECT_EQ(schedule.timer(Job::Orders)->isActive(), c.ordersMs > 0);
    }
}
