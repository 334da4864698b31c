#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace localstore {

// Unix time in seconds. Tests inject a fixed one to check timestamps and dates.
using Clock = std::function<std::int64_t()>;

std::int64_t systemClock();

// What an API key may do, as the key settings of WooCommerce offer.
enum class KeyPermissions { Read, Write, ReadWrite };

struct StoreConfig {
    std::string consumerKey = "ck_0123456789abcdef0123456789abcdef01234567";
    std::string consumerSecret = "cs_89abcdef0123456789abcdef0123456789abcdef";
    KeyPermissions permissions = KeyPermissions::ReadWrite;
    std::string host = "127.0.0.1";
    int port = 0; // 0 takes any free port
    // The address the store believes it has; signatures are checked against it.
    // Empty means "http://" + host + ":" + the bound port.
    std::string baseUrl;
    Clock clock = systemClock;
    // WooCommerce's default "." reads "10,5" as 105; a Brazilian store set to
    // "," reads it as 10.5. Both read "10.5" as 10.5.
    char decimalSeparator = '.';
    // The store's local time (Brasília) for the dates without "_gmt".
    int utcOffsetSeconds = -3 * 3600;
    // Added to every answer, for benchmarks against a store that is not on
    // loopback; not to the store's fetches of its own pictures, which a real
    // store makes on its own host.
    std::chrono::milliseconds latency { 0 };
    // Requests one connection serves before the store closes it: Apache's
    // default; nginx's is 1000, and a host may allow any number.
    int requestsPerConnection = 100;
    // Every request as one JSON line; empty writes no file.
    std::string journalPath;
    // False keeps only the method, path and status of each request, so that a
    // benchmark's journal does not hold every picture and batch it was sent.
    bool journalWholeRequests = true;
    // WordPress checks "parent" as an integer and so refuses "". Lenient, the
    // store takes "" as a top-level category.
    bool strictParentType = true;
    // A fresh WooCommerce has "Uncategorized", the category of products sent without one.
    bool defaultCategory = true;
};

// True for prefix ("ck_" or "cs_") followed by 40 hexadecimal digits, as WooCommerce issues keys.
bool isWooKey(const std::string &text, const std::string &prefix);

} // namespace localstore
