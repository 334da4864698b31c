#pragma once

#include <QString>
#include <QStringList>

// Reading of statement text: what lies inside quotes or comments is never
// taken for a statement separator or a parameter.

// The statements of a script separated by ";", trimmed; empty ones (blank or
// comment only) are left out.
QStringList splitSqlScript(const QString &script);

// A statement with its ":name" parameters turned into "?" positions.
struct PositionalSql {
    QString text;
    QStringList names; // upper case, one per position (a name may repeat)
};

PositionalSql toPositionalSql(const QString &sql);
