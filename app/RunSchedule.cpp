/*
 * Decides when the catalog and orders jobs start, one run at a time. A tick of a job's
 * IntervalTimer calls tick. begin marks the job running, turns its own timer off and calls the
 * starter. The owner's runEnded turns that timer back on and starts the other job if its tick came
 * meanwhile. hold, release and shutDown switch both timers.
 */
#include "app/RunSchedule.h"

#include "app/IntervalTimer.h"
#include "config/TimerInterval.h"

#include <utility>

namespace {
std::size_t slot(RunSchedule::Job job)
{
    // Index into m_timers and m_pending: Catalog 0, Orders 1.
    return job == RunSchedule::Job::Catalog ? 0 : 1;
}

RunSchedule::Job other(RunSchedule::Job job)
{
    return job == RunSchedule::Job::Catalog ? RunSchedule::Job::Orders : RunSchedule::Job::Catalog;
}
} // namespace

RunSchedule::RunSchedule(Starter start, QObject *parent, quint32 minuteMs)
    : QObject(parent)
    , m_start(std::move(start))
    , m_minuteMs(minuteMs)
    , m_timers { new IntervalTimer(this), new IntervalTimer(this) }
{
    for (const Job job : { Job::Catalog, Job::Orders })
        connect(timer(job), &IntervalTimer::timeout, this, [this, job] { tick(job); });
}

IntervalTimer *RunSchedule::timer(Job job) const
{
    return m_timers[slot(job)];
}

void RunSchedule::applyIntervals(const SettingsTable &settings)
{
    setInterval(Job::Orders, timerIntervalMs(settings, QStringLiteral("tempo_pedido"), m_minuteMs));
    setInterval(
        Job::Catalog, timerIntervalMs(settings, QStringLiteral("tempo_produto"), m_minuteMs));
}

void RunSchedule::setInterval(Job job, quint32 ms)
{
    // A running job's timer is off and keeps its new interval for the restart.
    timer(job)->setInterval(ms);
}

bool RunSchedule::requestRun(Job job)
{
    if (isBusy() || m_held || m_shutDown)
        return false;
    begin(job);
    return true;
}

void RunSchedule::runEnded()
{
    if (!m_running)
        return;
    // The running job is cleared before the shutdown check, so isBusy turns false even after
    // shutDown and the owner can quit.
    const Job ran = *std::exchange(m_running, std::nullopt);
    if (m_shutDown)
        return;
    timer(ran)->setEnabled(true);
    const Job next = other(ran);
    // Only the other job can have a kept tick, since tick never keeps the running job's own.
    // Example: orders ticks during a catalog run, so orders starts here.
    if (std::exchange(m_pending[slot(next)], false))
        begin(next);
}

void RunSchedule::hold()
{
    m_held = true;
    setTimersEnabled(false);
}

void RunSchedule::release()
{
    m_held = false;
    if (!m_shutDown)
        setTimersEnabled(true);
}

void RunSchedule::shutDown()
{
    m_shutDown = true;
    m_pending = { false, false };
    setTimersEnabled(false);
}

void RunSchedule::tick(Job job)
{
    if (m_held || m_shutDown)
        return;
    if (!m_running) {
        begin(job);
        return;
    }
    // The running job's own timer is off; a tick of it can only be a stray one.
    if (*m_running != job)
        m_pending[slot(job)] = true;
}

void RunSchedule::begin(Job job)
{
    m_running = job;
    timer(job)->setEnabled(false);
    m_start(job);
}

void RunSchedule::setTimersEnabled(bool enabled)
{
    for (IntervalTimer *t : m_timers)
        t->setEnabled(enabled);
}
