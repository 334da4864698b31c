#pragma once

#include <QObject>

#include <atomic>
#include <csignal>
#include <thread>

// SIGTERM and SIGINT as a Qt signal on the event loop. From construction on the
// two are blocked in this thread and in every thread started after it (threads
// inherit the mask), and one thread of this object takes them with sigwait:
// no handler runs on them, not even the one the database client installs when
// it first connects, which would shut the database engine down under a run in
// progress. Construct it before any other thread starts; one per process.
class StopSignals : public QObject {
    Q_OBJECT

public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

Q_SIGNALS:
    void received();

private:
    void waitForSignals();

    sigset_t m_signals;
    std::atomic<bool> m_ending = false;
    std::thread m_waiter;
};
