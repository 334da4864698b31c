#include "orders/RunSummary.h"

namespace {

QString counted(int n, const QString &one, const QString &many)
{
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
}

QString duration(qint64 ms)
{
    const qint64 seconds = (ms + 500) / 1000;
    if (ms < 1000)
        return QStringLiteral("menos de 1 s");
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
}

} // namespace

RunSummary::RunSummary()
{
    m_clock.start();
}

void RunSummary::add(const OrderResult &order)
{
    switch (order.outcome) {
    case OrderOutcome::Imported:
        ++m_imported;
        break;
    case OrderOutcome::AlreadyImported:
        ++m_alreadyImported;
        break;
    case OrderOutcome::NotImported:
        ++m_notImported;
        break;
    }
    m_itemFailures += order.itemFailures;
}

QString RunSummary::line() const
{
    return QStringLiteral("Resumo: %1, %2, %3, %4, em %5.")
        .arg(counted(m_imported, QStringLiteral("pedido importado"),
                 QStringLiteral("pedidos importados")),
            counted(
                m_alreadyImported, QStringLiteral("já importado"), QStringLiteral("já importados")),
            counted(
                m_notImported, QStringLiteral("não importado"), QStringLiteral("não importados")),
            counted(m_itemFailures, QStringLiteral("item com falha"),
                QStringLiteral("itens com falha")),
            duration(m_clock.elapsed()));
}
