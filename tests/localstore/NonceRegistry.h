#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_set>

namespace localstore {

// The nonces of one key seen within the timestamp window. Thread-safe.
class NonceRegistry {
public:
    explicit NonceRegistry(std::int64_t windowSeconds);

    // False when the nonce was used within the window; otherwise it is remembered.
    bool admit(const std::string &nonce, std::int64_t timestamp, std::int64_t now);

private:
    const std::int64_t m_window;
    std::mutex m_mutex;
    std::unordered_set<std::string> m_seen;
    std::multimap<std::int64_t, std::string> m_byTimestamp; // to forget the expired ones
};

} // namespace localstore
