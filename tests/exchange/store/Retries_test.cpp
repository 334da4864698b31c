/*
 * Checks when the REST client repeats a call and how long it waits, against a LocalStore that
 * injects faults: error statuses, Retry-After headers, dropped connections and delays. The fixture
 * replaces the client's wait and log hooks so that each wait and its log line are recorded instead
 * of slept. Its requests() helper then counts how many calls the store's journal saw for a method
 * and path. The table of cases shows that reads and updates are repeated with waits doubling from
 * 1 s, while creates are not. The last test covers parsing of Retry-After values.
 */
#include "exchange/Error.h"
#include "exchange/store/RetryAfter.h"
#include "exchange/store/StoreObjects.h"
#include "localstore/LocalStore.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using localstore::Fault;
using localstore::Json;

const std::string categoriesPath = "/wp-json/wc/v3/products/categories";
const std::string batchPath = "/wp-json/wc/v3/products/batch";

QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

// The store objects against the local store, every wait and its log line
// recorded instead of slept.
class StoreRetries : public ::testing::Test {
protected:
    // Creating a category and an order before start() gives ids that the update cases can address.
    StoreRetries()
    {
        category = store.addCategory({ { "name", "Bebidas" }, { "slug", "1" } });
        order = store.addOrder({ { "status", "processing" } });
        store.start();
        objects.restClient.setBaseUrl(q(store.baseUrl()));
        objects.Oauth1.setConsumerKey(q(store.config().consumerKey));
        objects.Oauth1.setConsumerSecret(q(store.config().consumerSecret));
        Retries &retries = objects.restClient.retries();
        retries.setWait([this](std::chrono::seconds wait) { waits.push_back(wait.count()); });
        retries.setLog([this](const QString &line) { logged << line; });
    }

    // The requests on that method and path since the journal was cleared.
    std::size_t requests(const std::string &method, const std::string &path)
    {
        // The journal is awaited before its entries are read, so the count covers every call made
        // so far.
        store.journal().awaitRecorded();
        std::size_t count = 0;
        for (const localstore::JournalEntry &entry : store.journal().entries())
            count += entry.method == method && entry.path == path;
        return count;
    }

    localstore::LocalStore store;
    // A handler that does nothing keeps error statuses from being logged or failing the run.
    StoreObjects objects { [](const RestRequest &) {
    } };
    int category = 0;
    int order = 0;
    std::vector<long long> waits;
    QStringList logged;
};

TEST_F(StoreRetries, ABusyStoreIsWaitedForAsItAsksThenAnswers)
{
    // The fault answers 429 with Retry-After 2 once, and the second call gets the real answer.
    store.faults().add("GET", categoriesPath,
        Fault::respond(429, R"({"code":"too_many_requests"})").withHeader("Retry-After", "2"), 1);
    // This wait really sleeps, so the retry reaches the store only after the two seconds it asked
    // for.
    objects.restClient.retries().setWait([this](std::chrono::seconds wait) {
        waits.push_back(wait.count());
        std::this_thread::sleep_for(wait);
    });

    objects.rqsCategories.execute();

    EXPECT_EQ(objects.rspCategories.statusCode(), 200);
    EXPECT_EQ(objects.cdsCategories.text(QStringLiteral("slug")), QStringLiteral("1"));
    EXPECT_EQ(requests("GET", categoriesPath), 2u);
    EXPECT_EQ(waits, std::vector<long long> { 2 });
    EXPECT_EQ(logged,
        QStringList {
            QStringLiteral("A loja pediu para esperar (HTTP 429); nova tentativa em 2 s.") });
}

