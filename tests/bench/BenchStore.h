#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>

// The local store in a process of its own, so that the integrator's CPU time
// and peak memory are its own. Forked before the integrator starts any thread.
// Its journal keeps no request bodies.
struct BenchStoreSetup {
    int products = 0; // SKUs "1" .. "products"
    int groups = 0;
    int subgroups = 0; // per group
    std::chrono::milliseconds latency { 0 };
};

// What the store received between two reports.
struct BenchStoreReport {
    // By route ("PUT /wp-json/wc/v3/products/batch 102"), one per line, the
    // store's fetches of its own pictures as "GET /wp-content/uploads/<file>".
    std::string routes;
    long calls = 0; // the integrator's, without the store's own fetches
    long connections = 0; // accepted from the integrator, likewise
    // What the store holds at the report.
    long products = 0;
    long categories = 0;
};

class BenchStore {
public:
    explicit BenchStore(const BenchStoreSetup &setup);
    ~BenchStore();
    BenchStore(const BenchStore &) = delete;
    BenchStore &operator=(const BenchStore &) = delete;

    const std::string &baseUrl() const { return m_baseUrl; }
    static const char *consumerKey();
    static const char *consumerSecret();

    // Since the previous report (or the start); the next one counts anew.
    BenchStoreReport report();

private:
    pid_t m_child = -1;
    int m_toChild = -1;
    int m_fromChild = -1;
    std::string m_baseUrl;
};
