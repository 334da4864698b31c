/*
 * Builds the sales-order header for one store order and writes it in the order's transaction.
 * AddPedido draws the key from the counter, then insertHeader fills a RowInsert with fixed status
 * flags, the current time, the amounts from setAmounts and the configured nature of operation and
 * customer. It executes the insert on one query that salesConfig and geraFinanceiro also reuse,
 * and leaves the transaction open on success so that the items can join it.
 */
#include "orders/Pedido.h"

#include "data/Reporting.h"
#include "data/Tdm.h"
#include "exchange/Error.h"
#include "orders/OrderSteps.h"
#include "orders/RowInsert.h"
#include "orders/Sequencial.h"

#include <QDateTime>

namespace {

// Holds its own copies of the two config values, so they survive when the same query is reopened
// for the nature lookup.
struct SalesConfig {
    QString natureza;
    DbValue consumidorFinal;
};

// The first row, read afresh for every order; without one both are empty.
SalesConfig salesConfig(FbQuery &query)
{
    query.setSql(QStringLiteral("SELECT * FROM TB_PEDIDO_VENDA_CONFIG"));
    query.open();
    return { query.value(QStringLiteral("PVC_NAT_OP_PDV")).toText(),
        query.value(QStringLiteral("PVC_CONSUMIDOR_FINAL")) };
}

// Returns the NOP_GERA_FINANCEIRO text of the nature row `natureza`; the caller only asks when its
// nature is not empty.
QString geraFinanceiro(FbQuery &query, const QString &natureza)
{
    query.setSql(QStringLiteral("SELECT * FROM TB_NATUREZA_OPERACAO WHERE NOP_ID = :natureza"));
    query.setParam(QStringLiteral("natureza"), natureza);
    query.open();
    return query.value(QStringLiteral("NOP_GERA_FINANCEIRO")).toText();
}

// Each call reads the clock anew, so the header's four timestamps may differ by the time between
// the calls.
QVariant now()
{
    return QDateTime::currentDateTime();
}

// With total 100 and frete 10: sub-total 90, amount to receive 110, and 10 in both service-fee
// columns.
void setAmounts(RowInsert &row, double total, double frete)
{
    row.set(QStringLiteral("PEV_VALOR_TOTAL"), total);
    row.set(QStringLiteral("PEV_SUB_TOTAL"), total - frete);
    row.set(QStringLiteral("PEV_TOTAL_NOTA"), 0);
    row.set(QStringLiteral("PEV_VALOR_TOTAL_PARCELADO"), 0);
    row.set(QStringLiteral("PEV_VALOR_TOTAL_RECEBIDO"), 0);
    row.set(QStringLiteral("PEV_VALOR_TOTAL_RECEBER"), total + frete);
    row.set(QStringLiteral("PEV_VALOR_DESCONTO"), 0);
    row.set(QStringLiteral("PEV_VALOR_ACRESCIMO"), 0);
    row.set(QStringLiteral("PEV_TIPO_TELA"), QStringLiteral("A"));
    row.set(QStringLiteral("PEV_VALOR_COMISSAO"), 0);
    row.set(QStringLiteral("PEV_VALOR_COMPL_ADD"), 0.0);
    row.set(QStringLiteral("PEV_VALOR_COMPL_RET"), 0.0);
    row.set(QStringLiteral("PEV_TROCO_APP"), 0.0);
    // A negative shipping value records no service fee at all.
    if (frete >= 0) {
        row.set(QStringLiteral("PEV_TIPO_FRETE"), QStringLiteral("9"));
        row.set(QStringLiteral("PEV_TIPO_VALOR_SERV"), QStringLiteral("V"));
        row.set(QStringLiteral("PEV_VALOR_TX_SERV"), frete);
        row.set(QStringLiteral("PEV_TOTAL_TX_SERV"), frete);
    }
}

void insertHeader(int key, const QString &pedido, const QString &usuario, double total,
    double quantidade, double frete, const QString &cliente)
{
    RowInsert row(QStringLiteral("tb_pedido_venda"));
    row.set(QStringLiteral("PEV_EMPRESA"), dm->cdsSettings.integer(QStringLiteral("empresa_id")));
    row.set(QStringLiteral("PEV_ID"), key);
    row.set(QStringLiteral("PEV_COD_PED_CLIENTE"), pedido);
    row.set(QStringLiteral("PEV_DT_EMISSAO"), now());
    row.set(QStringLiteral("PEV_DT_ENTREGA"), now());
    row.set(QStringLiteral("PEV_DELIVERY"), QStringLiteral("S"));
    row.set(QStringLiteral("PEV_STATUS_DELIVERY"), QStringLiteral("A"));
    row.set(QStringLiteral("PEV_STATUS"), QStringLiteral("A"));
    row.set(QStringLiteral("PEV_TIPO_ENTREGA"), QStringLiteral("E"));
    row.set(QStringLiteral("PEV_DT_LANCAMENTO"), now());
    row.set(QStringLiteral("pev_dt_hr_atedimento"), now());
    row.set(QStringLiteral("PEV_USUARIO"), QStringLiteral("1"));
    setAmounts(row, total, frete);

    // One query serves the config read, the nature lookup and the insert; each setSql replaces the
    // previous statement, so the config is copied out first.
    FbQuery query(dm->conection);
    const SalesConfig config = salesConfig(query);
    row.set(QStringLiteral("PEV_NATUREZA_OPERACAO"), config.natureza);
    // An order without a customer gets the configured default customer.
    if (cliente.isEmpty())
        row.set(QStringLiteral("PEV_CLIENTE"), config.consumidorFinal);
    else
        row.set(QStringLiteral("PEV_CLIENTE"), cliente);
    if (!config.natureza.isEmpty())
        row.set(QStringLiteral("PEV_GERA_FINANCEIRO"), geraFinanceiro(query, config.natureza));
    row.set(QStringLiteral("PEV_QTDE_ITENS"), quantidade);
    row.set(QStringLiteral("PEV_VENDEDOR"), usuario);
    orderStep(OrderStep::HeaderInsert);
    row.exec(query);
}

// The header is lost with the transaction anyway; a rollback that fails on
// a lost connection has nothing left to undo.
} // namespace

QString AddPedido(const QString &pedido, const QString & /*mesa*/, const QString &usuario,
    double total, double quantidade, double frete, const QString &cliente)
{
    // An open transaction means the caller owns the order; only when none is open does this call
    // start one and handle its own failure.
    const bool ownTransaction = !dm->conection.inTransaction();
    try {
        if (ownTransaction)
            dm->conection.startTransaction();
        // The key belongs to the transaction: a failed order gives it back.
        const int key = GetSequencial(QStringLiteral("TB_PEDIDO_VENDA"));
        insertHeader(key, pedido, usuario, total, quantidade, frete, cliente);
        return QString::number(key);
    } catch (const Error &e) {
        if (!ownTransaction)
            throw;
        logLine(QStringLiteral("Cadastrando Pedido: ") + e.message());
        dm->conection.rollbackQuietly();
        return {};
    }
}
