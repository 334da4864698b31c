/*
 * Tests the picture uploads that run in several lanes at once. A catalog integrated with one lane
 * and then with four, against two stores seeded alike, must leave the same store state, kept files
 * in "imgs" and log, apart from the summary's duration. Other tests check that a 429 answer from a
 * busy store halves the lanes, that one failed upload costs only its picture, and that a run
 * ending in an error leaves no upload thread behind. pictureLanes() is assigned through its
 * reference, and TearDown puts back the default width for the next test.
 */
#include "CatalogRun.h"
#include "catalog/Integrate.h"
#include "catalog/PictureUploads.h"
#include "exchange/Error.h"
#include "exchange/store/UploadLanes.h"
#include "support/ThreadNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <httplib.h>

#include <map>

namespace {

using localstore::Fault;
using localstore::JournalEntry;
using localstore::Json;
using namespace std::chrono_literals;

const std::string mediaPath = "/wp-json/wc/v2/media";

class PictureLanesTest : public CatalogRun {
protected:
    void TearDown() override
    {
        // The width is set back before the base fixture tears down, even when a test fails
        // part-way through.
        pictureLanes() = UploadLanes::defaultWidth;
        CatalogRun::TearDown();
    }

    // Twelve products with pictures in a group and a subgroup, one without a
    // picture, one whose picture the store refuses, one the store has already.
    void catalog()
    {
        addGroup(3, QStringLiteral("Bebidas"));
        addSubgroup(3, 7, QStringLiteral("Refrigerantes"));
        for (int id = 40; id < 52; ++id) {
            // Odd ids also get subgroup 7 and even ids only the group. Each picture's fill byte
            // and size (100 + id) differ, so any mix-up between products shows in the bytes.
            addProduct(id, QStringLiteral("Produto %1").arg(id), 3, id % 2 ? 7 : 0);
            setPicture(id, jpeg(char('a' + id % 26), 100 + id));
        }
        addProduct(52, QStringLiteral("Sem foto"), 3);
        addProduct(53, QStringLiteral("Foto que não é imagem"));
        setPicture(53, QByteArray("não é uma imagem"));
    }

    static void seed(localstore::LocalStore &shop)
    {
        // SKU 45 is already in the store, so that product is updated rather than created.
        shop.addProduct({ { "name", "Antigo" }, { "sku", "45" } });
    }

    // Every product as the store holds it, without what tells one store from
    // another (ids, dates, addresses), each picture with its bytes.
    static std::map<std::string, Json> storeState(const localstore::LocalStore &shop)
    {
        std::map<std::string, Json> state;
        for (int id = 40; id < 54; ++id) {
            const std::string sku = std::to_string(id);
            Json product = shop.productBySku(sku);
            // Store-specific fields are dropped so two stores holding the same catalog compare
            // equal.
            for (const char *key : { "id", "date_created", "date_created_gmt", "date_modified",
                     "date_modified_gmt", "permalink", "permalink_template", "_links" })
                product.erase(key);
            for (Json &category : product["categories"])
                category.erase("id");
            for (Json &image : product["images"])
                image = { { "name", image["name"] }, { "file", relative(shop, image["src"]) },
                    { "bytes", fetched(shop, relative(shop, image["src"])) } };
            state[sku] = product;
        }
        return state;
    }

    static std::string relative(const localstore::LocalStore &shop, const std::string &url)
    {
        // The url is assumed to begin with this store's base URL.
        return url.substr(shop.baseUrl().size());
    }

    static std::string fetched(const localstore::LocalStore &shop, const std::string &path)
    {
        httplib::Client client(shop.baseUrl());
        const httplib::Result result = client.Get(path);
        // A failed fetch gives "(ausente)" instead of throwing, so the state comparison reports
        // the difference.
        return result && result->status == 200
            ? QByteArray::fromStdString(result->body).toBase64().toStdString()
            : "(ausente)";
    }

    // The files in "imgs" by name, then emptied for the next run.
    static std::map<QString, QByteArray> takeKeptFiles()
    {
        std::map<QString, QByteArray> files;
        QDirIterator it(QStringLiteral("imgs"), QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            files[file.fileName()] = file.readAll();
        }
        // The folder is removed, so the next run's kept files are compared on their own.
        QDir(QStringLiteral("imgs")).removeRecursively();
        return files;
    }

