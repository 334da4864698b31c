#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// One version of the settings record: a value per field, in field order. A null
// QVariant is a null field; text fields hold QString, integer fields qint32.
using SettingsRecord = QVector<QVariant>;

// The 14 fields of the settings record, in the order of the file's field list.
const QStringList &settingsFieldNames();
// The field's position, or -1 when the name is not a settings field.
int settingsFieldIndex(const QString &name);
bool isIntegerSettingsField(int index);

// A record with every field null.
SettingsRecord nullSettingsRecord();
// The record a first edit creates on a table without one.
SettingsRecord defaultSettingsRecord();
