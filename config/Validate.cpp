/*
 * Builds the ERP connection's parameter lines and runs the settings check at the start of a run.
 * validate wraps check so that every failure leaves as SettingsCheckError: the check's own
 * refusals pass through unchanged, and any other Error is rewrapped with its message. check
 * dereferences dm, so dm must be set. It reopens dm's connection with fresh parameters and hands
 * the trimmed store address and keys to dm's store client.
 */
#include "config/Validate.h"

#include "config/SettingsTable.h"
#include "config/StoreAddress.h"
#include "data/Reporting.h"
#include "data/Tdm.h"
#include "exchange/Error.h"

#include <QDir>

QStringList connectionParams(const SettingsTable &settings)
{
    QStringList lines;
    lines << QStringLiteral("DriverID=") + settings.text(QStringLiteral("sgdb"))
          << QStringLiteral("Server=") + settings.text(QStringLiteral("db_host"));
    const QString port = settings.text(QStringLiteral("db_port"));
    // An empty port adds no Port line at all.
    if (!port.isEmpty())
        lines << QStringLiteral("Port=") + port;
    lines << QStringLiteral("User_name=") + settings.text(QStringLiteral("db_user"))
          << QStringLiteral("Password=") + settings.text(QStringLiteral("db_password"))
          << QStringLiteral("Database=") + settings.text(QStringLiteral("db_database"));
    return lines;
}

namespace {

void check()
{
    // Pictures are written there later; a failure shows when they are.
    QDir::current().mkpath(QStringLiteral("imgs"));

    const SettingsTable &settings = dm->cdsSettings;
    if (settings.text(QStringLiteral("sgdb")).isEmpty())
        throw SettingsCheckError(QStringLiteral("Configure o banco de dados."));
    if (settings.text(QStringLiteral("woo_consumer_key")).isEmpty())
        throw SettingsCheckError(QStringLiteral("Configure o acesso com WooCommerce."));
    if (settings.isNull(QStringLiteral("empresa_id")))
        throw SettingsCheckError(QStringLiteral("Configure os parametros gerais."));

    // The connection is closed before its parameters change, so open uses the current settings
    // even when an earlier run left it open.
    dm->conection.close();
    dm->conection.params = connectionParams(settings);
    dm->conection.open();

    const QString apiBase = settings.text(QStringLiteral("woo_api_base"));
    const QString site = storeSiteAddress(apiBase);
    // Only a changed address is logged; the client gets the trimmed one in every case.
    if (site != apiBase)
        logLine(QStringLiteral("O endereço da loja \"%1\" inclui o caminho da API; as chamadas vão "
                               "para \"%2\". Nas configurações, basta o endereço do site.")
                    .arg(apiBase, site));
    dm->restClient.setBaseUrl(site);
    dm->Oauth1.setConsumerKey(settings.text(QStringLiteral("woo_consumer_key")));
    dm->Oauth1.setConsumerSecret(settings.text(QStringLiteral("woo_consumer_secret")));
}

} // namespace

void validate()
{
    try {
        check();
    } catch (const SettingsCheckError &) {
        // This handler must come before the Error handler: SettingsCheckError is an Error and
        // would otherwise be wrapped a second time.
        throw;
    } catch (const Error &e) {
        throw SettingsCheckError(e.message());
    }
}
