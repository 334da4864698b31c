#include "app/HeadlessMain.h"

#include "app/CommandLine.h"
#include "app/HeadlessJobs.h"
#include "app/HeadlessService.h"
#include "app/InstanceLock.h"
#include "config/Validate.h"
#include "data/HeadlessReporter.h"
#include "data/LogFileReporter.h"
#include "data/Tdm.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

namespace {
void print(std::FILE *out, const QString &text)
{
    std::fputs(text.toUtf8().constData(), out);
}

// A run whose settings check failed (settings incomplete, database or store
// unreachable) could not even start: told apart from one that failed along
// the way. The job runs the check itself, so it runs once.
int runOnce(RunSchedule::Job job, Reporter &reporter)
{
    reporter.status(startLine(job));
    bool couldNotStart = false;
    const bool completed = reportingErrors(reporter, [job, &couldNotStart] {
        try {
            runJob(job);
        } catch (const SettingsCheckError &) {
            couldNotStart = true;
            throw;
        }
    });
    if (completed)
        return ExitCode::completed;
    return couldNotStart ? ExitCode::cannotStart : ExitCode::jobFailed;
}

int runMode(RunMode mode, Reporter &reporter)
{
    if (!loadWorkingDirSettings(reporter))
        return ExitCode::cannotStart;
    switch (mode) {
    case RunMode::Catalog:
        return runOnce(RunSchedule::Job::Catalog, reporter);
    case RunMode::Orders:
        return runOnce(RunSchedule::Job::Orders, reporter);
    case RunMode::Service:
        return HeadlessService(reporter).exec();
    default:
        return ExitCode::cannotStart;
    }
}
} // namespace

int headlessMain(int argc, char *argv[])
{
    // Output piped into a reader that quits (head, a closed terminal) must not
    // kill a run half-way.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    const CommandLine command = readCommandLine(QCoreApplication::arguments().mid(1));
    switch (command.mode) {
    case RunMode::Help:
        print(stdout, usageText());
        return ExitCode::completed;
    case RunMode::Version:
        print(stdout, versionText());
        return ExitCode::completed;
    case RunMode::Invalid:
        print(stderr, command.error + u'\n' + usageText());
        return ExitCode::cannotStart;
    default:
        break;
    }

    InstanceLock lock;
    if (!lock.acquire()) {
        print(stderr, lock.refusal() + u'\n');
        return ExitCode::alreadyRunning;
    }
    HeadlessReporter console;
    LogFileReporter reporter(console);
    dm = new Tdm;
    dm->setReporter(&reporter);
    const int result = runMode(command.mode, reporter);
    // Closes the connection and the settings table, which writes itself back when it changed.
    delete dm;
    dm = nullptr;
    return result;
}
