#pragma once

#include "config/SettingsFields.h"

#include <QByteArray>

// The settings file's bytes: an XML data packet on a single line, in the
// workstation's code page, with the 14 fields and one ROW per record. The
// records are written merged, without change log.
QByteArray writeSettingsPacket(const QVector<SettingsRecord> &records);
