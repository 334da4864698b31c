/*
 * Tests AddPedido, which writes a sales-order header and leaves the order's transaction open for
 * its items. The addPedido helper commits the way the order run does, and header() reads the
 * stored row back. The fixture seeds the catalog and configuration before connecting. The cases
 * cover how totals, shipping, nature of operation and the default customer are derived.
 */
#include "OrderTest.h"
#include "orders/Pedido.h"

#include <QDateTime>

namespace {

class HeaderTest : public OrderTest {
protected:
    void SetUp() override
    {
        seedCatalog();
        connect();
    }

    // A header committed as the order run commits it.
    QString addPedido(double total, double frete, const QString &cliente = QStringLiteral("40"),
        const QString &pedido = QStringLiteral("13"))
    {
        // Order number, two empty texts, total, an item count of 2, shipping and customer.
        const QString key = AddPedido(pedido, QString(), QString(), total, 2, frete, cliente);
        // Needed because AddPedido leaves the transaction open; without the commit the row is not
        // stored.
        dm->conection.commit();
        return key;
    }

    ErpRow header(const QString &key) const
    {
        return row(QStringLiteral("select * from tb_pedido_venda where pev_id = ") + key);
    }
};

TEST_F(HeaderTest, WritesTheDeliveryOrderWithItsTotalsNatureAndCustomer)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QString key = addPedido(55, 5);
    EXPECT_EQ(key, QStringLiteral("1"));

    ErpRow stored = header(key);
    // The four date columns are taken out of the row and each is checked to lie within the call's
    // window.
    for (const char *stamp :
        { "PEV_DT_EMISSAO", "PEV_DT_ENTREGA", "PEV_DT_LANCAMENTO", "PEV_DT_HR_ATEDIMENTO" }) {
        const QDateTime when
            = QDateTime::fromString(stored.take(QString::fromLatin1(stamp)), Qt::ISODate);
        EXPECT_GE(when, before) << stamp;
        EXPECT_LE(when, QDateTime::currentDateTime().addSecs(1)) << stamp;
    }
    // Every column but the four dates; PEV_OBSERVACAO is never set.
    const ErpRow expected = erpRow({ { "PEV_EMPRESA", "7" }, { "PEV_ID", "1" },
        { "PEV_COD_PED_CLIENTE", "13" }, { "PEV_DELIVERY", "S" }, { "PEV_STATUS_DELIVERY", "A" },
        { "PEV_STATUS", "A" }, { "PEV_TIPO_ENTREGA", "E" }, { "PEV_USUARIO", "1" },
        { "PEV_VALOR_TOTAL", "55" }, { "PEV_SUB_TOTAL", "50" }, { "PEV_TOTAL_NOTA", "0" },
        { "PEV_VALOR_TOTAL_PARCELADO", "0" }, { "PEV_VALOR_TOTAL_RECEBIDO", "0" },
        { "PEV_VALOR_TOTAL_RECEBER", "60" }, { "PEV_VALOR_DESCONTO", "0" },
        { "PEV_VALOR_ACRESCIMO", "0" }, { "PEV_TIPO_TELA", "A" }, { "PEV_VALOR_COMISSAO", "0" },
        { "PEV_VALOR_COMPL_ADD", "0" }, { "PEV_VALOR_COMPL_RET", "0" }, { "PEV_TROCO_APP", "0" },
        { "PEV_TIPO_FRETE", "9" }, { "PEV_TIPO_VALOR_SERV", "V" }, { "PEV_VALOR_TX_SERV", "5" },
        { "PEV_TOTAL_TX_SERV", "5" }, { "PEV_NATUREZA_OPERACAO", "5" }, { "PEV_CLIENTE", "40" },
        { "PEV_GERA_FINANCEIRO", "N" }, { "PEV_QTDE_ITENS", "2" }, { "PEV_VENDEDOR", "null" },
        { "PEV_OBSERVACAO", "null" } });
    // From total 55 and shipping 5: PEV_SUB_TOTAL is 55 − 5 = 50 and PEV_VALOR_TOTAL_RECEBER is 55
    // + 5 = 60. The shipping is also recorded as a service fee of type 9 with value 5.
    EXPECT_EQ(stored, expected);
}

