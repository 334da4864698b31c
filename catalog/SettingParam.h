#pragma once

#include <QString>
#include <QVariant>

// A field of the settings record as a query parameter: a null field binds
// NULL, an integer field an integer, any other its text.
QVariant settingParam(const QString &field);
