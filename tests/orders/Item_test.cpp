/*
 * Tests InseriItem, which writes an item of a sales order with its share of the fee, unit price,
 * stock conversion, weights and complements. It also tests round2, and CorrigeRateio, which makes
 * the items' fee shares add up to the header fee. ItemArgs gives a valid item whose single fields
 * are overridden by designated initializers. ItemTest seeds order 1 with a fee of 10.
 * FeeCorrectionTest writes item rows directly and reads the shares back.
 */
#include "OrderTest.h"
#include "orders/PedidoItem.h"
#include "orders/Rateio.h"
#include "orders/Round2.h"

#include <QDateTime>

namespace {

// The defaults describe 2 units of product 1 for 30 in an order whose total of 110 includes a fee
// of 10.
struct ItemArgs {
    QString pevId = QStringLiteral("1");
    QString produto = QStringLiteral("1");
    QString complementos = QString();
    QString modo = QString();
    double quantidade = 2;
    double total = 30;
    double vlAdd = 0;
    double vlRet = 0;
    double frete = 10;
    double totalVenda = 110;
    QString print = QStringLiteral("N");
    QString unidade = QString();
};

// Sales order 1 (fee 10) over the catalog of the order tests.
class ItemTest : public OrderTest {
protected:
    void SetUp() override
    {
        seedCatalog();
        erp(QStringLiteral("insert into tb_pedido_venda (pev_id, pev_empresa, pev_total_tx_serv) "
                           "values (1, 7, 10);"));
        connect();
    }

    static void inseri(const ItemArgs &a)
    {
        // Three empty texts fill the arguments that no case varies.
        InseriItem(a.pevId, a.produto, QString(), a.complementos, a.modo, QString(), QString(),
            a.quantidade, a.total, a.vlAdd, a.vlRet, a.frete, a.totalVenda, a.print, a.unidade);
    }

    QVector<ErpRow> items() const
    {
        return rows(QStringLiteral("select * from tb_pedido_venda_item order by pevi_sequencia"));
    }
    // The last item written.
    ErpRow lastItem() const
    {
        // The highest sequence number, which is the item written last.
        return row(QStringLiteral("select * from tb_pedido_venda_item "
                                  "order by pevi_sequencia desc rows 1"));
    }
};

TEST_F(ItemTest, WritesTheItemFromTheProductWithItsShareOfTheFee)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    inseri({});
    ErpRow stored = lastItem();
    const QDateTime when
        = QDateTime::fromString(stored.take(QStringLiteral("PEVI_DT_LANCAMENTO")), Qt::ISODate);
    EXPECT_GE(when, before);
    // Unit price 30 / 2 = 15. The fee share is 10 × 30 / (110 − 10) = 3. A print flag of "N"
    // stores PEVI_IMPRESSO as "S".
    const ErpRow expected = erpRow({ { "PEVI_PEDIDO_VENDA", "1" }, { "PEVI_SEQUENCIA", "1" },
        { "PEVI_EMPRESA", "7" }, { "PEVI_PRODUTO", "1" }, { "PEVI_QUANTIDADE", "2" },
        { "PEVI_QUANTIDADE_NF", "2" }, { "PEVI_SELECIONADO", "S" }, { "PEVI_STATUS_PREPARO", "A" },
        { "PEVI_IMPRESSO", "S" }, { "PEVI_VALOR_UNITARIO", "15" }, { "PEVI_UN_VENDA", "UN" },
        { "PEVI_FATOR_CONVERSAO", "M" }, { "PEVI_QTDE_CONVERSAO", "1" },
        { "PEVI_QTDE_ESTOQUE", "2" }, { "PEVI_VOLUME_ITEM", "2" }, { "PEVI_PESO_LIQUIDO", "4,2" },
        { "PEVI_PESO_BRUTO", "4,5" }, { "PEVI_VALOR_DESCONTO", "0" }, { "PEVI_VALOR_TOTAL", "30" },
        { "PEVI_VALOR_ACRESCIMO", "0" }, { "PEVI_SUB_TOTAL", "30" }, { "PEVI_VENDEDOR", "null" },
        { "PEVI_DESCRICAO", "Guaraná 2L" }, { "PEVI_OBSERVACAO", "" }, { "PEVI_DESCONTO", "0" },
        { "PEVI_ACRESCIMO", "0" }, { "PEVI_STATUS_VALOR", "N" }, { "PEVI_MODO_PREPARO", "null" },
        { "PEVI_VALOR_COMPL_ADD", "0" }, { "PEVI_VALOR_COMPL_RET", "0" },
        { "PEVI_VALOR_TX_SERVICO", "3" } });
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(count(QStringLiteral("tb_pedido_venda_item_comp")), 0);
}

