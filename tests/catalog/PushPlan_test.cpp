// Which categories and products a catalog run sends, from what the store
// accepted in earlier runs.
#include "../localstore/StoreClient.h"
#include "CatalogRun.h"
#include "catalog/Integrate.h"
#include "data/Clock.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <set>

namespace {

using namespace std::chrono_literals;
using localstore::Fault;

// Path of the batch calls whose bodies sentSkus() reads.
const std::string batchPath = "/wp-json/wc/v3/products/batch";
// The two index reads every run makes, even when nothing is sent.
const std::vector<std::string> indexPages {
    "GET wc/v3/products?per_page=100&page=1&_fields=id%2Csku",
    "GET wc/v3/products/categories?per_page=100&page=1&_fields=id%2Cslug"
};

// Runs keep a push record that outlives each run, so a later run() is judged against what earlier
// ones had the store accept.
class PushPlanTest : public CatalogRun {
protected:
    // Two groups, a subgroup and three products, one with a picture; the
    // first run is a full push.
    void catalog()
    {
        addGroup(3, QStringLiteral("Bebidas"));
        addSubgroup(3, 7, QStringLiteral("Refrigerantes"));
        addGroup(4, QStringLiteral("Limpeza"));
        addProduct(42, QStringLiteral("Guaraná"), 3, 7);
        addProduct(43, QStringLiteral("Cola"), 3);
        addProduct(44, QStringLiteral("Sabão"), 4);
        setPicture(42, jpeg('a'));
    }

    void run()
    {
        clearCalls();
        integrate();
    }

    // The SKUs of every batch call since the last clearCalls(), in order.
    std::vector<std::set<std::string>> sentSkus()
    {
        // One set per call: the order inside a batch does not matter, but the number of calls
        // does.
        std::vector<std::set<std::string>> result;
        for (const nlohmann::ordered_json &body : batches()) {
            std::set<std::string> skus;
            for (const char *list : { "create", "update" }) {
                for (const auto &item : body[list])
                    skus.insert(item["sku"].get<std::string>());
            }
            result.push_back(skus);
        }
        return result;
    }

    std::vector<std::string> categoryCalls()
    {
        std::vector<std::string> result;
        for (const std::string &call : calls()) {
            // Keeps only writes to the categories endpoint; rfind("GET", 0) tests the prefix, so
            // the index read is skipped.
            if (call.find("products/categories") != std::string::npos && call.rfind("GET", 0) != 0)
                result.push_back(call);
        }
        return result;
    }

    // The summary is the last line a run logs.
    QString summary() const { return reporter.logLines().last(); }

