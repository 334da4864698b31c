/*
 * Runs the order import against a local WooCommerce-style store and a Firebird ERP, then checks
 * the ERP rows, the store statuses and the log it leaves. A run fetches the open orders and writes
 * each one's customer, header and items. It then sets the order to on-hold in the store, and
 * runOrders returns an empty string unless something ends the run early. Store faults and
 * setOrderStepHook reach into a run at named OrderStep points to break an order, add a concurrent
 * writer, crash or drop the database. Faults and hooks stay in force across runs until cleared, so
 * looped cases reset them before their next run.
 */
#include "OrderTest.h"
#include "exchange/Error.h"
#include "exchange/erp/FbConnection.h"
#include "exchange/erp/FbQuery.h"
#include "orders/OrderSteps.h"

#include <QRegularExpression>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using localstore::Fault;
using localstore::Json;

// The listing endpoint that every fetch goes to; faults keyed on it hit the page fetches and
// nothing else.
const char *const ordersPath = "/wp-json/wc/v3/orders";
// Written as a pattern so that one fault covers the status-change POST of any order number.
const char *const orderPath = "/wp-json/wc/v3/orders/\\d+";

// The quantity is a Json so that a case can send a fraction (1.5) as well as a whole number; an
// empty sku gives a line with no ERP product.
Json line(const char *sku, const Json &quantity, double price)
{
    return { { "sku", sku }, { "quantity", quantity }, { "price", price }, { "name", "Produto" } };
}

// The body of the store's answer to a request with a bad signature.
std::string recordedSignatureError()
{
    // The recorded answer is a JSON object with a "body" member; at() throws if the member is
    // missing, and dump() turns the body back into text the store can send.
    std::ifstream file(INTEGRADOR_RECORDED_ANSWERS "/02_bad_signature.json");
    return Json::parse(file).at("body").dump();
}

// Thrown from inside a run, as a crash would stop it.
struct Crash { };

// Fixture shared by every case below; its helpers read ERP rows and log lines back as text for
// comparison.
class OrderRunTest : public OrderTest {
protected:
    // Seeds the catalog before each case, so that skus "1", "2" and "3" resolve to ERP products
    // while "SKU-A" and "" do not.
    void SetUp() override { seedCatalog(); }

    // Three lines of 10.00 and shipping 10.00: shares of 3.33 that need the correction.
    int threeLineOrder()
    {
        // The subtotals are 1×10, 2×5 and 1×10, 30 in all, so the header total is 40. The fee of
        // 10 split three ways is 3.33 + 3.33 + 3.33 = 9.99, and the last cent goes to one row.
        return addOrder({ { "shipping_total", "10.00" },
            { "line_items", { line("1", 1, 10), line("2", 2, 5), line("3", 1, 10) } } });
    }

    // Counts every header that carries this order number, whatever company or delivery marks it
    // has, so headers typed by other programs are counted too.
    QString headers(int order) const
    {
        return value(QStringLiteral("select count(*) from tb_pedido_venda "
                                    "where pev_cod_ped_cliente = '%1'")
                         .arg(order));
    }
    // Joins items to headers by pev_id and keeps them in sequence order, so two calls can be
    // compared row for row.
    QVector<ErpRow> itemsOf(int order) const
    {
        return rows(QStringLiteral("select i.* from tb_pedido_venda_item i join tb_pedido_venda p "
                                   "on p.pev_id = i.pevi_pedido_venda "
                                   "where p.pev_cod_ped_cliente = '%1' order by i.pevi_sequencia")
                        .arg(order));
    }
    // The run's last log line without its duration, which must be there.
    QString summary() const
    {
        // The suffix takes one of three forms: "menos de 1 s", "N s" or "N min N s", each with its
        // final period. It is static so the pattern is compiled once.
        static const QRegularExpression duration(
            QStringLiteral(", em (menos de 1 s|\\d+ s|\\d+ min \\d+ s)\\.$"));
        // An empty log gives an empty line here, which fails the match instead of crashing.
        QString line = log().value(log().size() - 1);
        EXPECT_TRUE(duration.match(line).hasMatch()) << line.toStdString();
        // What remains is the summary up to the duration, without the final period, which is the
        // form the expected strings use.
        return line.remove(duration);
    }
    QString failureOf(int order) const
    {
        // Takes the failure lines of this order only, matched by their "Pedido N não importado: "
        // prefix.
        const QStringList lines
            = logStarting(QStringLiteral("Pedido %1 não importado: ").arg(order));
        // section(": ", 1, -1) keeps any later ": " inside the message itself. Zero or several
        // failure lines give an empty string, so a repeated failure also shows up as a mismatch.
        return lines.size() == 1 ? lines.first().section(QStringLiteral(": "), 1, -1) : QString();
    }
    // The answer the store would give, changed: the fetch gets it once.
    void answerFetchWith(const Json &orders)
    {
        // The count of 1 means only the next fetch sees the changed orders; a later run reads the
        // store's real data again.
        store.faults().add("GET", ordersPath, Fault::respond(200, orders.dump()), 1);
    }
};

