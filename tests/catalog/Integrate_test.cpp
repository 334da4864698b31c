/*
 * Tests whole runs of integrate() against the local store: what a completed run closes and keeps,
 * connection reuse, failures in the category step, call deadlines, refused settings, the closing
 * summary line, settings that hold an API address, and stores that redirect. failure() runs
 * integrate() and returns the Error's message, or an empty string when the run completes. One
 * plain test checks how catalogSummary formats durations.
 */
#include "../exchange/store/StubServer.h"
#include "CatalogRun.h"
#include "catalog/CatalogTally.h"
#include "catalog/Integrate.h"
#include "exchange/Error.h"

#include <QRegularExpression>

#include <chrono>

namespace {

using namespace std::chrono_literals;

using localstore::Fault;

class IntegrateTest : public CatalogRun {
protected:
    // Only Error is caught. Any other exception escapes and fails the test.
    QString failure()
    {
        try {
            integrate();
        } catch (const Error &e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(IntegrateTest, CompletedRunClosesWhatItOpenedAndKeepsTheProductIndex)
{
    // SKU 900 exists only in the store. Together with 42, cdsProducts is expected to hold both
    // store products after the run.
    store.addProduct({ { "name", "Só na loja" }, { "sku", "900" } });
    store.addProduct({ { "name", "Guaraná" }, { "sku", "42" } });
    addGroup(3, QStringLiteral("Bebidas"));
    addProduct(42, QStringLiteral("Guaraná"), 3);

    integrate();

    EXPECT_FALSE(dm->conection.connected());
    for (const MemTable *table :
        { &dm->cdsCategories, &dm->cdsProductsAux, &dm->cdsProductImage }) {
        EXPECT_FALSE(table->isOpen()) << table->name().toStdString();
        EXPECT_TRUE(table->fields().isEmpty()) << table->name().toStdString();
    }
    ASSERT_TRUE(dm->cdsProducts.isOpen());
    EXPECT_EQ(dm->cdsProducts.recordCount(), 2);
    EXPECT_FALSE(dm->fdqProduto.isOpen());
    // The second-to-last log line is empty, so the summary follows a blank line.
    EXPECT_EQ(reporter.logLines().at(reporter.logLines().size() - 2), QString());
    EXPECT_EQ(reporter.statusLine(), QString());
    EXPECT_EQ(reporter.position(), 0);

    // The next run opens everything again.
    clearCalls();
    // After clearCalls the journal holds only the second run, and exactly one batch call is
    // expected from it.
    requestFullPush();
    integrate();
    EXPECT_EQ(batches().size(), 1u);
}

// Every call of a run goes over the connection the run opened; the next run
// opens its own.
TEST_F(IntegrateTest, ARunKeepsOneConnectionForAllItsCalls)
{
    store.addCategory({ { "name", "Bebidas" }, { "slug", "3" } });
    addGroup(3, QStringLiteral("Bebidas"));
    addSubgroup(3, 7, QStringLiteral("Refrigerantes"));
    addGroup(4, QStringLiteral("Limpeza"));
    addSubgroup(4, 8, QStringLiteral("Sabões"));
    for (int id : { 42, 43, 44 })
        addProduct(id, QStringLiteral("Produto %1").arg(id), 3, 7);

    integrate();
    EXPECT_GE(calls().size(), 7u); // indexes, four categories, the batch
    // The bound allows one connection beyond the run's own, and the second run is likewise
    // expected to open one or two.
    EXPECT_LE(store.acceptedConnections(), 2u);

    const std::size_t before = store.acceptedConnections();
    integrate();
    EXPECT_GE(store.acceptedConnections() - before, 1u);
    EXPECT_LE(store.acceptedConnections() - before, 2u);
}

TEST_F(IntegrateTest, ErrorInTheCategoryPushEndsTheRunBeforeTheProducts)
{
    addGroup(3, QStringLiteral("Bebidas"));
    addProduct(42, QStringLiteral("Guaraná"), 3);
    store.faults().add("GET", "/wp-json/wc/v3/products/categories",
        Fault::htmlPage(503, "<html>Manutenção</html>"));

    // The fault's HTML page cannot be read as JSON, so the run ends with this message.
    EXPECT_EQ(failure(), QStringLiteral("Response content is not valid JSON"));

    // The page is asked for again while the store says it is busy.
    std::vector<std::string> expected { "GET wc/v3/products?per_page=100&page=1&_fields=id%2Csku" };
    // The products index is fetched first, then the category page once plus busyRepeats more
    // times. The waits are logged but not slept, because the fixture gave the retries an empty
    // wait.
    expected.insert(expected.end(), 1 + Retries::busyRepeats,
        "GET wc/v3/products/categories?per_page=100&page=1&_fields=id%2Cslug");
    EXPECT_EQ(calls(), expected);
    EXPECT_EQ(reporter.logLines().filter(QStringLiteral("A loja pediu para esperar")),
        (QStringList {
            QStringLiteral("A loja pediu para esperar (HTTP 503); nova tentativa em 1 s."),
            QStringLiteral("A loja pediu para esperar (HTTP 503); nova tentativa em 2 s."),
            QStringLiteral("A loja pediu para esperar (HTTP 503); nova tentativa em 4 s."),
            QStringLiteral("A loja pediu para esperar (HTTP 503); nova tentativa em 8 s."),
            QStringLiteral("A loja pediu para esperar (HTTP 503); nova tentativa em 16 s.") }));
    // A run that ends in an error leaves the ERP connection open and the status line showing the
    // step where it stopped.
    EXPECT_TRUE(dm->conection.connected()); // no clean-up
    EXPECT_EQ(reporter.statusLine(), QStringLiteral("Buscando as Categorias"));
}

TEST_F(IntegrateTest, AStoreThatNeverFinishesAnsweringEndsTheCallAtItsDeadline)
{
    addGroup(3, QStringLiteral("Bebidas"));
    addProduct(42, QStringLiteral("Guaraná"), 3);
    setPicture(42, jpeg('a'));
    HttpTransport &transport = dm->restClient.transport();
    // The category GET runs under the ordinary 1 s deadline, while the media upload and the batch
    // run under the long 2 s one, as the expected messages in the cases show.
    transport.setDeadline(CallDeadline::Ordinary, 1s);
    transport.setDeadline(CallDeadline::Long, 2s);
    const QString oneSecond
        = QStringLiteral("A loja não terminou de responder em 1 s; a chamada foi interrompida.");
    const QString twoSeconds
        = QStringLiteral("A loja não terminou de responder em 2 s; a chamada foi interrompida.");
    const struct {
        const char *method;
        const char *path;
        QString failure; // of the run
        QString productLine; // in the log
    } cases[] = {
        { "GET", "/wp-json/wc/v3/products/categories", oneSecond, {} },
        // Only that product fails; the run goes on without its picture.
        { "POST", "/wp-json/wc/v2/media", {},
            QStringLiteral("Produto não integrado: ") + twoSeconds },
        { "PUT", "/wp-json/wc/v3/products/batch", twoSeconds, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // Faults are cleared first, so each case has only its own slow answer.
        store.faults().clear();
        store.faults().add(c.method, c.path, Fault::drip(200ms));
        // Only log lines written after this point are checked for the case.
        const qsizetype logged = reporter.logLines().size();

        EXPECT_EQ(failure(), c.failure);
        const QStringList productLines
            = reporter.logLines().mid(logged).filter(QStringLiteral("Produto não integrado"));
        EXPECT_EQ(
            productLines, c.productLine.isEmpty() ? QStringList() : QStringList { c.productLine });
    }
}

TEST_F(IntegrateTest, RefusedSettingsCallNothing)
{
    // An invalid QVariant makes the field null, and the run stops before any call, logging nothing
    // but its zero summary.
    setting(QStringLiteral("sgdb"), QVariant());

    EXPECT_EQ(failure(), QStringLiteral("Configure o banco de dados."));

    EXPECT_TRUE(calls().empty());
    ASSERT_EQ(reporter.logLines().size(), 1);
    EXPECT_TRUE(reporter.logLines()[0].startsWith(QStringLiteral("Resumo: 0 produtos enviados")));
}

// The run's last log line says what it did in the store.
TEST_F(IntegrateTest, RunEndsWithItsSummary)
{
    store.addCategory({ { "name", "Antigo" }, { "slug", "4" } });
    const int stored = store.addProduct({ { "name", "Antigo" }, { "sku", "42" } });
    addGroup(3, QStringLiteral("Bebidas"));
    addGroup(4, QStringLiteral("Limpeza"));
    for (int id : { 42, 43, 44 })
        addProduct(id, QStringLiteral("Produto %1").arg(id));
    setPicture(43, jpeg('a'));
    // The batch answer has one created product, one refused create and one update under the stored
    // product's id, giving 1 created, 1 refused and 1 updated of 3 sent. Group 4 matches the
    // existing slug "4" and is updated, while group 3 is created.
    store.faults().add("PUT", "/wp-json/wc/v3/products/batch",
        Fault::respond(200,
            R"({"create":[{"id":60,"sku":"43"},{"id":0,"error":{"code":"x","message":"Recusado.","data":{"status":400}}}],"update":[{"id":)"
                + std::to_string(stored) + "}]}"),
        1);

    integrate();

    const QString last = reporter.logLines().last();
    const QString counts
        = QStringLiteral("Resumo: 3 produtos enviados (1 criados, 1 atualizados, 1 "
                         "recusados), 0 sem alteração, 1 imagens enviadas, 1 categorias "
                         "criadas, 1 atualizadas, 0 sem alteração, em ");
    EXPECT_TRUE(last.startsWith(counts)) << last.toStdString();
    // counts ends in "em ", so mid(counts.size() - 1) starts at that trailing space and leaves,
    // for example, " menos de 1 s.".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ (menos de 1 s|\\d+ s)\\.$"))
                    .match(last.mid(counts.size() - 1))
                    .hasMatch())
        << last.toStdString();
}

TEST(CatalogSummary, DurationInSecondsThenMinutesAndSeconds)
{
    const struct {
        qint64 milliseconds;
        const char *tail;
    } cases[] = { { 0, "em menos de 1 s." }, { 499, "em menos de 1 s." }, { 500, "em 1 s." },
        { 59400, "em 59 s." }, { 59600, "em 1 min 00 s." }, { 125000, "em 2 min 05 s." },
        { 3725000, "em 62 min 05 s." } };
    CatalogTally tally;
    tally.productsCreated = 10;
    tally.productsUpdated = 108;
    tally.productsRefused = 2;
    tally.productsUnchanged = 9880;
    tally.pictures = 15;
    tally.categoriesCreated = 3;
    tally.categoriesUpdated = 47;
    tally.categoriesUnchanged = 250;
    // The products sent are 10 + 108 + 2 = 120. The unchanged products are not counted in that
    // total.
    for (const auto &c : cases)
        EXPECT_EQ(catalogSummary(tally, c.milliseconds),
            QStringLiteral("Resumo: 120 produtos enviados (10 criados, 108 atualizados, 2 "
                           "recusados), 9880 sem alteração, 15 imagens enviadas, 3 categorias "
                           "criadas, 47 atualizadas, 250 sem alteração, ")
                + QString::fromLatin1(c.tail));
}

// WooCommerce's documentation shows API addresses; shop owners type them.
TEST_F(IntegrateTest, ApiAddressInTheSettingsIsCutBackToTheSite)
{
    const QString site = QString::fromStdString(store.baseUrl());
    // The address given ends in the API path, which the run is expected to cut back to the site,
    // logging this as its first line.
    setting(QStringLiteral("woo_api_base"), QString(site + QStringLiteral("/wp-json/wc/v3/")));
    addProduct(42, QStringLiteral("Guaraná"));

    integrate();

    EXPECT_EQ(store.productCount(), 1u);
    EXPECT_EQ(reporter.logLines().first(),
        QStringLiteral("O endereço da loja \"%1/wp-json/wc/v3/\" inclui o caminho da API; as "
                       "chamadas vão para \"%1\". Nas configurações, basta o endereço do site.")
            .arg(site));
}

// A redirected signed call would arrive unsigned: the address must change.
TEST_F(IntegrateTest, StoreThatRedirectsEndsTheRunAndNothingReachesTheOtherAddress)
{
    const std::string target = store.baseUrl();
    StubServer moved;
    // Every GET, whatever its path, gets a 301 to the same path on the real store.
    moved.server().Get(".*", [&](const httplib::Request &request, httplib::Response &response) {
        response.set_redirect(target + request.target, 301);
    });
    moved.start();
    setting(QStringLiteral("woo_api_base"), moved.baseUrl());
    addProduct(42, QStringLiteral("Guaraná"));

    EXPECT_EQ(failure(),
        QStringLiteral("A loja redirecionou a chamada para %1/wp-json/wc/v3/"
                       "products?per_page=100&page=1&_fields=id%2Csku. Corrija o endereço da loja "
                       "nas configurações do WooCommerce.")
            .arg(QString::fromStdString(target)));
    // The real store's journal is empty, so the redirect was not followed.
    EXPECT_TRUE(calls().empty());
}

} // namespace