TEST_F(HeaderTest, RecordsTheShippingAsServiceFeeUnlessNegative)
{
    struct Case {
        double frete;
        const char *subTotal, *receber, *tipoFrete, *tipoValor, *taxa;
    };
    // Subtotal is total minus shipping and the amount to receive is total plus shipping, even for
    // −1 (56 and 54). Only a negative shipping leaves the fee columns null; zero still records a
    // fee of 0.
    const Case cases[] = {
        { 5, "50", "60", "9", "V", "5" },
        { 0, "55", "55", "9", "V", "0" },
        { -1, "56", "54", "null", "null", "null" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frete);
        const ErpRow stored = header(addPedido(55, c.frete));
        EXPECT_EQ(stored.value(QStringLiteral("PEV_SUB_TOTAL")), QString::fromLatin1(c.subTotal));
        EXPECT_EQ(stored.value(QStringLiteral("PEV_VALOR_TOTAL_RECEBER")),
            QString::fromLatin1(c.receber));
        EXPECT_EQ(stored.value(QStringLiteral("PEV_TIPO_FRETE")), QString::fromLatin1(c.tipoFrete));
        EXPECT_EQ(
            stored.value(QStringLiteral("PEV_TIPO_VALOR_SERV")), QString::fromLatin1(c.tipoValor));
        EXPECT_EQ(stored.value(QStringLiteral("PEV_VALOR_TX_SERV")), QString::fromLatin1(c.taxa));
        EXPECT_EQ(stored.value(QStringLiteral("PEV_TOTAL_TX_SERV")), QString::fromLatin1(c.taxa));
    }
}

TEST_F(HeaderTest, TakesNatureAndDefaultCustomerFromTheConfiguration)
{
    struct Case {
        const char *what;
        const char *config; // statements run before the header
        QString cliente;
        const char *natureza, *geraFinanceiro, *pevCliente;
    };
    // No buyer falls back to customer 99. Nature 8 has no row of its own, so its financial flag
    // reads empty. No configuration row leaves nature, flag and customer null.
    const Case cases[] = {
        { "buyer given", "", QStringLiteral("40"), "5", "N", "40" },
        { "no buyer: the final consumer", "", QString(), "5", "N", "99" },
        { "nature without its row", "update tb_pedido_venda_config set pvc_nat_op_pdv = 8;",
            QStringLiteral("40"), "8", "", "40" },
        { "no nature", "update tb_pedido_venda_config set pvc_nat_op_pdv = null;",
            QStringLiteral("40"), "null", "null", "40" },
        { "no configuration row", "delete from tb_pedido_venda_config;", QString(), "null", "null",
            "null" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The statements are never undone, so the cases build on each other in order: nature 8,
        // then null, then no configuration row.
        if (*c.config)
            erp(QString::fromLatin1(c.config));
        const ErpRow stored = header(addPedido(55, 5, c.cliente));
        EXPECT_EQ(
            stored.value(QStringLiteral("PEV_NATUREZA_OPERACAO")), QString::fromLatin1(c.natureza));
        EXPECT_EQ(stored.value(QStringLiteral("PEV_GERA_FINANCEIRO")).trimmed(),
            QString::fromLatin1(c.geraFinanceiro));
        EXPECT_EQ(stored.value(QStringLiteral("PEV_CLIENTE")), QString::fromLatin1(c.pevCliente));
    }
}

TEST_F(HeaderTest, AFailedHeaderIsLoggedAndGivesItsKeyBack)
{
    // Counter at 41; the header below takes 42 and must give it back when it fails.
    erp(QStringLiteral("insert into tb_sequencial values ('TB_PEDIDO_VENDA', 7, 41);"));
    // Longer than PEV_COD_PED_CLIENTE holds: the insert fails.
    const QString key
        = AddPedido(QString(40, u'9'), QString(), QString(), 55, 2, 5, QStringLiteral("40"));
    // A failed header returns no key, leaves no open transaction and no row, and the counter stays
    // at 41.
    EXPECT_EQ(key, QString());
    EXPECT_FALSE(dm->conection.inTransaction());
    EXPECT_EQ(count(QStringLiteral("tb_pedido_venda")), 0);
    EXPECT_EQ(
        value(QStringLiteral("select seq_sequencial from tb_sequencial")), QStringLiteral("41"));
    // Exactly one log line, with the header prefix.
    ASSERT_EQ(log().size(), 1);
    EXPECT_TRUE(log().first().startsWith(QStringLiteral("Cadastrando Pedido: ")))
        << log().first().toStdString();

    // The returned key is reused: the next headers get 42 and 43.
    EXPECT_EQ(addPedido(55, 5), QStringLiteral("42"));
    EXPECT_EQ(addPedido(55, 5), QStringLiteral("43"));
}

// The order's items go into the same transaction; nothing is stored until it commits.
TEST_F(HeaderTest, LeavesTheOrderTransactionOpen)
{
    const QString key
        = AddPedido(QStringLiteral("13"), QString(), QString(), 55, 2, 5, QStringLiteral("40"));
    // The key is issued, but count sees no header until the transaction ends.
    EXPECT_EQ(key, QStringLiteral("1"));
    EXPECT_TRUE(dm->conection.inTransaction());
    EXPECT_EQ(count(QStringLiteral("tb_pedido_venda")), 0);
    dm->conection.rollback();
    // The counter row created for key 1 is rolled back with the header, so key and header share
    // the transaction.
    EXPECT_EQ(count(QStringLiteral("tb_sequencial")), 0);
}

} // namespace
