/*
 * Runs both jobs on their timers with no window. RunSchedule picks when a job starts, that job's
 * worker runs it on a thread, and the worker's end goes back to the schedule through runEnded. A
 * stop signal shuts the schedule down; the event loop then quits at once when idle, or otherwise
 * when the running job ends.
 */
#include "app/HeadlessService.h"

#include "app/CommandLine.h"
#include "app/HeadlessJobs.h"
#include "app/IntervalTimer.h"
#include "app/StopSignals.h"
#include "config/TimerInterval.h"
#include "data/Reporter.h"
#include "data/Tdm.h"

#include <QCoreApplication>

namespace {
QString minutes(quint32 ms)
{
    // Example: with minuteMs 60000, an interval of 90000 ms reads as "a cada 1.5 min"; 0 means the
    // timer never ticks.
    return ms == 0 ? QStringLiteral("nunca")
                   : QStringLiteral("a cada %1 min").arg(ms / double(minuteMs));
}
} // namespace

HeadlessService::HeadlessService(Reporter &reporter, QObject *parent)
    : QObject(parent)
    , m_reporter(reporter)
    , m_schedule([this](RunSchedule::Job job) { worker(job).Start(); })
    , m_catalog(events(RunSchedule::Job::Catalog))
    , m_orders(events(RunSchedule::Job::Orders))
{
}

int HeadlessService::exec()
{
    StopSignals stopSignals;
    connect(&stopSignals, &StopSignals::received, this, &HeadlessService::stop);
    m_schedule.applyIntervals(dm->cdsSettings);
    m_reporter.status(QStringLiteral("Integrador em serviço: produtos %1, pedidos %2.")
                          .arg(minutes(m_schedule.timer(RunSchedule::Job::Catalog)->interval()),
                              minutes(m_schedule.timer(RunSchedule::Job::Orders)->interval())));
    QCoreApplication::exec();
    m_reporter.status(QStringLiteral("Serviço encerrado."));
    return ExitCode::completed;
}

Worker &HeadlessService::worker(RunSchedule::Job job)
{
    return job == RunSchedule::Job::Catalog ? m_catalog : m_orders;
}

Worker::Events HeadlessService::events(RunSchedule::Job job)
{
    return {
        .OnRun =
            [this, job](Worker *) {
                m_reporter.status(startLine(job));
                // The result is dropped: a failed run is reported and the service goes on to the
                // next tick.
                reportingErrors(m_reporter, [job] { runJob(job); });
            },
        .OnTerminate = [this](Worker *) { runEnded(); },
    };
}

void HeadlessService::stop()
{
    // The message is given only on the first signal that finds a run in progress.
    if (!m_schedule.isShutDown() && m_schedule.isBusy())
        m_reporter.status(QStringLiteral("Encerrando ao fim da execução atual."));
    m_schedule.shutDown();
    if (!m_schedule.isBusy())
        QCoreApplication::quit();
}

void HeadlessService::runEnded()
{
    m_schedule.runEnded();
    if (m_schedule.isShutDown())
        QCoreApplication::quit();
}