TEST_F(OrderRunTest, WithNoOpenOrdersWritesNothingAndCleansUp)
{
    // A completed order is not open, so the run finds nothing to import.
    addOrder({ { "status", "completed" } });
    EXPECT_EQ(runOrders(), QString());
    EXPECT_EQ(fetches(), 1);
    EXPECT_TRUE(statusChanges().isEmpty());
    EXPECT_EQ(count(QStringLiteral("tb_pessoa")), 0);
    EXPECT_EQ(count(QStringLiteral("tb_pedido_venda")), 0);
    // Nothing to import leaves the progress maximum at 0.
    EXPECT_EQ(reporter.maximum(), 0);
    EXPECT_EQ(log().mid(0, 2), (QStringList { QString(), QString() }));
    // Even an empty run ends with a summary of all zeros and a duration.
    EXPECT_EQ(summary(),
        QStringLiteral("Resumo: 0 pedidos importados, 0 já importados, 0 não importados, 0 itens "
                       "com falha"));
    // dm->conection must be disconnected once the run returns, even when nothing was written.
    EXPECT_FALSE(dm->conection.connected());
}

TEST_F(OrderRunTest, ImportsAnOrderWithItsCustomerItemsAndFeeThenPutsItOnHold)
{
    const int order = threeLineOrder();
    EXPECT_EQ(runOrders(), QString());

    // The only store write is the status change to on-hold, sent as a JSON body with that status.
    EXPECT_EQ(storeStatus(order), "on-hold");
    EXPECT_EQ(statusChanges(),
        QStringList { QString::number(order) + QStringLiteral(" {\"status\": \"on-hold\"}") });
    EXPECT_TRUE(log().contains(QStringLiteral("Pedido ") + QString::number(order)));

    const ErpRow person = row(QStringLiteral("select * from tb_pessoa"));
    EXPECT_EQ(person.value(QStringLiteral("PES_RSOCIAL_NOME")), QStringLiteral("Maria Silva"));
    // The address is address_1 and address_2 joined by ", ".
    EXPECT_EQ(person.value(QStringLiteral("PES_ENDERECO")), QStringLiteral("Rua A, 10, Ap 3"));
    EXPECT_EQ(person.value(QStringLiteral("PES_EMAIL")), QStringLiteral("maria@example.test"));

    const ErpRow header = row(QStringLiteral("select * from tb_pedido_venda"));
    EXPECT_EQ(header.value(QStringLiteral("PEV_COD_PED_CLIENTE")), QString::number(order));
    EXPECT_EQ(header.value(QStringLiteral("PEV_CLIENTE")), person.value(QStringLiteral("PES_ID")));
    // The header total 40 is the three subtotals of 10 plus the shipping of 10, which is recorded
    // as the service fee.
    EXPECT_EQ(header.value(QStringLiteral("PEV_VALOR_TOTAL")), QStringLiteral("40"));
    EXPECT_EQ(header.value(QStringLiteral("PEV_TOTAL_TX_SERV")), QStringLiteral("10"));
    EXPECT_EQ(header.value(QStringLiteral("PEV_QTDE_ITENS")), QStringLiteral("3"));

    QStringList items;
    // Each item becomes "sequence product quantity subtotal fee". Amounts come back with a decimal
    // comma, so 3.34 reads "3,34".
    for (const ErpRow &item : itemsOf(order))
        items << item.value(QStringLiteral("PEVI_SEQUENCIA")) + u' '
                + item.value(QStringLiteral("PEVI_PRODUTO")) + u' '
                + item.value(QStringLiteral("PEVI_QUANTIDADE")) + u' '
                + item.value(QStringLiteral("PEVI_SUB_TOTAL")) + u' '
                + item.value(QStringLiteral("PEVI_VALOR_TX_SERVICO"));
    // 3.33 each, and the missing cent on the first row returned.
    EXPECT_EQ(value(QStringLiteral("select sum(pevi_valor_tx_servico) from tb_pedido_venda_item")),
        QStringLiteral("10"));
    // Sorting makes the comparison independent of the order in which the rows came back.
    items.sort();
    const QStringList expected { QStringLiteral("1 1 1 10 3,34"), QStringLiteral("2 2 2 10 3,33"),
        QStringLiteral("3 3 1 10 3,33") };
    EXPECT_EQ(items, expected);
    EXPECT_FALSE(dm->conection.connected());
}

// Three orders are handled in one fetch, and the status changes must reuse the store connection
// instead of opening one per call.
TEST_F(OrderRunTest, ARunKeepsOneConnectionForAllItsCalls)
{
    for (int i = 0; i < 3; ++i)
        threeLineOrder();

    EXPECT_EQ(runOrders(), QString());

    EXPECT_EQ(fetches(), 1);
    EXPECT_EQ(statusChanges().size(), 3);
    // Up to two accepted connections are allowed here, not one per request.
    EXPECT_LE(store.acceptedConnections(), 2u);
}

TEST_F(OrderRunTest, HandsTheBillingToTheCustomerAsTheStoreSentItAndKeepsItsTextsAsData)
{
    // The name holds a quote and SQL text, the e-mail holds a quote, and last_name and address_2
    // are empty.
    addOrder({ { "billing",
        { { "first_name", "Robert'); drop table tb_pessoa; --" }, { "last_name", "" },
            { "address_1", "Rua A, 10" }, { "address_2", "" },
            { "email", "o'brien@example.test" } } } });
    EXPECT_EQ(runOrders(), QString());
    const ErpRow person = row(QStringLiteral("select * from tb_pessoa"));
    // The name is kept exactly, with the space before the empty last name, so the text is written
    // as data and tb_pessoa survives.
    EXPECT_EQ(person.value(QStringLiteral("PES_RSOCIAL_NOME")),
        QStringLiteral("Robert'); drop table tb_pessoa; -- "));
    // An empty address_2 still leaves the ", " of the join.
    EXPECT_EQ(person.value(QStringLiteral("PES_ENDERECO")), QStringLiteral("Rua A, 10, "));
    EXPECT_EQ(person.value(QStringLiteral("PES_EMAIL")), QStringLiteral("o'brien@example.test"));
}

