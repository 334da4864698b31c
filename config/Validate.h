#pragma once

#include "exchange/Error.h"

#include <QStringList>

class SettingsTable;

// The settings check failed: the run could not start. Its message is the
// check's own or that of the database client.
class SettingsCheckError : public Error {
public:
    using Error::Error;
};

// The ERP connection's parameter lines for the current settings record:
// DriverID, Server, Port (only when set), User_name, Password, Database.
QStringList connectionParams(const SettingsTable &settings);

// The settings check at the start of every run: creates the picture folder,
// refuses incomplete settings, reopens dm's ERP connection with the settings'
// parameters and hands the store's site address (storeSiteAddress, logged
// when it differs from the settings) and keys to the store client. Any
// failure comes as SettingsCheckError.
void validate();