    static std::set<std::string> everyProduct() { return { "42", "43", "44" }; }
};

TEST_F(PushPlanTest, ARoutineRunSendsOnlyWhatChangedSinceTheStoreAcceptedIt)
{
    catalog();
    run();
    ASSERT_EQ(sentSkus(), (std::vector<std::set<std::string>> { everyProduct() }));

    // Nothing changed: the indexes are read, nothing is sent.
    qsizetype reported = reporter.logLines().size();
    run();
    // Exactly the two index reads, with no batch or category call.
    EXPECT_EQ(calls(), indexPages);
    // Three categories count as unchanged: groups 3 and 4 and subgroup 3-7.
    EXPECT_TRUE(summary().startsWith(
        QStringLiteral("Resumo: 0 produtos enviados (0 criados, 0 atualizados, 0 recusados), 3 "
                       "sem alteração, 0 imagens enviadas, 0 categorias criadas, 0 atualizadas, "
                       "3 sem alteração, em ")))
        << summary().toStdString();
    EXPECT_TRUE(reporter.logLines().filter(QStringLiteral("não integrado")).isEmpty());
    // The report names only what was sent.
    EXPECT_TRUE(reporter.logLines().mid(reported).filter(QStringLiteral("Produto ")).isEmpty());
    EXPECT_TRUE(reporter.logLines().mid(reported).filter(QStringLiteral("Categoria ")).isEmpty());

    // Changes are applied one after another, each followed by a run, so each run sends only its
    // own change.
    const struct {
        const char *change;
        QString statement;
        std::set<std::string> products;
        std::size_t categoryCalls;
        std::size_t uploads;
    } cases[] = {
        { "a price", QStringLiteral("update tb_produto set prd_preco_venda = 11 where prd_id = 43"),
            { "43" }, 0, 0 },
        { "a stock",
            QStringLiteral("insert into tb_produto_estoque (prde_produto, prde_empresa, "
                           "prde_local, prde_estoque, prde_estoque_nf) values (44, 1, 1, 5, 0)"),
            { "44" }, 0, 0 },
        { "a picture",
            QStringLiteral("update tb_produto set prd_imagem = x'FFD8FFE0AA' where prd_id = 42"),
            { "42" }, 0, 1 },
        { "a product's group",
            QStringLiteral("update tb_produto set prd_grupo = 4 where prd_id = 43"), { "43" }, 0,
            0 },
        { "a subgroup's name",
            QStringLiteral("update tb_prod_sub_grupo set psgr_descricao = 'Sucos'"), {}, 1, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        erp(c.statement);
        reported = reporter.logLines().size();
        run();
        const auto sent = sentSkus();
        // A case with no products expects no batch call at all.
        EXPECT_EQ(sent.size(), c.products.empty() ? 0u : 1u);
        if (!sent.empty()) {
            EXPECT_EQ(sent[0], c.products);
        }
        EXPECT_EQ(categoryCalls().size(), c.categoryCalls);
        EXPECT_EQ(reporter.logLines().mid(reported).filter(QStringLiteral("Produto ")).size(),
            c.products.size());
        EXPECT_EQ(reporter.logLines().mid(reported).filter(QStringLiteral("Categoria ")).size(),
            c.categoryCalls);
        EXPECT_EQ(requests("POST", "/wp-json/wc/v2/media").size(), c.uploads);
    }
}

// A product that the store refused, or lost, goes again next run.
TEST_F(PushPlanTest, WhatTheStoreRefusedOrLostGoesAgainNextRun)
{
    catalog();
    run();
    erp(QStringLiteral("update tb_produto set prd_preco_venda = 11 where prd_id = 43"));
    // A 200 answer whose item carries an error: the call succeeds, but product 43 is not accepted.
    store.faults().add("PUT", batchPath,
        Fault::respond(200,
            R"({"update":[{"id":0,"error":{"code":"x","message":"Recusado.","data":{"status":400}}}]})"),
        1);
    run();
    ASSERT_EQ(sentSkus(), (std::vector<std::set<std::string>> { { "43" } }));
    EXPECT_TRUE(
        reporter.logLines().contains(QStringLiteral("Produto 43 não integrado: Recusado.")));

    // Not recorded as accepted, so 43 goes again and now lands with the new price.
    run();
    EXPECT_EQ(sentSkus(), (std::vector<std::set<std::string>> { { "43" } }));
    EXPECT_EQ(store.productBySku("43")["regular_price"], "11");

    // Product 44 is deleted straight in the store; the next index read lacks SKU 44, so it is sent
    // though unchanged.
    StoreClient(store).put(batchPath,
        R"({"delete":[)" + std::to_string(store.productBySku("44")["id"].get<int>()) + "]}");
    run();
    EXPECT_EQ(sentSkus(), (std::vector<std::set<std::string>> { { "44" } }));
    EXPECT_FALSE(store.productBySku("44").is_null());
    // Once 44 is accepted again, nothing remains to send.
    run();
    EXPECT_TRUE(sentSkus().empty());
}

// The store id is part of what was accepted: the same body under a category
// made again in the store goes again.
TEST_F(PushPlanTest, ACategoryMadeAgainInTheStoreGetsItsBodyAgain)
{
    catalog();
    run();
    StoreClient client(store);
    int old = 1;
    // Finds the store id of the category with slug 4 by scanning ids below 100.
    while (old < 100 && (store.category(old).is_null() || store.category(old)["slug"] != "4"))
        ++old;
    // Moving the old category's slug away and creating a new one with slug 4 makes that slug point
    // at a different id.
    ASSERT_EQ(client
                  .put("/wp-json/wc/v3/products/categories/" + std::to_string(old),
                      R"({"slug":"4-antiga"})")
                  ->status,
        200);
    const auto made
        = client.post("/wp-json/wc/v3/products/categories", R"({"name":"Outra","slug":"4"})");
    ASSERT_TRUE(made && made->status == 201);
    const int renewed = nlohmann::json::parse(made->body).at("id").get<int>();

    run();
    // The index maps slug 4 to the new id while the record holds the old one, so the group body
    // goes again as a PUT to the new id.
    EXPECT_EQ(categoryCalls(),
        (std::vector<std::string> { "PUT wc/v3/products/categories/" + std::to_string(renewed) }));
    EXPECT_EQ(store.category(renewed)["name"], "Limpeza");
    // The product of that group now points at the new category.
    EXPECT_EQ(sentSkus(), (std::vector<std::set<std::string>> { { "44" } }));
}

TEST_F(PushPlanTest, AFullPushSendsEverythingOnceADay)
{
    const QDateTime start = QDateTime::currentDateTimeUtc();
    QDateTime now = start;
    // The lambda captures now by reference, so changing now moves the time every later run reads.
    Clock::setNow([&now] { return now; });
    catalog();
    run();

    const struct {
        std::chrono::hours after; // the first run
        bool everything;
    } cases[] = { { 23h, false }, { 25h, true }, { 26h, false }, { 49h, true },
        { -1h, true } }; // a clock set back
    for (const auto &c : cases) {
        SCOPED_TRACE(c.after.count());
        now = start.addSecs(std::chrono::seconds(c.after).count());
        run();
        EXPECT_EQ(sentSkus().size(), c.everything ? 1u : 0u);
        // A full push writes all three categories: both groups and the subgroup.
        EXPECT_EQ(categoryCalls().size(), c.everything ? 3u : 0u);
    }
}

// The record survives a process killed half-way: its next run sends only
// what the store had not accepted yet.
#ifdef INTEGRADOR_EXECUTABLE
TEST_F(PushPlanTest, AFullPushKilledAfterTwoOfThreeBatchesGoesOnWithTheThird)
{
    // 200 products make three batches: 99, 99 and 2.
    for (int id = 1; id <= 200; ++id)
        addProduct(id, QStringLiteral("Produto %1").arg(id));
    // The store holds the third batch until the process is gone.
    store.faults().add("PUT", batchPath, Fault::delayBy(0ms), 2);
    // The first two batch calls are answered at once; the third is held 3 s.
    store.faults().add("PUT", batchPath, Fault::delayBy(3s), 1);
    closeErp();

    QProcess child;
    child.setWorkingDirectory(QDir::currentPath());
    child.start(QStringLiteral(INTEGRADOR_EXECUTABLE), { QStringLiteral("--catalog") });
    ASSERT_TRUE(child.waitForStarted());
    QByteArray out;
    // Reads the child's output until the third batch's progress line appears.
    while (!out.contains("Enviado 2 produtos...") && child.waitForReadyRead(60000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("Enviado 2 produtos...")) << out.toStdString();
    // Waits until the store reports the held third call in progress.
    for (int i = 0; i < 1000 && store.journal().inProgress() == 0; ++i)
        QThread::msleep(10);
    ASSERT_EQ(store.journal().inProgress(), 1u);
    child.kill(); // SIGKILL
    ASSERT_TRUE(child.waitForFinished());
    // The held call ends in the store before the next run reads it.
    for (int i = 0; i < 200 && requests("PUT", batchPath).size() < 3; ++i)
        QThread::msleep(50);
    ASSERT_EQ(batches().size(), 3u);

    run();

    std::set<std::string> third;
    for (int id = 199; id <= 200; ++id)
        third.insert(std::to_string(id));
    // The first two batches were recorded as accepted before the kill and stay unsent; the third,
    // whose answer the killed process never read, goes again with 199 and 200.
    EXPECT_EQ(sentSkus(), (std::vector<std::set<std::string>> { third }));
}
#endif

TEST_F(PushPlanTest, ADamagedRecordIsSetAsideAndCostsOneFullPush)
{
    catalog();
    QFile file(QStringLiteral("integrador-envios.sqlite"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Fills the record file with bytes that are not a SQLite database.
    file.write(QByteArray(8192, '\x5A'));
    file.close();

    run();
    EXPECT_EQ(sentSkus(), (std::vector<std::set<std::string>> { everyProduct() }));
    EXPECT_EQ(categoryCalls().size(), 3u);
    // The log names the record's absolute path and the set-aside copy with .danificado appended.
    const QString path = QDir::current().filePath(QStringLiteral("integrador-envios.sqlite"));
    EXPECT_TRUE(reporter.logLines().contains(
        QStringLiteral("O registro de envios (%1) estava danificado (file is not a database) e foi "
                       "guardado como %1.danificado; um novo registro começa nesta integração, que "
                       "envia todos os produtos.")
            .arg(path)))
        << reporter.logLines().join(u'\n').toStdString();
    EXPECT_TRUE(summary().startsWith(QStringLiteral("Resumo: 3 produtos enviados")));
    QFile aside(path + QStringLiteral(".danificado"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    // The set-aside copy keeps the damaged bytes unchanged.
    EXPECT_EQ(aside.readAll(), QByteArray(8192, '\x5A'));

    // The new record serves the next run.
    run();
    // The fresh record, made by the previous run, now spares this run any send.
    EXPECT_TRUE(sentSkus().empty());
    EXPECT_TRUE(categoryCalls().empty());
}

// A record that cannot be opened at all: every run sends everything.
TEST_F(PushPlanTest, ARecordThatCannotBeOpenedCostsAFullPushEachRun)
{
    catalog();
    // A directory under the record's name cannot be opened, so no record is kept: each run sends
    // all three products and logs the failure once more.
    ASSERT_TRUE(QDir::current().mkdir(QStringLiteral("integrador-envios.sqlite")));

    for (int i = 0; i < 2; ++i) {
        run();
        EXPECT_EQ(sentSkus(), (std::vector<std::set<std::string>> { everyProduct() }));
        EXPECT_EQ(reporter.logLines()
                      .filter(QStringLiteral("Não foi possível abrir o registro de envios"))
                      .size(),
            i + 1);
    }
}

} // namespace
