/*
 * Finds which store order ids already have an imported ERP header, either among a list or for one
 * order under a header other than a given one. Both build their SQL on importedHeaders, whose text
 * ends in "AND " and needs a condition after it. Both then run it through storedIds, which binds
 * the settings' company and gathers the first column trimmed.
 */
#include "orders/ImportedOrder.h"

#include "data/Tdm.h"

namespace {

// Only the headers this import writes: an order number typed by hand elsewhere isn't one.
const QString importedHeaders
    = QStringLiteral("SELECT PEV_COD_PED_CLIENTE FROM TB_PEDIDO_VENDA "
                     "WHERE PEV_EMPRESA = :empresa AND PEV_DELIVERY = 'S' "
                     "AND PEV_TIPO_ENTREGA = 'E' AND ");

// A CHAR column comes back padded with blanks.
QSet<QString> storedIds(FbQuery &query)
{
    query.setParam(
        QStringLiteral("empresa"), dm->cdsSettings.integer(QStringLiteral("empresa_id")));
    query.open();
    QSet<QString> ids;
    for (; !query.eof(); query.next())
        ids.insert(query.value(0).toText().trimmed());
    return ids;
}

} // namespace

QSet<QString> pedidosJaImportados(const QStringList &pedidos)
{
    // Returns before building SQL, which would otherwise end in an empty "IN ()".
    if (pedidos.isEmpty())
        return {};
    QStringList placeholders;
    // One named parameter per id: three ids give "IN (:p0, :p1, :p2)", each bound below to the id
    // at the same position.
    for (qsizetype i = 0; i < pedidos.size(); ++i)
        placeholders << QStringLiteral(":p%1").arg(i);
    FbQuery query(dm->conection);
    query.setSql(importedHeaders + QStringLiteral("PEV_COD_PED_CLIENTE IN (")
        + placeholders.join(QStringLiteral(", ")) + u')');
    for (qsizetype i = 0; i < pedidos.size(); ++i)
        query.setParam(QStringLiteral("p%1").arg(i), pedidos.at(i));
    return storedIds(query);
}

bool pedidoImportadoPorOutro(const QString &pedido, int ownKey)
{
    FbQuery query(dm->conection);
    query.setSql(
        importedHeaders + QStringLiteral("PEV_COD_PED_CLIENTE = :pedido AND PEV_ID <> :proprio"));
    query.setParam(QStringLiteral("pedido"), pedido);
    query.setParam(QStringLiteral("proprio"), ownKey);
    // The argument is trimmed too, so that it can equal the trimmed stored value.
    return storedIds(query).contains(pedido.trimmed());
}

PedidoJaImportado::PedidoJaImportado(const QString &pedido)
    : Error(QStringLiteral("Pedido %1 já importado; só o status na loja é atualizado.").arg(pedido))
{
}