TEST_F(OrderRunTest, AFullPageIsFollowedByAnotherFetch)
{
    // 101 orders are one more than a full page of 100, so a second fetch is needed for the last
    // one.
    for (int i = 0; i < 101; ++i)
        addOrder({});
    EXPECT_EQ(runOrders(), QString());
    EXPECT_EQ(fetches(), 2);
    EXPECT_EQ(count(QStringLiteral("tb_pedido_venda")), 101);
    EXPECT_EQ(statusChanges().size(), 101);
    // All orders share the default buyer, who is registered once and found again for every later
    // order.
    EXPECT_EQ(count(QStringLiteral("tb_pessoa")), 1);
}

// A key without write permission: every status change fails, the same page
// comes back, and fetching it again would never end.
TEST_F(OrderRunTest, APageOfOrdersAlreadyHandledEndsTheRun)
{
    // Exactly one full page, so the run fetches again after it.
    for (int i = 0; i < 100; ++i)
        addOrder({});
    // No count is given; every status change is refused with a 401, so all 100 orders stay open in
    // the store.
    store.faults().add("POST", orderPath,
        Fault::respond(401,
            R"({"code":"woocommerce_rest_cannot_edit","message":"Sem permissão.","data":{"status":401}})"));
    EXPECT_EQ(runOrders(), QString());
    // The second fetch returns the same 100 orders; the run sees that all of them were already
    // handled and stops instead of fetching forever.
    EXPECT_EQ(fetches(), 2);
    EXPECT_EQ(statusChanges().size(), 100);
    EXPECT_EQ(count(QStringLiteral("tb_pedido_venda")), 100);
    // Each refused status change leaves one "Bug Integração: " line, while the imported headers
    // stay.
    EXPECT_EQ(logStarting(QStringLiteral("Bug Integração: ")).size(), 100);
}

TEST_F(OrderRunTest, AnOrderAlreadyImportedOnlyGetsItsStatusChangeAgain)
{
    const int first = threeLineOrder();
    const int second = threeLineOrder();
    // The newest comes first: the status change of `second` fails, repeats included.
    store.faults().add("POST", orderPath,
        Fault::respond(500, R"({"code":"internal_server_error","message":"Erro."})"),
        1 + Retries::failureRepeats);
    EXPECT_EQ(runOrders(), QString());
    EXPECT_EQ(storeStatus(second), "processing");
    EXPECT_EQ(storeStatus(first), "on-hold");
    EXPECT_EQ(logStarting(QStringLiteral("Bug Integração: ")).size(), 1);

    const QVector<ErpRow> items = itemsOf(second);
    const int people = count(QStringLiteral("tb_pessoa"));
    // Clearing the journal makes statusChanges() count only what the second run sends.
    store.journal().clear();
    EXPECT_EQ(runOrders(), QString());
    EXPECT_EQ(storeStatus(second), "on-hold");
    EXPECT_EQ(statusChanges(),
        QStringList { QString::number(second) + QStringLiteral(" {\"status\": \"on-hold\"}") });
    // The second run treats `second` as imported and sends only its status change.
    EXPECT_EQ(logStarting(QStringLiteral("Pedido ") + QString::number(second) + u' '),
        QStringList { QStringLiteral("Pedido %1 já importado; só o status na loja é atualizado.")
                          .arg(second) });
    // No second header is written, the items are unchanged, and no new person is registered.
    EXPECT_EQ(headers(second), QStringLiteral("1"));
    EXPECT_EQ(itemsOf(second), items);
    EXPECT_EQ(count(QStringLiteral("tb_pessoa")), people);
}

// Only a header this import wrote counts: same company, delivery marks.
TEST_F(OrderRunTest, AnOrderNumberTypedElsewhereIsNoImport)
{
    const int order = addOrder({});
    // Header 500 has the import's company 7 but delivery 'N'; header 501 has delivery 'S' but
    // company 8. Neither matches both marks, so the run still imports the order.
    erp(QStringLiteral("insert into tb_pedido_venda (pev_id, pev_empresa, pev_cod_ped_cliente, "
                       "pev_delivery, pev_tipo_entrega) "
                       "values (500, 7, '%1', 'N', 'E');"
                       "insert into tb_pedido_venda (pev_id, pev_empresa, pev_cod_ped_cliente, "
                       "pev_delivery, pev_tipo_entrega) "
                       "values (501, 8, '%1', 'S', 'E');")
            .arg(order));
    EXPECT_EQ(runOrders(), QString());
    // The two typed headers plus the one the run wrote make 3.
    EXPECT_EQ(headers(order), QStringLiteral("3"));
    EXPECT_EQ(storeStatus(order), "on-hold");
}