TEST_F(ItemTest, NumbersTheItemsAfterThoseOfTheOrderAlreadyStored)
{
    // Order 2 already holds item 1. Sequence numbers continue per order: order 1 gets 1, 2, 3 and
    // order 2's new item gets 2.
    erp(QStringLiteral("insert into tb_pedido_venda (pev_id, pev_empresa) values (2, 7);"
                       "insert into tb_pedido_venda_item (pevi_pedido_venda, pevi_sequencia, "
                       "pevi_empresa, pevi_produto) values (2, 1, 7, 1);"));
    inseri({});
    inseri({ .pevId = QStringLiteral("2") });
    inseri({});
    inseri({});
    EXPECT_EQ(value(QStringLiteral("select list(pevi_sequencia) from tb_pedido_venda_item "
                                   "where pevi_pedido_venda = 1")),
        QStringLiteral("1,2,3"));
    EXPECT_EQ(value(QStringLiteral("select max(pevi_sequencia) from tb_pedido_venda_item "
                                   "where pevi_pedido_venda = 2")),
        QStringLiteral("2"));
}

TEST_F(ItemTest, SharesTheFeeByLineTotalAndPricesTheUnit)
{
    struct Case {
        double quantidade, total, totalVenda, frete;
        const char *share, *unitario;
    };
    // The share is fee × total / (totalVenda − fee), rounded to cents: 10 × 33.34 / 100 = 3.334
    // gives 3.33, and 10 × 10 / 10 gives 10. Unit price is total / quantity to four places, so 10
    // / 3 gives 3.3333.
    const Case cases[] = {
        { 2, 30, 110, 10, "3", "15" },
        { 1, 33.33, 110, 10, "3,33", "33,33" },
        { 1, 33.34, 110, 10, "3,33", "33,34" },
        { 3, 10, 20, 10, "10", "3,3333" },
        { 1, 30, 110, 0, "0", "30" },
        // An order that is all shipping, and a zero quantity: 0, not a division error.
        { 1, 10, 10, 10, "0", "10" },
        { 0, 10, 110, 10, "1", "0" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.total);
        inseri({ .quantidade = c.quantidade,
            .total = c.total,
            .frete = c.frete,
            .totalVenda = c.totalVenda });
        const ErpRow stored = lastItem();
        EXPECT_EQ(
            stored.value(QStringLiteral("PEVI_VALOR_TX_SERVICO")), QString::fromLatin1(c.share));
        EXPECT_EQ(
            stored.value(QStringLiteral("PEVI_VALOR_UNITARIO")), QString::fromLatin1(c.unitario));
    }
    // The zero divisors in the last two cases must not log a failure.
    EXPECT_TRUE(log().isEmpty()) << log().join(u'\n').toStdString();
}

TEST_F(ItemTest, MarksAsPrintedOnlyForAnUpperCaseN)
{
    // Only an exact upper-case "N" gives "S"; "n" and "" give "A".
    for (const auto &[print, impresso] : { std::pair { "N", "S" }, { "n", "A" }, { "", "A" } }) {
        inseri({ .print = QString::fromLatin1(print) });
        EXPECT_EQ(lastItem().value(QStringLiteral("PEVI_IMPRESSO")), QString::fromLatin1(impresso))
            << print;
    }
}

