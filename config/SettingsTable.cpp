// Placeholder until the settings table lands.
#include "config/SettingsTable.h"

void SettingsTable::close() {}
QString SettingsTable::text(const QString &) const { return {}; }
bool SettingsTable::isNull(const QString &) const { return true; }
std::optional<qint32> SettingsTable::optionalInteger(const QString &) const { return std::nullopt; }
