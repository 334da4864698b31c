#pragma once

#include <QString>

// The reporting routines the jobs call; they forward to dm's reporter.
void status(const QString &s);
void progressStart(int max, const QString &s);
void progressInc(const QString &s);
void progressFinish(const QString &s);
void logLine(const QString &line);
void error(const QString &mensage);