TEST_F(ItemTest, ConvertsToTheStockUnit)
{
    struct Case {
        const char *unidade, *unVenda, *fator, *conversao, *estoque;
    };
    // No unit means UN. CX converts with factor 12, so 2 boxes are 24 in stock. PCT keeps its
    // name, but conversion and stock quantity are null.
    const Case cases[] = {
        { "", "UN", "M", "1", "2" },
        { "UN", "UN", "M", "1", "2" },
        { "CX", "CX", "D", "12", "24" },
        { "PCT", "PCT", "null", "null", "null" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unidade);
        inseri({ .unidade = QString::fromLatin1(c.unidade) });
        const ErpRow stored = lastItem();
        EXPECT_EQ(stored.value(QStringLiteral("PEVI_UN_VENDA")), QString::fromLatin1(c.unVenda));
        EXPECT_EQ(
            stored.value(QStringLiteral("PEVI_FATOR_CONVERSAO")), QString::fromLatin1(c.fator));
        EXPECT_EQ(
            stored.value(QStringLiteral("PEVI_QTDE_CONVERSAO")), QString::fromLatin1(c.conversao));
        EXPECT_EQ(
            stored.value(QStringLiteral("PEVI_QTDE_ESTOQUE")), QString::fromLatin1(c.estoque));
    }
}

TEST_F(ItemTest, AProductWithoutWeightsGivesNoWeights)
{
    // Product 3 has no weights, so both weight columns stay null instead of 0.
    inseri({ .produto = QStringLiteral("3") });
    const ErpRow stored = lastItem();
    EXPECT_EQ(stored.value(QStringLiteral("PEVI_PESO_LIQUIDO")), QStringLiteral("null"));
    EXPECT_EQ(stored.value(QStringLiteral("PEVI_PESO_BRUTO")), QStringLiteral("null"));
    EXPECT_EQ(stored.value(QStringLiteral("PEVI_DESCRICAO")), QStringLiteral("Vale-presente"));
}

TEST_F(ItemTest, AddsAndTakesOffTheComplementAmountsPerUnit)
{
    // Complements are per unit: 3 × 2 = 6 added, 3 × 0.5 = 1.5 taken off. The total becomes 30 + 6
    // − 1.5 = 34.5, while the subtotal stays 30.
    inseri({ .quantidade = 3, .total = 30, .vlAdd = 2, .vlRet = 0.5 });
    const ErpRow stored = lastItem();
    EXPECT_EQ(stored.value(QStringLiteral("PEVI_VALOR_COMPL_ADD")), QStringLiteral("6"));
    EXPECT_EQ(stored.value(QStringLiteral("PEVI_VALOR_COMPL_RET")), QStringLiteral("1,5"));
    EXPECT_EQ(stored.value(QStringLiteral("PEVI_VALOR_TOTAL")), QStringLiteral("34,5"));
    EXPECT_EQ(stored.value(QStringLiteral("PEVI_SUB_TOTAL")), QStringLiteral("30"));
}

// Complement 1 is linked twice to the product, 2 is linked but not chosen,
// 3 is inactive, 4 is not linked to the product.
TEST_F(ItemTest, WritesTheChosenActiveComplementsOfTheProduct)
{
    erp(QStringLiteral(
        "insert into tb_complemento values (1, 'Gelo', 'A', 'A', 1.5);"
        "insert into tb_complemento values (2, 'Limão', 'A', 'A', 1);"
        "insert into tb_complemento values (3, 'Canudo', 'I', 'A', 1);"
        "insert into tb_complemento values (4, 'Sem açúcar', 'A', 'R', 0);"
        "insert into tb_prod_complemento (pco_produto, pco_complemento) values (1, 1);"
        "insert into tb_prod_complemento (pco_produto, pco_complemento) values (1, 1);"
        "insert into tb_prod_complemento (pco_produto, pco_complemento) values (1, 2);"
        "insert into tb_prod_complemento (pco_produto, pco_complemento) values (1, 3);"
        "insert into tb_prod_complemento (pco_produto, pco_complemento) values (2, 4);"));
    // The list "1, 3,4" parses despite the blank. Complement 1 is linked twice, so it gives two
    // rows, each worth 1.5 × quantity 2 = 3.
    inseri({ .complementos = QStringLiteral("1, 3,4"), .modo = QStringLiteral("bem gelado") });
    const ErpRow complement
        = erpRow({ { "PEVC_EMPRESA", "7" }, { "PEVC_PEDIDO_VENDA", "1" }, { "PEVC_ITEM", "1" },
            { "PEVC_COMPLEMENTO", "1" }, { "PEVC_TIPO", "A" }, { "PEVC_VALOR", "3" } });
    QVector<ErpRow> stored = rows(QStringLiteral("select * from tb_pedido_venda_item_comp"));
    for (ErpRow &r : stored)
        r.remove(QStringLiteral("PEVC_ID"));
    EXPECT_EQ(stored, (QVector<ErpRow> { complement, complement }));
    EXPECT_EQ(lastItem().value(QStringLiteral("PEVI_MODO_PREPARO")), QStringLiteral("bem gelado"));
}

