#pragma once

#include <QObject>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>

class IntervalTimer;
class SettingsTable;

// When the two jobs run: each job's timer counts down on its own and starts
// that job. One run at a time in the whole program, since the jobs share dm's
// connection, store client and tables: a tick that comes while the other job
// runs is kept (at most one per job) and its job starts as soon as the running
// one ends. Only the timer of the job that ran starts a full interval anew;
// the other keeps counting. Used alike by the window and the headless service.
class RunSchedule : public QObject {
    Q_OBJECT

public:
    enum class Job { Catalog, Orders };
    // Starts the job's run and returns at once; the owner reports its end with runEnded.
    using Starter = std::function<void(Job)>;

    // minuteMs is the length of a settings minute: tests count in milliseconds.
    explicit RunSchedule(Starter start, QObject *parent = nullptr, quint32 minuteMs = 60000);

    IntervalTimer *timer(Job job) const;

    // Takes the intervals from the settings' tempo_produto and tempo_pedido.
    void applyIntervals(const SettingsTable &settings);
    void setInterval(Job job, quint32 ms);

    // A run asked for by the user: refused (false) while a run is in progress,
    // while held or once shut down.
    bool requestRun(Job job);
    // The run started last has ended; a kept tick starts its job now.
    void runEnded();

    bool isBusy() const { return m_running.has_value(); }

    // While held (a settings dialog is open) no timer counts and nothing starts;
    // releasing starts both countdowns anew. Only when no run is in progress.
    void hold();
    void release();

    // No run starts any more and kept ticks are dropped; a run in progress ends normally.
    void shutDown();
    bool isShutDown() const { return m_shutDown; }

private:
    void tick(Job job);
    void begin(Job job);
    void setTimersEnabled(bool enabled);

    Starter m_start;
    quint32 m_minuteMs;
    std::array<IntervalTimer *, 2> m_timers;
    std::array<bool, 2> m_pending { false, false };
    std::optional<Job> m_running;
    bool m_held = false;
    bool m_shutDown = false;
};
