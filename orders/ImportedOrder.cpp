#include "orders/ImportedOrder.h"

#include "data/Tdm.h"

QSet<QString> pedidosJaImportados(const QStringList &pedidos)
{
    if (pedidos.isEmpty())
        return {};
    QStringList placeholders;
    for (qsizetype i = 0; i < pedidos.size(); ++i)
        placeholders << QStringLiteral(":p%1").arg(i);
    FbQuery query(dm->conection);
    query.setSql(QStringLiteral("SELECT PEV_COD_PED_CLIENTE FROM TB_PEDIDO_VENDA "
                                "WHERE PEV_EMPRESA = :empresa AND PEV_DELIVERY = 'S' "
                                "AND PEV_TIPO_ENTREGA = 'E' AND PEV_COD_PED_CLIENTE IN (")
        + placeholders.join(QStringLiteral(", ")) + u')');
    query.setParam(
        QStringLiteral("empresa"), dm->cdsSettings.integer(QStringLiteral("empresa_id")));
    for (qsizetype i = 0; i < pedidos.size(); ++i)
        query.setParam(QStringLiteral("p%1").arg(i), pedidos.at(i));
    query.open();
    QSet<QString> imported;
    for (; !query.eof(); query.next())
        imported.insert(query.value(0).toText());
    return imported;
}
