#pragma once

#include <QObject>
#include <QTimer>
#include <QtGlobal>

#include <climits>

// A periodic timer whose interval is an unsigned 32-bit count of milliseconds,
// like the intervals kept in the settings. QTimer takes an int, so a longer
// interval is counted down in chunks of at most maxChunkMs and timeout() fires
// only once the whole interval has passed.
class IntervalTimer : public QObject {
    Q_OBJECT

public:
    // The first chunk of an interval and what stays to count after it.
    struct Split {
        int chunkMs;
        quint32 restMs;
    };
    static Split split(quint32 ms, int maxChunkMs = INT_MAX);

    // Enabled from creation, with an interval of 0 (never ticks) until set.
    explicit IntervalTimer(QObject *parent = nullptr, int maxChunkMs = INT_MAX);

    quint32 interval() const { return m_interval; }
    // Restarts the countdown; 0 keeps the timer from ever ticking.
    void setInterval(quint32 ms);

    bool isEnabled() const { return m_enabled; }
    // Enabling restarts the countdown from the full interval.
    void setEnabled(bool enabled);

    // Whether a countdown is running, i.e. a tick will come.
    bool isActive() const { return m_timer.isActive(); }

Q_SIGNALS:
    void timeout();

private:
    void restart();
    void armNext(quint32 ms);
    void chunkElapsed();

    QTimer m_timer;
    int m_maxChunkMs;
    quint32 m_interval = 0;
    quint32 m_rest = 0; // still to count once the running chunk ends
    bool m_enabled = true;
};
