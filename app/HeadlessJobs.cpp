/*
 * Shared steps of the headless modes. runJob maps a schedule slot to the catalog or orders job,
 * and startLine names that job. reportingErrors turns an exception that leaves a step into a
 * reporter error and a false result. loadWorkingDirSettings goes through reportingErrors, so an
 * exception from loading the settings is reported the same way.
 */
#include "app/HeadlessJobs.h"

#include "catalog/Integrate.h"
#include "data/Reporter.h"
#include "data/Tdm.h"
#include "exchange/Error.h"
#include "orders/Orders.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString settingsFileName = QStringLiteral("settings.xml");
}

void runJob(RunSchedule::Job job)
{
    if (job == RunSchedule::Job::Catalog)
        integrate();
    else
        Orders();
}

QString startLine(RunSchedule::Job job)
{
    return job == RunSchedule::Job::Catalog ? QStringLiteral("Iniciando a integração de produtos.")
                                            : QStringLiteral("Iniciando a busca de pedidos.");
}

bool reportingErrors(Reporter &reporter, const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const std::exception &e) {
        // errorText builds the message from the exception; anything not derived from
        // std::exception gets the fixed text below.
        reporter.error(errorText(e));
    } catch (...) {
        reporter.error(QStringLiteral("Erro inesperado: a execução foi interrompida."));
    }
    return false;
}

bool loadWorkingDirSettings(Reporter &reporter)
{
    // Unlike the window, which finds its file beside the executable: an
    // installed program's folder holds no settings, the folder it runs in does.
    if (!QFileInfo::exists(settingsFileName)) {
        reporter.error(QStringLiteral("Arquivo %1 não encontrado na pasta %2. Inicie o integrador "
                                      "na pasta que contém as configurações.")
                           .arg(settingsFileName, QDir::currentPath()));
        return false;
    }
    // dm must already exist, since the lambda loads into its settings table.
    return reportingErrors(reporter, [] { dm->cdsSettings.loadFromFile(settingsFileName); });
}
