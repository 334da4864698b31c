#pragma once

#include "app/RunSchedule.h"
#include "app/Worker.h"

#include <QObject>

class Reporter;

// Both schedules with no window: each job on its own timer, as in the window,
// until SIGTERM or SIGINT; a run in progress ends before the service does.
// Errors that end a run are reported and the service goes on. The settings
// must be in dm already; they are read once, at the start.
class HeadlessService : public QObject {
    Q_OBJECT

public:
    explicit HeadlessService(Reporter &reporter, QObject *parent = nullptr);

    // Runs the event loop until stopped; returns the exit code.
    int exec();

private:
    Worker &worker(RunSchedule::Job job);
    Worker::Events events(RunSchedule::Job job);
    void stop();
    void runEnded();

    Reporter &m_reporter;
    RunSchedule m_schedule;
    Worker m_catalog;
    Worker m_orders;
};