    // The log since `from`, the closing summary without its duration.
    QStringList logSince(qsizetype from) const
    {
        QStringList lines = reporter.logLines().mid(from);
        if (!lines.isEmpty())
            lines.last() = lines.last().left(lines.last().lastIndexOf(QStringLiteral(" em ")));
        return lines;
    }

    std::vector<JournalEntry> uploads(localstore::LocalStore &shop)
    {
        std::vector<JournalEntry> result;
        for (const JournalEntry &entry : shop.journal().entries()) {
            if (entry.path == mediaPath)
                result.push_back(entry);
        }
        return result;
    }

    static bool keptCopyExists(int id)
    {
        return QFile::exists(QStringLiteral("imgs/produto_imagem-produto-%1.jpg").arg(id));
    }
};

TEST_F(PictureLanesTest, FourLanesLeaveTheStoreAsOneLaneDoes)
{
    catalog();
    seed(store);
    store.setLatency(30ms);
    // Latency makes uploads overlap when there is more than one lane, so mostAtOnce can tell one
    // lane from four.
    pictureLanes() = 1;
    integrate();
    // Connections are read before storeState, whose picture fetches would otherwise add to the
    // count.
    const std::size_t oneLaneConnections = store.acceptedConnections();
    const QStringList oneLaneLog = logSince(0);
    const auto oneLaneState = storeState(store);
    const auto oneLaneKept = takeKeptFiles();
    EXPECT_EQ(localstore::mostAtOnce(uploads(store)), 1u);

    // A second store with the same config and seed gives the four-lane run the same starting
    // point.
    localstore::LocalStore other(store.config());
    seed(other);
    other.setLatency(30ms);
    other.start();
    setting(QStringLiteral("woo_api_base"), QString::fromStdString(other.baseUrl()));
    pictureLanes() = 4;
    const qsizetype logged = reporter.logLines().size();
    integrate();
    // Each lane keeps one connection for the run.
    EXPECT_LE(other.acceptedConnections(), oneLaneConnections + 3);

    EXPECT_EQ(logSince(logged), oneLaneLog);
    EXPECT_EQ(storeState(other), oneLaneState);
    EXPECT_EQ(takeKeptFiles(), oneLaneKept);
    const std::size_t together = localstore::mostAtOnce(uploads(other));
    EXPECT_GE(together, 2u);
    EXPECT_LE(together, 4u);
    // What the comparison rests on: pictures went up, one was refused and logged.
    EXPECT_EQ(oneLaneState.at("40")["images"].size(), 1u);
    EXPECT_TRUE(oneLaneState.at("53")["images"].empty());
    EXPECT_EQ(oneLaneLog.count(QStringLiteral("Bug Integração: ")), 1);
    EXPECT_TRUE(oneLaneLog.last().contains(QStringLiteral("12 imagens enviadas")))
        << oneLaneLog.last().toStdString();
}

TEST_F(PictureLanesTest, BusyStoreHalvesTheLanesAndEveryPictureStillArrives)
{
    for (int id = 40; id < 56; ++id) {
        addProduct(id, QStringLiteral("Produto %1").arg(id));
        setPicture(id, jpeg(char('a' + id % 26)));
    }
    store.setLatency(30ms);
    // A 429 with Retry-After 1 is added with a final argument of 1, and the run is expected to log
    // a single 1 s wait.
    store.faults().add("POST", mediaPath,
        Fault::respond(
            429, R"({"code":"too_many_requests","message":"Calma.","data":{"status":429}})")
            .withHeader("Retry-After", "1"),
        1);

    integrate();

    for (int id = 40; id < 56; ++id) {
        EXPECT_EQ(store.productBySku(std::to_string(id))["images"].size(), 1u) << id;
        EXPECT_TRUE(keptCopyExists(id)) << id;
    }
    EXPECT_EQ(reporter.logLines().filter(QStringLiteral("A loja pediu para esperar")),
        QStringList {
            QStringLiteral("A loja pediu para esperar (HTTP 429); nova tentativa em 1 s.") });
    EXPECT_TRUE(reporter.logLines().filter(QStringLiteral("Bug Integração")).isEmpty());

    // Once every upload that was in the store with the busy answer is answered,
    // no more than two go at once. Until the busy answer reaches its lane, each
    // of the three other lanes may still take one call (a loaded machine shows it).
    const std::vector<JournalEntry> sent = uploads(store);
    // 16 pictures plus the one upload repeated after the 429.
    ASSERT_EQ(sent.size(), 17u);
    const auto busy = std::ranges::find(sent, 429, &JournalEntry::status);
    ASSERT_NE(busy, sent.end());
    // arrival and lastArrivalAtAnswer are compared as positions in arrival order. Uploads that
    // arrived no more than three after the last arrival known when the 429 was answered may still
    // come from the other lanes. settled is the latest arrival any of them had seen by its own
    // answer, and everything after it must run at most two at once.
    std::uint64_t settled = 0;
    for (const JournalEntry &entry : sent) {
        if (entry.arrival <= busy->lastArrivalAtAnswer + 3)
            settled = std::max(settled, entry.lastArrivalAtAnswer);
    }
    std::vector<JournalEntry> after;
    std::ranges::copy_if(sent, std::back_inserter(after),
        [settled](const JournalEntry &entry) { return entry.arrival > settled; });
    ASSERT_GE(after.size(), 4u);
    EXPECT_LE(localstore::mostAtOnce(after), 2u);
}

TEST_F(PictureLanesTest, UploadTheStoreFailsCostsOnlyThatPicture)
{
    for (int id = 40; id < 46; ++id) {
        addProduct(id, QStringLiteral("Produto %1").arg(id));
        setPicture(id, jpeg(char('a' + id % 26)));
    }
    store.setLatency(20ms);
    // A 500 on one upload is not repeated, so exactly 6 uploads are expected.
    store.faults().add("POST", mediaPath,
        Fault::respond(
            500, R"({"code":"internal_server_error","message":"Falhou.","data":{"status":500}})"),
        1);

    integrate();

    const std::vector<JournalEntry> sent = uploads(store);
    ASSERT_EQ(sent.size(), 6u); // a create is not sent twice
    const auto failed = std::ranges::find(sent, 500, &JournalEntry::status);
    ASSERT_NE(failed, sent.end());
    // The failed product is found from the "imagem-produto-<id>" file name in the upload's body.
    const int failedId = std::stoi(QRegularExpression(QStringLiteral("imagem-produto-(\\d+)"))
                                       .match(QString::fromStdString(failed->body))
                                       .captured(1)
                                       .toStdString());
    for (int id = 40; id < 46; ++id) {
        const Json product = store.productBySku(std::to_string(id));
        ASSERT_FALSE(product.is_null()) << id;
        // The product itself is still created, and only its picture and kept copy are missing.
        EXPECT_EQ(product["images"].size(), id == failedId ? 0u : 1u) << id;
        EXPECT_EQ(keptCopyExists(id), id != failedId) << id;
    }
    const QStringList log = reporter.logLines();
    EXPECT_EQ(log.count(QStringLiteral("Bug Integração: ")), 1);
    EXPECT_TRUE(log.filter(QStringLiteral("não integrado")).isEmpty());
    EXPECT_TRUE(log.last().contains(QStringLiteral("5 imagens enviadas")))
        << log.last().toStdString();
}

TEST_F(PictureLanesTest, RunThatEndsInAnErrorLeavesNoLaneRunning)
{
    for (int id = 40; id < 50; ++id) {
        addProduct(id, QStringLiteral("Produto %1").arg(id));
        setPicture(id, jpeg(char('a' + id % 26)));
    }
    store.setLatency(20ms);
    // The batch always gets the HTML page, so the run ends in an error after the uploads.
    store.faults().add(
        "PUT", "/wp-json/wc/v3/products/batch", Fault::htmlPage(502, "<html>Bad gateway</html>"));

    try {
        integrate();
        ADD_FAILURE() << "the run went through";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Response content is not valid JSON"));
    }

    // Checks that no thread with the lanes' name is still alive once the run has thrown.
    EXPECT_TRUE(noThreadNamed(UploadLanes::threadName));
    // All ten uploads were sent before the batch failed.
    EXPECT_EQ(uploads(store).size(), 10u);
}

} // namespace
