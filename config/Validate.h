#pragma once

#include <QStringList>

class SettingsTable;

// The ERP connection's parameter lines for the current settings record:
// DriverID, Server, Port (only when set), User_name, Password, Database.
QStringList connectionParams(const SettingsTable &settings);

// The settings check at the start of every run: creates the picture folder,
// refuses incomplete settings, reopens dm's ERP connection with the settings'
// parameters and hands the store's site address (storeSiteAddress, logged
// when it differs from the settings) and keys to the store client.
void validate();