// Whatever breaks inside one order undoes all of it (its new customer too),
// leaves it open in the store, and the run goes on; the next run imports it.
TEST_F(OrderRunTest, AnOrderThatFailsIsUndoneLoggedAndLeftOpenWhileTheRunGoesOn)
{
    // `page` as the store lists it, newest first.
    using Breaker = std::function<void(const std::vector<int> &page, int bad)>;
    struct Case {
        const char *what;
        Breaker breakIt;
        QString message;
    };
    // Installs a step hook that throws at step `at`, but only while the order being written has
    // the id `bad`, so the other orders go through.
    const auto failAt = [](OrderStep at) -> Breaker {
        return [at](const std::vector<int> &, int bad) {
            setOrderStepHook([at, bad](OrderStep step) {
                if (step == at && dm->cdsOrder.text(QStringLiteral("id")).toInt() == bad)
                    throw Error(QStringLiteral("falha simulada"));
            });
        };
    };
    // Replaces the next fetch answer with the page, where `bad` has `member` set to `text`, either
    // on the order itself or on its first line item.
    const auto sendWith = [this](const char *member, const char *text, bool inLine) -> Breaker {
        return [=, this](const std::vector<int> &page, int bad) {
            Json orders = Json::array();
            for (const int id : page) {
                Json sent = store.order(id);
                if (id == bad)
                    (inLine ? sent["line_items"][0] : sent)[member] = text;
                orders.push_back(sent);
            }
            answerFetchWith(orders);
        };
    };
    // The first two cases throw Error at a step, and the expected failure is that message. The
    // other two send text that cannot be read as a number, and the parse error becomes the
    // failure.
    const Case cases[] = {
        { "the customer step", failAt(OrderStep::PersonInserted),
            QStringLiteral("falha simulada") },
        { "the header", failAt(OrderStep::HeaderInsert), QStringLiteral("falha simulada") },
        { "an unreadable total", sendWith("total", "", false),
            QStringLiteral("'' is not a valid floating point value") },
        { "an unreadable quantity", sendWith("quantity", "dois", true),
            QStringLiteral("'dois' is not a valid floating point value") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses its own address, ana0 to ana3, so the e-mail check below finds only the
        // buyer of this case.
        const std::string email = "ana" + std::to_string(&c - cases) + "@example.test";
        const int first = threeLineOrder();
        const int bad = addOrder({ { "line_items", { line("1", 1, 10) } },
            { "billing", { { "first_name", "Ana" }, { "email", email } } } });
        const int last = threeLineOrder();
        // The page is passed newest first: last, bad, first.
        c.breakIt({ last, bad, first }, bad);
        EXPECT_EQ(runOrders(), QString());
        // The hook is cleared before any later run, so `bad` can be imported on the second run.
        setOrderStepHook({});
        EXPECT_EQ(failureOf(bad), c.message);
        EXPECT_EQ(headers(bad), QStringLiteral("0"));
        // The new customer of `bad` was undone together with its order.
        EXPECT_EQ(value(QStringLiteral("select count(*) from tb_pessoa where pes_email = '%1'")
                            .arg(QString::fromStdString(email))),
            QStringLiteral("0"));
        EXPECT_EQ(storeStatus(bad), "processing");
        EXPECT_EQ(storeStatus(first), "on-hold");
        EXPECT_EQ(storeStatus(last), "on-hold");
        EXPECT_EQ(itemsOf(last).size(), 3);
        // Only one order failed, so the summary uses the singular "não importado".
        EXPECT_EQ(summary(),
            QStringLiteral("Resumo: 2 pedidos importados, 0 já importados, 1 não importado, 0 "
                           "itens com falha"));

        // The changed fetch answer was used once, so this run reads the real data and imports
        // `bad`.
        EXPECT_EQ(runOrders(), QString());
        EXPECT_EQ(headers(bad), QStringLiteral("1"));
        EXPECT_EQ(storeStatus(bad), "on-hold");
    }
    // The buyer shared by the threeLineOrder orders plus the four Ana buyers make 5, in both
    // tables.
    EXPECT_EQ(count(QStringLiteral("tb_pessoa")), 5);
    EXPECT_EQ(count(QStringLiteral("tb_cliente")), 5);
}

// A name longer than its ERP column stops only its own order; 200 line items
// are read whole, past what a table field of the answer holds.
TEST_F(OrderRunTest, APageWithAnOverLongNameAndAHugeOrderImportsAllButTheBadOne)
{
    Json many = Json::array();
    // The skus alternate "2" and "1" starting with "2", the quantities cycle through 1, 2 and 3,
    // and every price is 2.5.
    for (int i = 0; i < 200; ++i)
        many.push_back(line(i % 2 ? "1" : "2", 1 + i % 3, 2.5));
    std::vector<int> page;
    // Orders are added in page order, so page[2] is n == 3 with its 150-character name and page[5]
    // is n == 6 with 200 items.
    for (int n = 1; n <= 10; ++n) {
        if (n == 3)
            page.push_back(addOrder({ { "line_items", { line("1", 1, 10) } },
                { "billing",
                    { { "first_name", std::string(150, 'A') }, { "last_name", "Silva" },
                        { "email", "longo@example.test" } } } }));
        else if (n == 6)
            page.push_back(addOrder({ { "line_items", many } }));
        else
            page.push_back(addOrder({ { "line_items", { line("2", 1, 5) } } }));
    }
    const int tooLong = page[2];
    const int huge = page[5];
    EXPECT_EQ(runOrders(), QString());
    // The ERP rejects the name because it is longer than the column, and that error text becomes
    // this order's failure.
    EXPECT_TRUE(failureOf(tooLong).contains(QStringLiteral("string right truncation")))
        << failureOf(tooLong).toStdString();
    EXPECT_EQ(storeStatus(tooLong), "processing");
    EXPECT_EQ(headers(tooLong), QStringLiteral("0"));
    for (const int order : page) {
        if (order != tooLong) {
            EXPECT_EQ(storeStatus(order), "on-hold") << order;
        }
    }
    // Nine of the ten orders are written.
    EXPECT_EQ(count(QStringLiteral("tb_pedido_venda")), 9);
    // All 200 items are written, and the header counts all of them as well.
    EXPECT_EQ(itemsOf(huge).size(), 200);
    EXPECT_EQ(row(QStringLiteral("select * from tb_pedido_venda where pev_cod_ped_cliente = '%1'")
                      .arg(huge))
                  .value(QStringLiteral("PEV_QTDE_ITENS")),
        QStringLiteral("200"));
    // No warning is logged, so the 200 items add up to the header total.
    EXPECT_TRUE(logStarting(QStringLiteral("Aviso:")).isEmpty());
    EXPECT_EQ(summary(),
        QStringLiteral("Resumo: 9 pedidos importados, 0 já importados, 1 não importado, 0 itens "
                       "com falha"));

    // With a short name the order goes through on the next run. The earlier customer was undone,
    // so a single row with this e-mail exists.
    store.updateOrder(tooLong, { { "billing", { { "first_name", "Antônio" } } } });
    EXPECT_EQ(runOrders(), QString());
    EXPECT_EQ(storeStatus(tooLong), "on-hold");
    EXPECT_EQ(itemsOf(tooLong).size(), 1);
    EXPECT_EQ(value(QStringLiteral("select pes_rsocial_nome from tb_pessoa "
                                   "where pes_email = 'longo@example.test'")),
        QStringLiteral("Antônio Silva"));
    EXPECT_EQ(summary(),
        QStringLiteral("Resumo: 1 pedido importado, 0 já importados, 0 não importados, 0 itens "
                       "com falha"));
}

// An ERP whose own trigger rounds the header's total: the order is imported
// and put on hold, and the difference is pointed out.
TEST_F(OrderRunTest, AHeaderTotalTheErpChangedIsReportedAfterTheImport)
{
    // A connection of its own, outside any run, adds a trigger that rounds pev_valor_total to
    // whole units before each insert.
    FbConnection admin;
    admin.params = db.params();
    admin.open();
    FbQuery trigger(admin);
    trigger.setSql(QStringLiteral("create trigger arredonda for tb_pedido_venda before insert "
                                  "as begin new.pev_valor_total = round(new.pev_valor_total, 0); "
                                  "end"));
    trigger.exec();
    admin.close();
    // The store total is 40.50; the trigger turns it into 41 in the ERP.
    const int order = addOrder({ { "line_items", { line("1", 1, 40.5) } } });
    EXPECT_EQ(runOrders(), QString());
    EXPECT_EQ(storeStatus(order), "on-hold");
    // Two warnings: the ERP header differs from the store, and the items with the fee (40.50)
    // differ from the ERP header (41.00).
    EXPECT_EQ(logStarting(QStringLiteral("Aviso:")),
        (QStringList { QStringLiteral("Aviso: o pedido %1 tem total R$ 41,00 no ERP e R$ 40,50 "
                                      "na loja.")
                           .arg(order),
            QStringLiteral("Aviso: no pedido %1 os itens com a taxa de serviço somam R$ 40,50 no "
                           "ERP, e o total do pedido é R$ 41,00.")
                .arg(order) }));
}

// Never a header without items: the order waits in the store for its products.
TEST_F(OrderRunTest, AnOrderWhoseEveryItemFailsLeavesNothingInTheErp)
{
    // "SKU-A" is not in the catalog and "" has no product, so neither item can be written.
    const int order = addOrder({ { "shipping_total", "10.00" },
        { "line_items", { line("SKU-A", 1, 10), line("", 1, 5) } } });
    EXPECT_EQ(runOrders(), QString());
    EXPECT_EQ(failureOf(order), QStringLiteral("nenhum item pôde ser gravado"));
    // Each failed item gets its own "Inserindo item:" line.
    EXPECT_EQ(logStarting(QStringLiteral("Inserindo item:")).size(), 2);
    EXPECT_EQ(count(QStringLiteral("tb_pedido_venda")), 0);
    EXPECT_EQ(count(QStringLiteral("tb_pedido_venda_item")), 0);
    EXPECT_EQ(count(QStringLiteral("tb_pessoa")), 0);
    // Even the counters are untouched, so the customer and the header were rolled back with the
    // items.
    EXPECT_EQ(count(QStringLiteral("tb_sequencial")), 0);
    EXPECT_EQ(storeStatus(order), "processing");
    EXPECT_EQ(summary(),
        QStringLiteral("Resumo: 0 pedidos importados, 0 já importados, 1 não importado, 2 itens "
                       "com falha"));
}

// Another integrator commits the order while this one is writing it: the
// check under the counter's lock sees it, and the order is written once.
TEST_F(OrderRunTest, AnOrderAnotherIntegratorCommittedMeanwhileIsWrittenOnce)
{
    const int order = threeLineOrder();
    // The hook commits a matching header of company 7 with delivery 'S' after the customer step,
    // while this run's transaction is still open.
    setOrderStepHook([&](OrderStep step) {
        if (step == OrderStep::CustomerDone)
            erp(QStringLiteral("insert into tb_pedido_venda (pev_id, pev_empresa, "
                               "pev_cod_ped_cliente, pev_delivery, pev_tipo_entrega) "
                               "values (500, 7, '%1', 'S', 'E');")
                    .arg(order));
    });
    EXPECT_EQ(runOrders(), QString());
    EXPECT_EQ(headers(order), QStringLiteral("1"));
    // The run's customer and items are dropped, the header from the hook stays, and the order is
    // counted as already imported.
    EXPECT_EQ(count(QStringLiteral("tb_pedido_venda_item")), 0);
    EXPECT_EQ(count(QStringLiteral("tb_pessoa")), 0);
    EXPECT_EQ(storeStatus(order), "on-hold");
    EXPECT_EQ(logStarting(QStringLiteral("Pedido ")).last(),
        QStringLiteral("Pedido %1 já importado; só o status na loja é atualizado.").arg(order));
    EXPECT_EQ(summary(),
        QStringLiteral("Resumo: 0 pedidos importados, 1 já importado, 0 não importados, 0 itens "
                       "com falha"));
}

// The buyer registered by another integrator just after the lookup missed
// it: found again once the counter is locked, and registered once.
TEST_F(OrderRunTest, ABuyerRegisteredElsewhereAfterTheLookupIsNotRegisteredAgain)
{
    const int order = threeLineOrder();
    // After the lookup misses, the hook registers the buyer under id 40 with the same e-mail and
    // moves the TB_PESSOA counter to 40.
    setOrderStepHook([&](OrderStep step) {
        if (step == OrderStep::BuyerNotFound)
            erp(QStringLiteral("insert into tb_sequencial values ('TB_PESSOA', 7, 40);"
                               "insert into tb_pessoa (pes_id, pes_cliente, pes_email) "
                               "values (40, 'S', 'maria@example.test');"
                               "insert into tb_cliente (cli_pessoa, cli_empresa) values (40, 7);"));
    });
    EXPECT_EQ(runOrders(), QString());
    // The buyer is found again once the counter is locked, so the header points to person 40 and
    // no second person is written.
    EXPECT_EQ(count(QStringLiteral("tb_pessoa")), 1);
    EXPECT_EQ(
        row(QStringLiteral("select * from tb_pedido_venda")).value(QStringLiteral("PEV_CLIENTE")),
        QStringLiteral("40"));
    EXPECT_EQ(storeStatus(order), "on-hold");
}

// A till holding the counter row: the order gives up after the lock timeout
// with a message, and the next one is imported once the row is free.
TEST_F(OrderRunTest, ACounterRowHeldElsewhereEndsOnlyThatOrder)
{
    // The order counter of company 7 starts at 10, so the next header id is 11.
    erp(QStringLiteral("insert into tb_sequencial values ('TB_PEDIDO_VENDA', 7, 10);"));
    const int older = threeLineOrder();
    const int newer = threeLineOrder();
    FbConnection till;
    till.params = db.params();
    till.open();
    till.startTransaction();
    FbQuery hold(till);
    // The update has no where clause, so its open transaction locks every counter row until
    // rollback.
    hold.setSql(QStringLiteral("update tb_sequencial set seq_sequencial = 11"));
    hold.exec();
    int started = 0;
    // Orders come newest first, so `newer` waits on the lock and fails. The rollback happens at
    // the second OrderStart, just before `older`.
    setOrderStepHook([&](OrderStep step) {
        if (step == OrderStep::OrderStart && ++started == 2)
            till.rollback();
    });
    // The lock wait is cut to 2 s for this run and set back to 30 s afterwards; the failure
    // message reports those 2 s.
    FbConnection::setLockTimeoutSeconds(2);
    const QString ended = runOrders();
    FbConnection::setLockTimeoutSeconds(30);
    EXPECT_EQ(ended, QString());
    EXPECT_EQ(failureOf(newer),
        QStringLiteral("Outro programa (um caixa ou outra estação) estava alterando o mesmo "
                       "registro do ERP e não o liberou a tempo (espera de até 2 s); tente de novo "
                       "mais tarde."));
    EXPECT_EQ(storeStatus(newer), "processing");
    EXPECT_EQ(storeStatus(older), "on-hold");
    // Only `older` was written, with the counter's next value, 11.
    EXPECT_EQ(value(QStringLiteral("select pev_id from tb_pedido_venda")), QStringLiteral("11"));
}

TEST_F(OrderRunTest, AFetchTheStoreRefusesEndsTheRunBeforeAnyOrder)
{
    addOrder({ { "line_items", { line("1", 1, 10) } } });
    struct Case {
        const char *what;
        Fault fault;
        QString message;
    };
    // The signature case takes its message from the recorded body. The HTML page gives the text of
    // its heading, a 200 with an object is refused as no list, and 100 MB goes past the 64 MB cap.
    const Case cases[] = {
        { "bad signature", Fault::respond(401, recordedSignatureError()),
            QStringLiteral("A loja recusou a busca de pedidos (HTTP 401): Invalid signature - "
                           "provided signature does not match.") },
        { "too many requests",
            Fault::respond(429, R"({"code":"too_many","message":"Muitas requisições."})"),
            QStringLiteral("A loja recusou a busca de pedidos (HTTP 429): Muitas requisições.") },
        { "an error page",
            Fault::htmlPage(503, "<html><body><h1>Serviço indisponível</h1></body></html>"),
            QStringLiteral("A loja recusou a busca de pedidos (HTTP 503): Serviço indisponível") },
        { "an object", Fault::respond(200, R"({"id":13})"),
            QStringLiteral(
                "A loja respondeu à busca de pedidos sem uma lista de pedidos: {\"id\":13}") },
        { "an answer of 100 MB", Fault::flood(100 * 1024 * 1024),
            QStringLiteral("A resposta da loja passou de 64 MB; a chamada foi interrompida.") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A busy store is asked again; only an answer that stays refuses the fetch.
        store.faults().clear();
        store.faults().add("GET", ordersPath, c.fault, localstore::Faults::always);
        // Every case ends the run with its message before any order is written or sent a status
        // change.
        EXPECT_EQ(runOrders(), c.message);
        EXPECT_EQ(count(QStringLiteral("tb_pessoa")), 0);
        EXPECT_TRUE(statusChanges().isEmpty());
    }
    store.faults().clear();
    // A dropped connection gives the REST failure message instead of a store refusal.
    store.faults().add("GET", ordersPath, Fault::dropConnection(), localstore::Faults::always);
    EXPECT_TRUE(runOrders().startsWith(QStringLiteral("REST request failed: ")));
    EXPECT_EQ(count(QStringLiteral("tb_pessoa")), 0);
}

TEST_F(OrderRunTest, AnOrderWithoutLineItemsGetsNoneOfAnotherOrder)
{
    const int withItems = addOrder({ { "line_items", { line("1", 2, 10), line("2", 1, 5) } } });
    const int nullItems = addOrder({});
    const int noItems = addOrder({});
    // One order sends line_items as null and another leaves the member out; both are served around
    // an order that has items.
    Json nullOrder = store.order(nullItems);
    nullOrder["line_items"] = nullptr;
    Json missing = store.order(noItems);
    missing.erase("line_items");
    answerFetchWith(Json::array({ nullOrder, store.order(withItems), missing }));

    EXPECT_EQ(runOrders(), QString());
    // The items of `withItems` are not carried over to the orders around it. The null-items order
    // still gets a header, and the order with no member is put on hold.
    EXPECT_EQ(itemsOf(withItems).size(), 2);
    EXPECT_EQ(itemsOf(nullItems).size(), 0);
    EXPECT_EQ(itemsOf(noItems).size(), 0);
    EXPECT_EQ(headers(nullItems), QStringLiteral("1"));
    EXPECT_EQ(storeStatus(noItems), "on-hold");
}

TEST_F(OrderRunTest, ReadsAmountsSentAsJsonNumbersByTheirValue)
{
    const int order = addOrder({ { "line_items", { line("1", 1.5, 10) } } });
    // The amounts are sent as JSON numbers instead of the store's strings.
    Json sent = store.order(order);
    sent["total"] = 20.5;
    sent["shipping_total"] = 5.5;
    sent["line_items"][0]["total"] = 15;
    answerFetchWith(Json::array({ sent }));

    EXPECT_EQ(runOrders(), QString());
    const ErpRow header = row(QStringLiteral("select * from tb_pedido_venda"));
    // 20.5 and 5.5 are kept exactly, shown with a decimal comma.
    EXPECT_EQ(header.value(QStringLiteral("PEV_VALOR_TOTAL")), QStringLiteral("20,5"));
    EXPECT_EQ(header.value(QStringLiteral("PEV_TOTAL_TX_SERV")), QStringLiteral("5,5"));
    const ErpRow item = itemsOf(order).value(0);
    EXPECT_EQ(item.value(QStringLiteral("PEVI_QUANTIDADE")), QStringLiteral("1,5"));
    // The subtotal is the line total, 15, while the unit value is the price, 10, at a quantity of
    // 1.5.
    EXPECT_EQ(item.value(QStringLiteral("PEVI_SUB_TOTAL")), QStringLiteral("15"));
    EXPECT_EQ(item.value(QStringLiteral("PEVI_VALOR_UNITARIO")), QStringLiteral("10"));
    // With only one item, the whole fee of 5.5 lands on it.
    EXPECT_EQ(item.value(QStringLiteral("PEVI_VALOR_TX_SERVICO")), QStringLiteral("5,5"));
}

TEST_F(OrderRunTest, ItemsWithoutAnErpProductAreLoggedAndTheRestIsImported)
{
    const int order = addOrder({ { "line_items",
        { line("SKU-A", 1, 10), line("2", 1, 5), { { "quantity", 1 }, { "price", 0 } } } } });
    EXPECT_EQ(runOrders(), QString());
    EXPECT_EQ(logStarting(QStringLiteral("Inserindo item:")).size(), 2);
    QStringList products;
    for (const ErpRow &item : itemsOf(order))
        products << item.value(QStringLiteral("PEVI_PRODUTO"));
    EXPECT_EQ(products, QStringList { QStringLiteral("2") });
    EXPECT_EQ(storeStatus(order), "on-hold");
    // The skipped items leave 5.00 in the ERP against the store total of 15.00, so a warning is
    // logged, yet the order is still imported and put on hold.
    EXPECT_EQ(logStarting(QStringLiteral("Aviso:")),
        QStringList { QStringLiteral("Aviso: no pedido %1 os itens com a taxa de serviço somam "
                                     "R$ 5,00 no ERP, e o total do pedido é R$ 15,00.")
                          .arg(order) });
    EXPECT_EQ(summary(),
        QStringLiteral("Resumo: 1 pedido importado, 0 já importados, 0 não importados, 2 itens "
                       "com falha"));
}

// A crash or a lost database in the middle of an order leaves nothing of it;
// the next run imports it whole.
TEST_F(OrderRunTest, AnOrderBrokenOffHalfWayIsImportedWholeByTheNextRun)
{
    // Each case names the step at which to act and what to do there.
    struct Case {
        const char *what;
        OrderStep step;
        std::function<void()> fault;
    };
    const Case cases[] = {
        { "a crash after the first item", OrderStep::ItemDone,
            [] {
                throw Crash {};
            } },
        { "a crash before the commit", OrderStep::BeforeCommit,
            [] {
                throw Crash {};
            } },
        { "the database lost after the first item", OrderStep::ItemDone,
            [] {
                // Closing the run's own connection makes the database drop away in the middle of
                // the order.
                dm->conection.close();
            } },
        { "the database lost before the commit", OrderStep::BeforeCommit,
            [] {
                dm->conection.close();
            } },
        { "the connection shut down by the database after the first item", OrderStep::ItemDone,
            [this] {
                // Reads the run's own attachment id, then deletes that attachment through erp() so
                // the database itself ends the run's connection.
                FbQuery self(dm->conection);
                self.setSql(QStringLiteral("select current_connection from rdb$database"));
                self.open();
                erp(QStringLiteral("delete from mon$attachments where mon$attachment_id = %1;")
                        .arg(self.value(0).toText()));
            } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int order = threeLineOrder();
        // `done` fires the fault once, since ItemDone comes after every item.
        bool done = false;
        setOrderStepHook([&](OrderStep step) {
            if (step == c.step && !done) {
                done = true;
                c.fault();
            }
        });
        bool crashed = false;
        QString message;
        // A Crash leaves runOrders as an exception; a lost connection returns the message instead.
        try {
            message = runOrders();
        } catch (const Crash &) {
            crashed = true;
        }
        // A lost connection ends the run; the order is not taken for a bad one.
        EXPECT_TRUE(crashed
            || message.startsWith(
                QStringLiteral("A conexão com o ERP caiu durante o pedido %1; nada dele ficou "
                               "gravado e ele será importado na próxima verificação. (")
                    .arg(order)))
            << message.toStdString();
        EXPECT_EQ(headers(order), QStringLiteral("0"));
        // Each earlier case's order was later imported whole with 3 items, and this case's order
        // has left none.
        EXPECT_EQ(count(QStringLiteral("tb_pedido_venda_item")), 3 * (&c - cases));
        EXPECT_EQ(storeStatus(order), "processing");

        setOrderStepHook({});
        // With the hook cleared, the next run imports the order whole.
        EXPECT_EQ(runOrders(), QString());
        EXPECT_EQ(headers(order), QStringLiteral("1"));
        EXPECT_EQ(itemsOf(order).size(), 3);
        EXPECT_EQ(storeStatus(order), "on-hold");
    }
    // All five orders share one buyer.
    EXPECT_EQ(count(QStringLiteral("tb_pessoa")), 1);
}

// Committed but not yet on hold, or on hold without the store saying so: the
// run ends, and the next one sends at most the status change.
TEST_F(OrderRunTest, AStatusChangeLostAfterTheCommitEndsTheRunAndIsNotImportedTwice)
{
    // dropConnection loses the status change before the store applies it; applyThenDrop applies it
    // and then drops the answer.
    const Fault faults[] = { Fault::dropConnection(), Fault::applyThenDrop() };
    for (const Fault &fault : faults) {
        const int order = threeLineOrder();
        // Lost on every repeat too.
        store.faults().add("POST", orderPath, fault, localstore::Faults::always);
        EXPECT_TRUE(runOrders().startsWith(QStringLiteral("REST request failed: ")));
        store.faults().clear();
        // The header was committed before the status change, so the summary already counts the
        // order as imported.
        EXPECT_TRUE(summary().startsWith(QStringLiteral("Resumo: 1 pedido importado")));
        EXPECT_EQ(headers(order), QStringLiteral("1"));
        // Only applyThenDrop leaves the order on hold in the store.
        EXPECT_EQ(storeStatus(order), fault.kind == Fault::Kind::Drop ? "processing" : "on-hold");
        // The next run sends at most the status change and writes no second header.
        EXPECT_EQ(runOrders(), QString());
        EXPECT_EQ(headers(order), QStringLiteral("1"));
        EXPECT_EQ(itemsOf(order).size(), 3);
        EXPECT_EQ(storeStatus(order), "on-hold");
    }
}

} // namespace
