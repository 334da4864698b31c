/*
 * Writes one store-order item and its complements into the ERP. InseriItem scales the per-unit
 * add-on amounts, opens a transaction or savepoint and calls writeItem. writeItem checks the
 * product key, numbers the line after the order's existing items, fills a RowInsert from the
 * product row (unit, weights, description) and the fee share, then inserts one row per matching
 * active complement. Any Error along the way is caught in InseriItem, which undoes this item alone
 * and returns false.
 */
#include "orders/PedidoItem.h"

#include "data/Reporting.h"
#include "data/Tdm.h"
#include "exchange/Error.h"
#include "orders/IntegerText.h"
#include "orders/OrderSteps.h"
#include "orders/Round2.h"
#include "orders/RowInsert.h"

#include <QDateTime>

#include <cmath>

namespace {

const QString savepointName = QStringLiteral("ITEM");

// The complement rows refer to their item by this order key and sequence number.
struct Item {
    int pedido = 0;
    int sequencia = 0;
    QString produto;
    double quantidade = 0;
};

// The store's sku is the ERP product key; anything else names no product.
QString checkedProduct(const QString &produto)
{
    // Blank or spaces-only text is refused before parsing; the check trims, but the text is
    // returned unchanged, so " 42 " passes as given.
    if (produto.trimmed().isEmpty())
        throw Error(QStringLiteral("Item sem SKU: não há produto do ERP para ele."));
    // Only whole numbers in the 64-bit range pass: "42" does, "42a" and "4.2" do not.
    bool ok = false;
    produto.trimmed().toLongLong(&ok);
    if (!ok)
        throw Error(QStringLiteral("O SKU \"%1\" não é um código de produto do ERP: na loja, o "
                                   "SKU deve ser o número do produto.")
                        .arg(produto));
    return produto;
}

int nextSequence(FbQuery &query, int pedido)
{
    // With no items yet max is null, coalesce gives 0 and the first item is 1; with items 1 to 3
    // the next is 4.
    query.setSql(QStringLiteral("select coalesce(max(PEVI_SEQUENCIA), 0) + 1 as sequencia "
                                "from tb_pedido_venda_item where pevi_pedido_venda = :pedido"));
    query.setParam(QStringLiteral("pedido"), pedido);
    query.open();
    return int(query.value(QStringLiteral("sequencia")).toInt());
}

// A product with a null (no weight, no unit row) is null.
QVariant times(double quantidade, const DbValue &value)
{
    // Example: 3 units of a product weighing 0.5 give 1.5.
    return value.isNull() ? QVariant() : QVariant(quantidade * value.toDouble());
}

// The unit sold and the stock it moves: the product's own unit unless
// another one of its sales units is named.
void setUnit(RowInsert &row, const Item &item, const DbValue &principal, const QString &unidade)
{
    // No unit named, or the product's own sale unit, means a one-to-one conversion: the stock
    // quantity is the quantity sold.
    if (unidade.isEmpty() || unidade == principal.toText()) {
        row.set(QStringLiteral("PEVI_UN_VENDA"), principal.toText());
        row.set(QStringLiteral("PEVI_FATOR_CONVERSAO"), QStringLiteral("M"));
        row.set(QStringLiteral("PEVI_QTDE_CONVERSAO"), 1);
        row.set(QStringLiteral("PEVI_QTDE_ESTOQUE"), item.quantidade);
        return;
    }
    // Only units flagged for sale for this product count; the unit row gives the factor, so 2
    // boxes with PRDU_QUANTIDADE 12 move 24 units of stock.
    FbQuery unit(dm->conection);
    unit.setSql(QStringLiteral("SELECT * FROM TB_PRODUTO_UNIDADE WHERE PRDU_UTILIZAR_VENDA = 'S' "
                               "and prdu_produto = :produto and prdu_unidade = :unidade"));
    unit.setParam(QStringLiteral("produto"), item.produto);
    unit.setParam(QStringLiteral("unidade"), unidade);
    unit.open();
    const DbValue &factor = unit.value(QStringLiteral("PRDU_QUANTIDADE"));
    row.set(QStringLiteral("PEVI_UN_VENDA"), unidade);
    row.set(
        QStringLiteral("PEVI_FATOR_CONVERSAO"), unit.value(QStringLiteral("PRDU_FATOR_CONVERSAO")));
    row.set(QStringLiteral("PEVI_QTDE_CONVERSAO"), factor);
    row.set(QStringLiteral("PEVI_QTDE_ESTOQUE"), times(item.quantidade, factor));
}

// The item's part of the fee, in proportion of its line total to the order's
// total without the fee. An order that is all fee has nothing to share it by.
double feeShare(double frete, double totalVenda, double total)
{
    // Example: frete 10, totalVenda 110, item total 50: base 100, share 10 / 100 * 50 = 5. Each
    // share is rounded on its own, so the shares may miss the header's fee by cents, which
    // CorrigeRateio settles.
    const double base = totalVenda - frete;
    if (base == 0)
        return 0;
    const double share = frete / base * total;
    // A non-finite share, from infinite or not-a-number inputs, becomes 0 instead of reaching the
    // insert.
    return std::isfinite(share) ? round2(share) : 0;
}

// One placeholder per listed key keeps the list out of the statement text.
QString complementsSql(qsizetype keys)
{
    // For 3 keys the list ends "COM_id in (:c0,:c1,:c2)"; the caller binds each placeholder.
    QStringList placeholders;
    for (qsizetype i = 0; i < keys; ++i)
        placeholders << QStringLiteral(":c%1").arg(i);
    return QStringList { QStringLiteral("select * "),
        QStringLiteral("  from TB_PROD_COMPLEMENTO inner join tb_complemento on "
                       "tb_complemento.com_id "),
        QStringLiteral("   = TB_PROD_COMPLEMENTO.pco_complemento inner join tb_produto on    "
                       "         "),
        QStringLiteral("    tb_produto.prd_id = TB_PROD_COMPLEMENTO.pco_produto              "
                       "        "),
        QStringLiteral("    where tb_produto.PRD_ID = :produto and tb_complemento.COM_STATUS = "
                       "'A' and tb_complemento.COM_id in ("),
        placeholders.join(u',') + u')' }
        .join(u'\n');
}

void insertComplements(const Item &item, const QString &complementos)
{
    // The text is never empty here, so split yields at least one key; each key is trimmed before
    // binding, so "1, 2" matches 1 and 2.
    const QStringList keys = complementos.split(u',');
    FbQuery query(dm->conection);
    query.setSql(complementsSql(keys.size()));
    query.setParam(QStringLiteral("produto"), item.produto);
    for (qsizetype i = 0; i < keys.size(); ++i)
        query.setParam(QStringLiteral("c%1").arg(i), keys.at(i).trimmed());
    query.open();
    // A second query does the inserts because the first one is still being walked.
    FbQuery insert(dm->conection);
    // Listed keys that are not active complements of this product add no row.
    for (; !query.eof(); query.next()) {
        RowInsert row(QStringLiteral("tb_pedido_venda_item_comp"));
        row.set(
            QStringLiteral("PEVC_EMPRESA"), dm->cdsSettings.integer(QStringLiteral("empresa_id")));
        row.set(QStringLiteral("PEVC_PEDIDO_VENDA"), item.pedido);
        row.set(QStringLiteral("PEVC_ITEM"), item.sequencia);
        row.set(QStringLiteral("PEVC_COMPLEMENTO"), query.value(QStringLiteral("COM_ID")));
        row.set(QStringLiteral("PEVC_TIPO"), query.value(QStringLiteral("COM_TIPO")));
        row.set(QStringLiteral("PEVC_VALOR"),
            times(item.quantidade, query.value(QStringLiteral("COM_VALOR"))));
        row.exec(insert);
    }
}

void writeItem(const QString &pevId, const QString &produto, const QString &obs,
    const QString &complementos, const QString &modo, const QString &usuario, double q,
    double total, double vlAdd, double vlRet, double frete, double totalVenda, const QString &print,
    const QString &unidade)
{
    Item item;
    item.pedido = integerFromText(pevId);
    item.produto = checkedProduct(produto);
    item.quantidade = q;
    FbQuery query(dm->conection);
    item.sequencia = nextSequence(query, item.pedido);

    RowInsert row(QStringLiteral("tb_pedido_venda_item"));
    row.set(QStringLiteral("PEVI_EMPRESA"), dm->cdsSettings.integer(QStringLiteral("empresa_id")));
    row.set(QStringLiteral("PEVI_PEDIDO_VENDA"), item.pedido);
    row.set(QStringLiteral("PEVI_SEQUENCIA"), item.sequencia);
    row.set(QStringLiteral("PEVI_PRODUTO"), item.produto);
    row.set(QStringLiteral("PEVI_QUANTIDADE"), q);
    row.set(QStringLiteral("PEVI_QUANTIDADE_NF"), q);
    row.set(QStringLiteral("PEVI_SELECIONADO"), QStringLiteral("S"));
    row.set(QStringLiteral("PEVI_STATUS_PREPARO"), QStringLiteral("A"));
    // A print flag of "N" stores "S"; any other value, empty included, stores "A".
    row.set(QStringLiteral("PEVI_IMPRESSO"),
        print == QLatin1StringView("N") ? QStringLiteral("S") : QStringLiteral("A"));
    // A zero quantity has no unit price to speak of.
    row.set(QStringLiteral("PEVI_VALOR_UNITARIO"), q == 0 ? 0.0 : total / q);

    // A separate query keeps the product row readable while setUnit and the later weight and
    // description columns are set.
    FbQuery product(dm->conection);
    product.setSql(QStringLiteral("SELECT * FROM TB_PRODUTO WHERE PRD_ID = :produto"));
    product.setParam(QStringLiteral("produto"), item.produto);
    product.open();
    setUnit(row, item, product.value(QStringLiteral("PRD_UN_VENDA")), unidade);

    row.set(QStringLiteral("PEVI_VOLUME_ITEM"), q);
    row.set(QStringLiteral("PEVI_PESO_LIQUIDO"),
        times(q, product.value(QStringLiteral("PRD_PESO_LIQUIDO"))));
    row.set(QStringLiteral("PEVI_PESO_BRUTO"),
        times(q, product.value(QStringLiteral("PRD_PESO_BRUTO"))));
    row.set(QStringLiteral("PEVI_VALOR_DESCONTO"), 0);
    // Example: total 30 for 3 units with 2 added per unit: vlAdd arrives as 6, so the line total
    // is 36 while the sub-total stays 30.
    row.set(QStringLiteral("PEVI_VALOR_TOTAL"), total + vlAdd - vlRet);
    row.set(QStringLiteral("PEVI_VALOR_ACRESCIMO"), 0);
    row.set(QStringLiteral("PEVI_SUB_TOTAL"), total);
    row.set(QStringLiteral("PEVI_VENDEDOR"), usuario);
    row.set(QStringLiteral("PEVI_DESCRICAO"), product.value(QStringLiteral("PRD_DESCRICAO")));
    row.set(QStringLiteral("PEVI_OBSERVACAO"), obs);
    row.set(QStringLiteral("PEVI_DESCONTO"), 0);
    row.set(QStringLiteral("PEVI_ACRESCIMO"), 0);
    row.set(QStringLiteral("PEVI_DT_LANCAMENTO"), QDateTime::currentDateTime());
    row.set(QStringLiteral("PEVI_STATUS_VALOR"), QStringLiteral("N"));
    if (!modo.isEmpty())
        row.set(QStringLiteral("PEVI_MODO_PREPARO"), modo);
    row.set(QStringLiteral("PEVI_VALOR_COMPL_ADD"), vlAdd);
    row.set(QStringLiteral("PEVI_VALOR_COMPL_RET"), vlRet);
    row.set(QStringLiteral("pevi_valor_tx_servico"), feeShare(frete, totalVenda, total));
    orderStep(OrderStep::ItemInsert);
    row.exec(query);

    // Complements are written after their item row, which they refer to by sequence.
    if (!complementos.isEmpty())
        insertComplements(item, complementos);
}

} // namespace