// Every case starts on a connection already in use, where libcurl itself would
// send again a call whose answer never came.
TEST_F(StoreRetries, OnlyCallsSafeToRepeatGoAgainAfterAFailure)
{
    const std::string updateBody = R"({ "create": [], "update": [{"id": 1}]})";
    const std::string createBody = R"({ "create": [{"sku": "9"}], "update": []})";
    const std::string orderPath = "/wp-json/wc/v3/orders/" + std::to_string(order);
    const Fault serverError = Fault::respond(500, R"({"code":"internal_server_error"})");
    struct Case {
        const char *name;
        RestRequest StoreObjects::*request;
        std::string body; // empty: the request's own
        std::string method;
        std::string path;
        Fault fault;
        int times;
        std::size_t sent;
        std::vector<long long> waits;
        int status; // 0: the call fails without an answer
    };
    // Waits double from 1 s; the case with Retry-After 600 shows a ceiling of 120 s. GETs answered
    // 503 for ever are sent 6 times, batches of updates answered 500 are sent 4 times. A batch
    // with creates is repeated after a 503 but not after a 500. Category creates are never
    // repeated after a drop, a timeout or a 500. The order status change is sent again at once by
    // libcurl after a drop, and after three more waits when it is never answered: 5 sends in all.
    const Case cases[] = {
        { "GET answered 503 three times", &StoreObjects::rqsCategories, {}, "GET", categoriesPath,
            Fault::captchaPage(), 3, 4, { 1, 2, 4 }, 200 },
        { "GET answered 503 for ever", &StoreObjects::rqsCategories, {}, "GET", categoriesPath,
            Fault::respond(503, "{}"), localstore::Faults::always, 6, { 1, 2, 4, 8, 16 }, 503 },
        { "Retry-After beyond the longest wait", &StoreObjects::rqsCategories, {}, "GET",
            categoriesPath, Fault::respond(429, "{}").withHeader("Retry-After", "600"), 1, 2,
            { 120 }, 200 },
        { "category update answered 502 once", &StoreObjects::rqsCategoriesUpdate,
            R"({"name":"Bebidas"})", "PUT", categoriesPath + "/" + std::to_string(category),
            Fault::htmlPage(502, "<html>Bad gateway</html>"), 1, 2, { 1 }, 200 },
        { "batch of updates answered 500 for ever", &StoreObjects::rqsProductsBatch, updateBody,
            "PUT", batchPath, serverError, localstore::Faults::always, 4, { 1, 2, 4 }, 500 },
        { "batch with creates answered 500", &StoreObjects::rqsProductsBatch, createBody, "PUT",
            batchPath, serverError, 1, 1, {}, 500 },
        { "batch with creates answered 503", &StoreObjects::rqsProductsBatch, createBody, "PUT",
            batchPath, Fault::respond(503, "{}"), 1, 2, { 1 }, 200 },
        { "category create dropped", &StoreObjects::rqsCategoriesCreate,
            R"({"name":"Doces","slug":"2"})", "POST", categoriesPath, Fault::dropConnection(), 1, 1,
            {}, 0 },
        { "GET timed out once", &StoreObjects::rqsCategories, {}, "GET", categoriesPath,
            Fault::delayBy(2s), 1, 2, { 1 }, 200 },
        { "category create timed out", &StoreObjects::rqsCategoriesCreate,
            R"({"name":"Carnes","slug":"4"})", "POST", categoriesPath, Fault::delayBy(2s), 1, 1, {},
            0 },
        { "category create answered 502", &StoreObjects::rqsCategoriesCreate,
            R"({"name":"Frios","slug":"3"})", "POST", categoriesPath, serverError, 1, 1, {}, 500 },
        // libcurl sends it again at once over a new connection.
        { "status change dropped", &StoreObjects::rqsOrderUpdate, {}, "POST", orderPath,
            Fault::dropConnection(), 1, 2, {}, 200 },
        // Once by libcurl, three times after a wait.
        { "status change never answered", &StoreObjects::rqsOrderUpdate, {}, "POST", orderPath,
            Fault::applyThenDrop(), localstore::Faults::always, 5, { 1, 2, 4 }, 0 },
    };
    // With a 1 s deadline, the delayBy(2s) faults time out.
    objects.restClient.transport().setDeadline(CallDeadline::Ordinary, 1s);
    // The ids are fixed for every case, so the suffixes are set once before the loop.
    objects.rqsOrderUpdate.setResourceSuffix(QString::number(order));
    objects.rqsCategoriesUpdate.setResourceSuffix(QString::number(category));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // This call leaves a connection in use, and clearing the journal afterwards keeps it out
        // of the counts.
        objects.rqsCategories.execute();
        store.journal().clear();
        waits.clear();
        logged.clear();
        // The pointer to member picks the request under test from objects.
        RestRequest &request = objects.*c.request;
        if (!c.body.empty())
            request.setParam(QStringLiteral("body"), q(c.body));
        store.faults().clear();
        // times is how many matching calls get the fault; Faults::always applies it to every call.
        store.faults().add(c.method, c.path, c.fault, c.times);

        QString failure;
        try {
            request.execute();
        } catch (const Error &e) {
            failure = e.message();
        }

        EXPECT_EQ(requests(c.method, c.path), c.sent);
        EXPECT_EQ(waits, c.waits);
        // Each wait writes exactly one log line.
        EXPECT_EQ(logged.size(), qsizetype(c.waits.size()));
        // A status of 0 marks a call that ends without an answer, so only the thrown message can
        // be checked.
        if (c.status == 0)
            EXPECT_FALSE(failure.isEmpty());
        else
            EXPECT_EQ(request.response().statusCode(), c.status) << failure.toStdString();
    }
    // The last line comes from the final case, the status change that is never answered, whose
    // third wait is 4 s.
    EXPECT_EQ(logged.last(),
        QStringLiteral("A loja não respondeu (REST request failed: Empty reply from server); nova "
                       "tentativa em 4 s."));
}

TEST(RetryAfter, ReadsSecondsOrAnHttpDate)
{
    // A fixed now makes the HTTP-date cases exact: 07:28:00 is 10 s after 07:27:50.
    const auto now = std::chrono::system_clock::from_time_t(
        QDateTime::fromString(QStringLiteral("2015-10-21T07:27:50Z"), Qt::ISODate)
            .toSecsSinceEpoch());
    const struct {
        const char *value;
        std::optional<std::chrono::seconds> wait;
    } cases[] = {
        { "2", 2s },
        { " 30 ", 30s },
        { "Wed, 21 Oct 2015 07:28:00 GMT", 10s },
        { "Wed, 21 Oct 2015 07:00:00 GMT", 0s }, // already past
        { "-5", std::nullopt },
        { "soon", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(retryAfter(c.value, now), c.wait) << c.value;
}

} // namespace
