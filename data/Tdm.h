#pragma once

#include "config/SettingsTable.h"
#include "exchange/FbConnection.h"

#include <QString>

class Reporter;

// Store access as the settings check leaves it for the store client.
struct StoreAccess
{
    QString baseUrl;
    QString consumerKey;
    QString consumerSecret;
};

// The data holder: owns the settings table, the ERP connection and the store
// access for the whole life of the program. One instance, reached as `dm`.
class Tdm
{
public:
    Tdm();
    ~Tdm();
    Tdm(const Tdm &) = delete;
    Tdm &operator=(const Tdm &) = delete;

    SettingsTable cdsSettings;
    FbConnection conection;
    StoreAccess restClient;

    // Where the jobs report to; without one, reports are dropped.
    void setReporter(Reporter *reporter) { m_reporter = reporter; }
    Reporter *reporter() const { return m_reporter; }

private:
    Reporter *m_reporter = nullptr;
};

extern Tdm *dm;