TEST_F(ItemTest, AFailingItemIsLoggedAndLeavesNothingBehind)
{
    erp(QStringLiteral("insert into tb_complemento values (1, 'Gelo', 'A', 'A', 1.5);"
                       "insert into tb_prod_complemento (pco_produto, pco_complemento) "
                       "values (1, 1);"));
    struct Case {
        const char *what;
        ItemArgs args;
        QString message;
    };
    // A SKU must be a product number; text, or SQL, is refused with a message naming it. An empty
    // header key fails on integer conversion.
    const Case cases[] = {
        { "no sku", { .produto = QString() },
            QStringLiteral("Inserindo item:Item sem SKU: não há produto do ERP para ele.") },
        { "a sku that is no number", { .produto = QStringLiteral("SKU-A") },
            QStringLiteral("Inserindo item:O SKU \"SKU-A\" não é um código de produto do ERP: "
                           "na loja, o SKU deve ser o número do produto.") },
        { "SQL for a sku", { .produto = QStringLiteral("1; delete from tb_pedido_venda") },
            QStringLiteral("Inserindo item:O SKU \"1; delete from tb_pedido_venda\" não é um "
                           "código de produto do ERP: na loja, o SKU deve ser o número do "
                           "produto.") },
        { "no header key", { .pevId = QString() },
            QStringLiteral("Inserindo item:'' is not a valid integer value") },
        // The item row is written before its complements fail.
        { "a complement key that is no number", { .complementos = QStringLiteral("1,x") }, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each failure adds exactly one log line and leaves no transaction open.
        const qsizetype logged = log().size();
        inseri(c.args);
        ASSERT_EQ(log().size(), logged + 1);
        if (c.message.isEmpty())
            EXPECT_TRUE(log().last().startsWith(QStringLiteral("Inserindo item:")));
        else
            EXPECT_EQ(log().last(), c.message);
        EXPECT_FALSE(dm->conection.inTransaction());
    }
    // Even the item row written before its complements failed has been undone, and the header is
    // untouched.
    EXPECT_EQ(count(QStringLiteral("tb_pedido_venda_item")), 0);
    EXPECT_EQ(count(QStringLiteral("tb_pedido_venda_item_comp")), 0);
    EXPECT_EQ(count(QStringLiteral("tb_pedido_venda")), 1);

    // After the failures a valid item is still written.
    inseri({});
    EXPECT_EQ(count(QStringLiteral("tb_pedido_venda_item")), 1);
}

TEST_F(ItemTest, InTheOrdersTransactionAFailingItemIsUndoneAlone)
{
    // The caller's transaction is opened first, so the items run inside it.
    dm->conection.startTransaction();
    inseri({});
    // Product "x" fails and is undone alone: the transaction stays open, and items 1 and 2 are
    // both stored after the commit.
    inseri({ .produto = QStringLiteral("x") });
    inseri({ .produto = QStringLiteral("2") });
    EXPECT_TRUE(dm->conection.inTransaction());
    EXPECT_EQ(count(QStringLiteral("tb_pedido_venda_item")), 0);
    dm->conection.commit();
    EXPECT_EQ(value(QStringLiteral("select list(pevi_produto) from (select pevi_produto from "
                                   "tb_pedido_venda_item order by pevi_sequencia)")),
        QStringLiteral("1,2"));
    EXPECT_EQ(log().size(), 1);
}

TEST(Round2, RoundsHalvesToTheEvenCent)
{
    // Halves go to the even cent: 0.125 gives 0.12, 0.375 gives 0.38, 0.625 gives 0.62. Negatives
    // mirror positives, and values off the half round normally.
    const std::pair<double, double> cases[] = { { 0.125, 0.12 }, { 0.375, 0.38 }, { 0.625, 0.62 },
        { -0.375, -0.38 }, { 3.333, 3.33 }, { 3.3349, 3.33 }, { 3.3351, 3.34 }, { 10, 10 } };
    for (const auto &[value, rounded] : cases)
        EXPECT_DOUBLE_EQ(round2(value), rounded) << value;
}

// Order 1 with a header fee of 10 unless a case changes it.
class FeeCorrectionTest : public ItemTest {
protected:
    // Items get sequences 1, 2, … on order 1, each with the given fee share.
    void items(std::initializer_list<const char *> shares) const
    {
        int sequencia = 0;
        for (const char *share : shares)
            erp(QStringLiteral("insert into tb_pedido_venda_item (pevi_pedido_venda, "
                               "pevi_sequencia, pevi_empresa, pevi_produto, "
                               "pevi_valor_tx_servico) values (1, %1, 7, 1, %2);")
                    .arg(++sequencia)
                    .arg(QString::fromLatin1(share)));
    }
    QString shares() const
    {
        return value(QStringLiteral("select list(pevi_valor_tx_servico, ' ') from (select "
                                    "pevi_valor_tx_servico from tb_pedido_venda_item "
                                    "order by pevi_sequencia)"));
    }
    QString sharesTotal() const
    {
        return value(QStringLiteral("select sum(pevi_valor_tx_servico) from tb_pedido_venda_item"));
    }
};

TEST_F(FeeCorrectionTest, SharesThatAddUpAreLeftAlone)
{
    items({ "6.00", "4.00" });
    // 6.00 + 4.00 equals the header fee of 10, so nothing changes.
    CorrigeRateio(1);
    EXPECT_EQ(shares(), QStringLiteral("6.00 4.00"));
}

TEST_F(FeeCorrectionTest, MovesTheRoundingDifferenceOntoOneItem)
{
    struct Case {
        const char *what;
        std::initializer_list<const char *> shares;
        const char *headerFee;
        const char *total;
    };
    // The null header fee is counted as 0, so shares of 7.00 must be brought to 0 by changing one
    // item.
    const Case cases[] = {
        { "9.99 against 10", { "3.33", "3.33", "3.33" }, "10", "10" },
        { "10.01 against 10", { "5.01", "5.00" }, "10", "10" },
        { "a null header fee counts as 0", { "3.00", "4.00" }, "null", "0" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case clears the items and sets the header fee before writing its shares.
        erp(QStringLiteral("delete from tb_pedido_venda_item;"
                           "update tb_pedido_venda set pev_total_tx_serv = %1;")
                .arg(QString::fromLatin1(c.headerFee)));
        items(c.shares);
        const QString before = shares();
        CorrigeRateio(1);
        EXPECT_EQ(sharesTotal(), QString::fromLatin1(c.total));
        // Exactly one item changed.
        const QStringList was = before.split(u' ');
        const QStringList now = shares().split(u' ');
        // Counts the positions whose share differs from before the correction.
        int changed = 0;
        for (qsizetype i = 0; i < was.size(); ++i)
            changed += was.at(i) != now.at(i);
        EXPECT_EQ(changed, 1) << shares().toStdString();
    }
}

TEST_F(FeeCorrectionTest, TheFirstOfThreeEqualSharesTakesTheMissingCent)
{
    items({ "3.33", "3.33", "3.33" });
    CorrigeRateio(1);
    // The missing cent goes to the first item in sequence order.
    EXPECT_EQ(shares(), QStringLiteral("3.34 3.33 3.33"));
}

TEST_F(FeeCorrectionTest, AnOrderWithoutItemsGetsNone)
{
    // No items, no error, and no rows are created.
    CorrigeRateio(1);
    EXPECT_EQ(count(QStringLiteral("tb_pedido_venda_item")), 0);
}

} // namespace
