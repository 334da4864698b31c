/*
 * Forwards each report call to dm's current reporter. While dm or its reporter is null, the call
 * is dropped, so jobs can report whether or not a reporter is set.
 */
#include "data/Reporting.h"

#include "data/Reporter.h"
#include "data/Tdm.h"

namespace {
Reporter *target()
{
    return dm ? dm->reporter() : nullptr;
}
} // namespace

void status(const QString &s)
{
    if (auto *r = target())
        r->status(s);
}

void progressStart(int max, const QString &s)
{
    if (auto *r = target())
        r->progressStart(max, s);
}

void progressInc(const QString &s)
{
    if (auto *r = target())
        r->progressInc(s);
}

void progressFinish(const QString &s)
{
    if (auto *r = target())
        r->progressFinish(s);
}

void logLine(const QString &line)
{
    if (auto *r = target())
        r->log(line);
}

void error(const QString &mensage)
{
    if (auto *r = target())
        r->error(mensage);
}
