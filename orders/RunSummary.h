#pragma once

#include "orders/OrderOutcome.h"

#include <QElapsedTimer>
#include <QString>

// The tally of one order run and its closing log line, such as
// "Resumo: 8 pedidos importados, 1 já importado, 1 não importado, 2 itens com
// falha, em 12 s."
class RunSummary {
public:
    RunSummary();

    void add(const OrderResult &order);
    QString line() const;

private:
    QElapsedTimer m_clock;
    int m_imported = 0;
    int m_alreadyImported = 0;
    int m_notImported = 0;
    int m_itemFailures = 0;
};
