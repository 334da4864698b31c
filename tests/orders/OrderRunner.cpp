// order-runner: one order run in a process of its own, for the tests that
// kill it or run two at once.
//   order-runner [--die-at STEP --nth N] [--lock-timeout S] name=value ...
// Each name=value sets a field of the settings record. --die-at ends the
// process with SIGKILL at the Nth time the import reaches OrderStep STEP (its
// number). Prints the log on standard output; exit 0 when the run completed,
// 1 with the message on standard error when an error ended it.

#include "data/Reporter.h"
#include "data/Tdm.h"
#include "exchange/Error.h"
#include "exchange/erp/FbConnection.h"
#include "orders/OrderSteps.h"
#include "orders/Orders.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

class PrintingReporter : public Reporter {
public:
    void status(const QString &s) override { log(s); }
    void progressStart(int, const QString &s) override { log(s); }
    void progressInc(const QString &s) override { log(s); }
    void progressFinish(const QString &s) override { log(s); }
    void log(const QString &line) override
    {
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    }
    void error(const QString &message) override { log(message); }
};

struct DeathPoint {
    int step = -1;
    int nth = 1;
};

void setField(SettingsTable &settings, const char *assignment)
{
    const char *eq = std::strchr(assignment, '=');
    if (!eq) {
        std::fprintf(stderr, "order-runner: not name=value: %s\n", assignment);
        std::exit(2);
    }
    settings.setValue(QString::fromUtf8(assignment, eq - assignment), QString::fromUtf8(eq + 1));
}

DeathPoint readArguments(int argc, char **argv, SettingsTable &settings)
{
    DeathPoint death;
    settings.edit();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--die-at") == 0 && i + 1 < argc)
            death.step = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--nth") == 0 && i + 1 < argc)
            death.nth = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--lock-timeout") == 0 && i + 1 < argc)
            FbConnection::setLockTimeoutSeconds(std::atoi(argv[++i]));
        else
            setField(settings, argv[i]);
    }
    settings.post();
    return death;
}

} // namespace

int main(int argc, char **argv)
{
    Tdm holder;
    PrintingReporter reporter;
    holder.setReporter(&reporter);
    dm = &holder;
    holder.cdsSettings.loadFromFile(QStringLiteral(INTEGRADOR_TEST_DATA "/settings/no-rows.xml"));
    const DeathPoint death = readArguments(argc, argv, holder.cdsSettings);
    int reached = 0;
    setOrderStepHook([&](OrderStep step) {
        if (int(step) == death.step && ++reached == death.nth)
            std::raise(SIGKILL);
    });
    try {
        Orders();
    } catch (const Error &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
