#include "app/IntervalTimer.h"

#include <algorithm>

IntervalTimer::Split IntervalTimer::split(quint32 ms, int maxChunkMs)
{
    const quint32 chunk = std::min(ms, quint32(maxChunkMs));
    return { int(chunk), ms - chunk };
}

IntervalTimer::IntervalTimer(QObject *parent, int maxChunkMs)
    : QObject(parent)
    , m_maxChunkMs(maxChunkMs)
{
    // A coarse timer may fire a little early, which would end a chunked
    // countdown before its time; one wake-up per interval costs nothing.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &IntervalTimer::chunkElapsed);
}

void IntervalTimer::setInterval(quint32 ms)
{
    m_interval = ms;
    restart();
}

void IntervalTimer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    restart();
}

void IntervalTimer::restart()
{
    m_timer.stop();
    if (m_enabled && m_interval > 0)
        armNext(m_interval);
}

void IntervalTimer::armNext(quint32 ms)
{
    const Split next = split(ms, m_maxChunkMs);
    m_rest = next.restMs;
    m_timer.start(next.chunkMs);
}

void IntervalTimer::chunkElapsed()
{
    if (m_rest > 0) {
        armNext(m_rest);
        return;
    }
    armNext(m_interval);
    Q_EMIT timeout();
}
