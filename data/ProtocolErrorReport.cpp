#include "data/ProtocolErrorReport.h"

#include "data/Reporting.h"
#include "exchange/store/RestRequest.h"
#include "exchange/store/RestResponse.h"

namespace {
constexpr qsizetype valueLimit = 2000;

// A failed picture upload would otherwise write its whole Base64 text.
QString cut(const QString &value)
{
    if (value.size() <= valueLimit)
        return value;
    // Never keep half of a character that takes two code units.
    const qsizetype kept = value.at(valueLimit - 1).isHighSurrogate() ? valueLimit - 1 : valueLimit;
    return value.left(kept) + QStringLiteral("… (%1 caracteres)").arg(value.size());
}
} // namespace

void requestHTTPProtocolError(const RestRequest &sender)
{
    const RestParam first = sender.params().isEmpty() ? RestParam { {}, {}, ParamKind::Query }
                                                      : sender.params().first();
    logLine(QStringLiteral("Bug Integração: "));
    logLine(QStringLiteral("Recurso: ") + cut(sender.resource()));
    logLine(QStringLiteral("Request: "));
    logLine(QStringLiteral("   ") + cut(first.name) + QStringLiteral(": ") + cut(first.value));
    logLine(QStringLiteral("Response: ") + cut(sender.response().content()));
}
