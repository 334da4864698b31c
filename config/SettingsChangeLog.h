#pragma once

#include "config/SettingsFields.h"

// One ROW of a data packet: its field values and its RowState, a set of bits
// (1 the version as first stored, 2 deleted, 4 inserted, 8 modified); 0 when
// the row carries none.
struct PacketRow {
    SettingsRecord values;
    int rowState = 0;
};

// The records a packet shows, in table order, each in its latest version.
// changeLog holds the CHANGE_LOG numbers: per logged version the row number
// (from 1), the row number of the version it replaces (0 for none) and the
// kind of change.
QVector<SettingsRecord> latestVersions(
    const QVector<PacketRow> &rows, const QVector<int> &changeLog);
