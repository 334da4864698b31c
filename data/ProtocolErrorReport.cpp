#include "data/ProtocolErrorReport.h"

#include "data/Reporting.h"
#include "exchange/store/RestRequest.h"
#include "exchange/store/RestResponse.h"

void requestHTTPProtocolError(const RestRequest &sender)
{
    const RestParam first = sender.params().isEmpty() ? RestParam { {}, {}, ParamKind::Query }
                                                      : sender.params().first();
    logLine(QStringLiteral("Bug Integração: "));
    logLine(QStringLiteral("Recurso: ") + sender.resource());
    logLine(QStringLiteral("Request: "));
    logLine(QStringLiteral("   ") + first.name + QStringLiteral(": ") + first.value);
    logLine(QStringLiteral("Response: ") + sender.response().content());
}
