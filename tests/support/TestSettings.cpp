/*
 * Loads the shared settings table from the no-rows template, overwrites the database and store
 * fields in one edit and post, and saves the result to settings.xml. The database login is fixed
 * at SYSDBA with masterkey, and empresa_id is set to 1.
 */
#include "TestSettings.h"

#include "config/SettingsTable.h"
#include "data/Tdm.h"

void pointSettingsAt(
    const QString &database, const QString &storeUrl, const QString &key, const QString &secret)
{
    SettingsTable &settings = dm->cdsSettings;
    // Loading the template first leaves every field not set below with its empty-record value.
    settings.loadFromFile(QStringLiteral(INTEGRADOR_TEST_DATA "/settings/no-rows.xml"));
    settings.edit();
    settings.setValue(QStringLiteral("sgdb"), QStringLiteral("FB"));
    settings.setValue(QStringLiteral("db_user"), QStringLiteral("SYSDBA"));
    settings.setValue(QStringLiteral("db_password"), QStringLiteral("masterkey"));
    settings.setValue(QStringLiteral("db_database"), database);
    settings.setValue(QStringLiteral("woo_api_base"), storeUrl);
    settings.setValue(QStringLiteral("woo_consumer_key"), key);
    settings.setValue(QStringLiteral("woo_consumer_secret"), secret);
    settings.setValue(QStringLiteral("empresa_id"), 1);
    settings.post();
    // The relative name is resolved against the process's current working folder.
    settings.saveToFile(QStringLiteral("settings.xml"));
}
