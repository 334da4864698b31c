#pragma once

#include "config/SettingsFields.h"

#include <QByteArray>
#include <QString>

// The records of a settings file's bytes, in table order, with any change log
// applied: each record in its latest version. Fields are matched by name; a
// field the file lacks, or a ROW without its attribute, is null. Text is read
// in the workstation's code page unless the file declares another encoding.
// Throws Error naming fileName and what is wrong with the packet.
QVector<SettingsRecord> readSettingsPacket(const QByteArray &bytes, const QString &fileName);
