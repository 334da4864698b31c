/*
 * Counts the outcomes of one run's orders and writes them as one sentence with the time since the
 * summary was created.
 */
#include "orders/RunSummary.h"

#include "data/RunDuration.h"

namespace {

QString counted(int n, const QString &one, const QString &many)
{
    // Only exactly one takes the singular: 0 gives "0 pedidos importados".
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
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
    // Item failures add up whatever the order's outcome.
    m_itemFailures += order.itemFailures;
}

QString RunSummary::line() const
{
    // The four counts come in fixed order, each with its own singular and plural.
    return QStringLiteral("Resumo: %1, %2, %3, %4, em %5.")
        .arg(counted(m_imported, QStringLiteral("pedido importado"),
                 QStringLiteral("pedidos importados")),
            counted(
                m_alreadyImported, QStringLiteral("já importado"), QStringLiteral("já importados")),
            counted(
                m_notImported, QStringLiteral("não importado"), QStringLiteral("não importados")),
            counted(m_itemFailures, QStringLiteral("item com falha"),
                QStringLiteral("itens com falha")),
            runDurationText(m_clock.elapsed()));
}
