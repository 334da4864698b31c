#include "data/Tdm.h"

#include "catalog/CatalogQueries.h"
#include "data/ProtocolErrorReport.h"
#include "data/Reporting.h"
#include "exchange/Error.h"

#include <QDebug>

Tdm *dm = nullptr;

Tdm::Tdm()
    : StoreObjects(requestHTTPProtocolError)
{
    setCatalogQueries(*this);
    restClient.retries().setLog(logLine);
}

Tdm::~Tdm()
{
    conection.close();
    // An open settings table writes itself back when it changed. At exit there
    // is nobody left to show a failure to but the console.
    try {
        cdsSettings.close();
    } catch (const Error &e) {
        qWarning().noquote() << e.message();
    }
}
