/*
 * Serves a store over cpp-httplib. start() binds a server that sends every method and path to
 * serve(). serve() numbers the request in the journal, waits out the latency and lets a queued
 * fault for the route act; otherwise answer() sends the request to the uploads, a 404 page or
 * api(). api() checks the WooCommerce signature under /wp-json/wc/, finds the route, parses the
 * parameters and runs the handler under m_stateMutex, the same lock that the seeding and lookup
 * methods take through locked(). stop() ends the accept loop and joins its thread, and the
 * destructor calls it.
 */
#include "localstore/LocalStore.h"

#include "localstore/ConnectionCount.h"
#include "localstore/ConnectionDrop.h"
#include "localstore/FieldFilter.h"
#include "localstore/PercentEncoding.h"
#include "localstore/RemoteFetch.h"
#include "localstore/RequestBody.h"
#include "localstore/Seed.h"
#include "localstore/StreamedAnswers.h"
#include "localstore/WpJson.h"

#include <httplib.h>

#include <stdexcept>

namespace localstore {

namespace {

const std::string restPrefix = "/wp-json";
const std::string uploadsPrefix = "/wp-content/uploads/";

bool startsWith(const std::string &text, const std::string &prefix)
{
    // compare clamps the length at the text's end, so a text shorter than the prefix gives false
    // rather than throwing.
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string queryOf(const httplib::Request &request)
{
    // Taken from the raw target, so the query stays percent-encoded:
    // "/wp-json/wc/v3/products?page=2" gives "page=2".
    const std::size_t mark = request.target.find('?');
    return mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
}

JournalEntry entryFor(const httplib::Request &request, bool whole)
{
    JournalEntry entry;
    entry.method = request.method;
    entry.path = request.path;
    // When whole is false, the entry keeps only the method and the path.
    if (!whole)
        return entry;
    entry.query = queryOf(request);
    for (const auto &[name, value] : request.headers) {
        // These are the address and port entries that httplib sets on the request, so the journal
        // keeps only the headers the client sent.
        if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR"
            && name != "LOCAL_PORT")
            entry.headers.emplace_back(name, value);
    }
    entry.body = request.body;
    return entry;
}

void sleepFor(long long milliseconds)
{
    // Zero or a negative value means no wait.
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace

LocalStore::LocalStore(StoreConfig config)
    : m_config(std::move(config))
    , m_state(m_config)
    , m_router(m_state)
    , m_verifier(m_config)
    , m_journal(m_config.journalPath)
    , m_latencyMs(m_config.latency.count())
{
    // Checked before any server exists, so a malformed key fails at construction.
    if (!isWooKey(m_config.consumerKey, "ck_") || !isWooKey(m_config.consumerSecret, "cs_"))
        throw std::invalid_argument(
            "consumer key and secret must be ck_/cs_ followed by 40 hexadecimal digits");
    // The routes reach the network through this hook, which counts fetches of the store's own
    // URLs.
    m_state.context.fetch = [this](const std::string &url) {
        return fetch(url);
    };
}

LocalStore::~LocalStore()
{
    stop();
}

void LocalStore::start()
{
    // A second start() while the server lives does nothing.
    if (m_server)
        return;
    // Cleared so that a store restarted after stop() does not cut its new dripping answers short.
    m_stopping = false;
    m_server = std::make_unique<httplib::Server>();
    const auto handler = [this](const httplib::Request &request, httplib::Response &response) {
        serve(request, response);
    };
    // As Apache's defaults: a connection stays open 5 s after its last request.
    m_server->set_keep_alive_max_count(std::size_t(m_config.requestsPerConnection));
    m_server->set_keep_alive_timeout(5);
    // As Apache and nginx do: otherwise an answer written in two parts waits
    // for the client's delayed acknowledgement, 40 ms on Linux.
    m_server->set_tcp_nodelay(true);
    // Wraps httplib's own queue factory, captured before it is replaced, so that ConnectionCount
    // can count accepted connections into m_accepted.
    m_server->new_task_queue = [this, queue = m_server->new_task_queue] {
        return new ConnectionCount(std::unique_ptr<httplib::TaskQueue>(queue()), m_accepted);
    };
    // ".*" on every method sends every path to serve(); answer() does the routing.
    m_server->Get(".*", handler)
        .Post(".*", handler)
        .Put(".*", handler)
        .Patch(".*", handler)
        .Delete(".*", handler);
    // Port 0 asks the system for a free port. A failed fixed bind gives -1, and the check below
    // throws.
    m_port = m_config.port == 0
        ? m_server->bind_to_any_port(m_config.host)
        : (m_server->bind_to_port(m_config.host, m_config.port) ? m_config.port : -1);
    if (m_port <= 0) {
        // The server is dropped so that start() can be tried again.
        m_server.reset();
        throw std::runtime_error(
            "cannot listen on " + m_config.host + ":" + std::to_string(m_config.port));
    }
    {
        const std::lock_guard lock(m_stateMutex);
        // baseUrl() needs m_port, so this must follow the bind; the routes read context.baseUrl
        // under this lock.
        m_state.context.baseUrl = baseUrl();
    }
    // Shared with the thread so the wait below also ends when listen returns at once, rather than
    // spinning forever.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    m_thread = std::thread([this, ended] {
        m_server->listen_after_bind();
        *ended = true;
    });
    // httplib's stop() does nothing until the accept loop runs, so a store
    // stopped right after start() would never stop.
    while (!m_server->is_running() && !*ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LocalStore::stop()
{
    if (!m_server)
        return;
    m_stopping = true;
    // m_stopping is set first so that answers still dripping see it and end, letting httplib's
    // threads finish before the join.
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
    // Resetting the server lets start() run again.
    m_server.reset();
}

std::string LocalStore::baseUrl() const
{
    std::string url = m_config.baseUrl.empty()
        ? "http://" + m_config.host + ":" + std::to_string(m_port)
        : m_config.baseUrl;
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

template <typename Work> auto LocalStore::locked(Work work) const
{
    const std::lock_guard lock(m_stateMutex);
    // Returns whatever work returns, so lookups and seeding share one locking pattern.
    return work();
}

void LocalStore::seed(const Json &seed)
{
    locked([&] { applySeed(m_state, seed); });
}

void LocalStore::seedFile(const std::string &path)
{
    seed(readSeedFile(path));
}

int LocalStore::addCategory(const Json &fields)
{
    return locked([&] { return m_state.categories.seed(fields); });
}

int LocalStore::addProduct(const Json &fields)
{
    return locked([&] { return m_state.products.seed(fields); });
}

int LocalStore::addOrder(const Json &fields)
{
    return locked([&] { return m_state.orders.seed(fields); });
}

void LocalStore::updateOrder(int id, const Json &fields)
{
    locked([&] { return m_state.orders.update(id, fields); });
}

Json LocalStore::category(int id) const
{
    return locked([&] {
        const Category *found = m_state.categories.find(id);
        // A missing id gives a null Json rather than an error.
        return found ? m_state.categories.render(*found) : Json();
    });
}

Json LocalStore::product(int id) const
{
    return locked([&] {
        const Product *found = m_state.products.find(id);
        return found ? m_state.products.render(*found) : Json();
    });
}

Json LocalStore::productBySku(const std::string &sku) const
{
    return locked([&] {
        const Product *found = m_state.products.findBySku(sku);
        return found ? m_state.products.render(*found) : Json();
    });
}

Json LocalStore::order(int id) const
{
    return locked([&] {
        const Order *found = m_state.orders.find(id);
        return found ? m_state.orders.render(*found) : Json();
    });
}

std::size_t LocalStore::productCount() const
{
    return locked([&] { return m_state.products.size(); });
}

std::size_t LocalStore::categoryCount() const
{
    return locked([&] { return m_state.categories.size(); });
}

// Under the store's lock, as the product routes call it.
std::optional<std::string> LocalStore::fetch(const std::string &url)
{
    const std::string &own = m_state.context.baseUrl;
    if (url.compare(0, own.size() + 1, own + "/") == 0)
        ++m_ownFetches;
    return fetchRemote(url);
}

// Latency, then a fault of the route, then the store; every request ends in the journal.
void LocalStore::serve(const httplib::Request &request, httplib::Response &response)
{
    JournalEntry entry = entryFor(request, m_config.journalWholeRequests);
    // Numbered before the latency wait, so a request still waiting counts as held in mostAtOnce.
    entry.arrival = m_journal.arrive();
    // Requests whose User-Agent isRemoteFetchAgent accepts skip the configured latency.
    if (!isRemoteFetchAgent(request.get_header_value("User-Agent")))
        sleepFor(m_latencyMs);
    if (!applyFault(request, response))
        answer(request, response);
    // A dropped connection leaves status 0, which applyFault sets.
    entry.status = response.status;
    m_journal.record(std::move(entry));
}

// True when the fault answered (or dropped) the request itself.
bool LocalStore::applyFault(const httplib::Request &request, httplib::Response &response)
{
    const std::optional<Fault> fault = m_faults.take(request.method, request.path);
    if (!fault)
        return false;
    switch (fault->kind) {
    case Fault::Kind::Delay:
        // After its wait, a Delay lets the request go on to its normal answer.
        sleepFor(fault->delay.count());
        return false;
    case Fault::Kind::AnswerThenDrop:
        // The full answer is built first; the connection is then dropped below.
        answer(request, response);
        [[fallthrough]];
    case Fault::Kind::Drop:
        // On success, status 0 marks the drop in the journal. On failure the client gets a 500
        // with a text body instead.
        if (dropConnection(m_port, request.remote_addr, request.remote_port)) {
            response.status = 0;
        } else {
            response.status = 500;
            response.set_content("the connection could not be dropped", "text/plain");
        }
        return true;
    case Fault::Kind::Respond:
        response.status = fault->status;
        for (const auto &[name, value] : fault->headers)
            response.set_header(name, value);
        response.set_content(fault->body, fault->contentType);
        return true;
    case Fault::Kind::Drip:
        // m_stopping lets stop() cut a slow answer short.
        dripAnswer(response, *fault, m_stopping);
        return true;
    case Fault::Kind::Flood:
        floodAnswer(response, *fault);
        return true;
    }
    // Reached only for a kind that the switch does not list.
    return false;
}

void LocalStore::answer(const httplib::Request &request, httplib::Response &response)
{
    if (startsWith(request.path, uploadsPrefix))
        return serveUpload(request.path.substr(uploadsPrefix.size()), response);
    // "/wp-json" itself and paths below it go to the API, but "/wp-jsonx" does not.
    if (request.path != restPrefix && !startsWith(request.path, restPrefix + "/")) {
        response.status = 404;
        response.set_content(
            "<!DOCTYPE html>\n<html><head><title>Página não encontrada</title></head>"
            "<body><h1>Página não encontrada</h1></body></html>\n",
            "text/html; charset=UTF-8");
        return;
    }
    ApiResult result = api(request);
    const std::map<std::string, std::string> query = parseQuery(queryOf(request));
    const auto fields = query.find("_fields");
    // _fields trims only successful bodies, so error answers keep their code and message.
    if (fields != query.end() && result.status < 400)
        result.body = onlyFields(result.body, fields->second);
    response.status = result.status;
    for (const auto &[name, value] : result.headers)
        response.set_header(name, value);
    // Every REST answer carries the API discovery link.
    response.set_header("Link", "<" + baseUrl() + "/wp-json/>; rel=\"https://api.w.org/\"");
    response.set_content(wpJsonEncode(result.body), "application/json; charset=UTF-8");
}

// WooCommerce authenticates its own routes (below wp-json/wc/) before WordPress
// looks for the route; a body is read before permissions are checked.
ApiResult LocalStore::api(const httplib::Request &request)
{
    // The path is taken from the target so it keeps the percent-encoding the client signed, unlike
    // request.path.
    const std::string rawPath = request.target.substr(0, request.target.find('?'));
    const std::map<std::string, std::string> query = parseQuery(queryOf(request));
    const std::string contentType = request.get_header_value("Content-Type");
    AuthOutcome auth;
    // Only routes under /wp-json/wc/ are verified; the others keep the AuthOutcome as it was
    // constructed.
    if (startsWith(request.path, restPrefix + "/wc/")) {
        SignedRequest signedRequest { request.method, baseUrl() + rawPath, query,
            request.get_header_value("Authorization") };
        // PHP adds form fields of a POST to what WooCommerce signs.
        if (request.method == "POST") {
            for (const auto &[name, value] : formParams(contentType, request.body))
                signedRequest.params[name] = value;
        }
        auth = m_verifier.verify(signedRequest);
    }
    // The refusal comes before the route lookup, so a bad signature on an unknown wc path gets the
    // auth error, not a 404.
    if (auth.state == AuthState::Refused)
        return auth.refusal;
    std::vector<int> ids;
    const Route *route = m_router.find(request.method, request.path.substr(restPrefix.size()), ids);
    if (!route)
        return ApiError(
            404, "rest_no_route", "No route was found matching the URL and request method.")
            .result();
    try {
        // requestParams may throw ApiError, which the catch below turns into the answer.
        const Json params = requestParams(contentType, request.body, query);
        // An anonymous request that found a route gets that route's own 401 denial.
        if (auth.state == AuthState::Anonymous)
            throw ApiError(401, route->deniedCode, route->deniedMessage);
        // Handlers run under the lock and may call fetch() back into this server; such a request
        // is served by serveUpload, which takes no lock.
        return locked([&] { return route->handler(ids, params); });
    } catch (const ApiError &error) {
        return error.result();
    } catch (const std::exception &) {
        // What WordPress answers when PHP fails with a fatal error.
        return ApiError(
            500, "internal_server_error", "<p>There has been a critical error on this website.</p>")
            .result();
    }
}

// Without the store's lock: the store fetches its own uploads while it holds it.
void LocalStore::serveUpload(const std::string &file, httplib::Response &response) const
{
    const std::optional<UploadFiles::File> upload = m_state.uploads.find(file);
    if (!upload) {
        // An unknown file gets a plain-text 404 rather than the WordPress page.
        response.status = 404;
        response.set_content("Not Found", "text/plain");
        return;
    }
    response.status = 200;
    response.set_content(upload->bytes, upload->mimeType);
}

} // namespace localstore