bool InseriItem(const QString &PEV_ID, const QString &produto, const QString &obs,
    const QString &complementos, const QString &modo, const QString &usuario,
    const QString & /*comanda*/, double quantidade, double total, double vl_add, double vl_ret,
    double frete, double total_venda, const QString &print, const QString &unidade)
{
    // Amounts per unit become amounts of the line.
    vl_add *= quantidade;
    vl_ret *= quantidade;
    FbConnection &connection = dm->conection;
    const bool ownTransaction = !connection.inTransaction();
    try {
        // Taking the same savepoint name again releases the previous item's.
        if (ownTransaction)
            connection.startTransaction();
        else
            connection.savepoint(savepointName);
        // An Error from the product check, a lookup or an insert lands in the catch below.
        writeItem(PEV_ID, produto, obs, complementos, modo, usuario, quantidade, total, vl_add,
            vl_ret, frete, total_venda, print, unidade);
        if (ownTransaction)
            connection.commit();
        return true;
    } catch (const Error &e) {
        // The message is logged before undoing, so it is kept even if the rollback throws.
        logLine(QStringLiteral("Inserindo item:") + e.message());
        if (ownTransaction)
            connection.rollbackQuietly();
        else
            connection.rollbackToSavepoint(savepointName);
        return false;
    }
}
