#pragma once

#include "localstore/ApiResult.h"
#include "localstore/Faults.h"
#include "localstore/Journal.h"
#include "localstore/OAuthVerifier.h"
#include "localstore/Router.h"
#include "localstore/StoreConfig.h"
#include "localstore/StoreState.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace localstore {

// A WooCommerce store on loopback, over plain HTTP, for tests, the demo and
// benchmarks: OAuth 1.0a checked as WooCommerce checks it, categories,
// products, orders and media with state, answers in the shapes of a real
// WooCommerce 7.9, a journal of every request and faults by route.
//
//   LocalStore store;                // ephemeral port, demo key and secret
//   store.seed(...);
//   store.start();
//   ... talk to store.baseUrl() ...
class LocalStore {
public:
    explicit LocalStore(StoreConfig config = {});
    ~LocalStore();
    LocalStore(const LocalStore &) = delete;
    LocalStore &operator=(const LocalStore &) = delete;

    // Binds and serves on httplib's threads; requests are accepted once it returns.
    // Fails with std::runtime_error when the port cannot be bound.
    void start();
    void stop();

    int port() const { return m_port; }
    std::string baseUrl() const;
    const StoreConfig &config() const { return m_config; }

    // Seeds (format in Seed.h); std::runtime_error for an entry the store refuses.
    void seed(const Json &seed);
    void seedFile(const std::string &path);
    // One entry of a seed, its id returned; ApiError (the store's answer) when refused.
    int addCategory(const Json &fields);
    int addProduct(const Json &fields);
    int addOrder(const Json &fields);
    // An order changed as the shop owner's edit through the API changes it
    // ("status", "customer_note", "billing" members); ApiError when refused.
    void updateOrder(int id, const Json &fields);

    // A resource as its GET answers it; null when the store has none.
    Json category(int id) const;
    Json product(int id) const;
    Json productBySku(const std::string &sku) const;
    Json order(int id) const;
    std::size_t productCount() const;
    std::size_t categoryCount() const;

    Journal &journal() { return m_journal; }
    Faults &faults() { return m_faults; }
    void setLatency(std::chrono::milliseconds latency) { m_latencyMs = latency.count(); }
    // TCP connections accepted since the store was made, the store's own
    // picture fetches among them.
    std::size_t acceptedConnections() const { return m_accepted; }
    // Pictures the store fetched from itself, one connection each.
    std::size_t ownPictureFetches() const { return m_ownFetches; }

private:
    std::optional<std::string> fetch(const std::string &url);
    void serve(const httplib::Request &request, httplib::Response &response);
    bool applyFault(const httplib::Request &request, httplib::Response &response);
    void answer(const httplib::Request &request, httplib::Response &response);
    ApiResult api(const httplib::Request &request);
    void serveUpload(const std::string &file, httplib::Response &response) const;
    template <typename Work> auto locked(Work work) const;

    StoreConfig m_config;
    mutable std::mutex m_stateMutex;
    StoreState m_state;
    Router m_router;
    OAuthVerifier m_verifier;
    Journal m_journal;
    Faults m_faults;
    std::atomic<long long> m_latencyMs;
    std::atomic<bool> m_stopping = false; // ends answers still dripping
    std::atomic<std::size_t> m_accepted = 0;
    std::atomic<std::size_t> m_ownFetches = 0;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
};

} // namespace localstore
