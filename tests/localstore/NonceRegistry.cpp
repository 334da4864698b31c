/*
 * Remembers nonces under the timestamps they were signed with and forgets each one once that
 * timestamp falls before now minus the window.
 */
#include "localstore/NonceRegistry.h"

namespace localstore {

NonceRegistry::NonceRegistry(std::int64_t windowSeconds)
    : m_window(windowSeconds)
{
}

bool NonceRegistry::admit(const std::string &nonce, std::int64_t timestamp, std::int64_t now)
{
    const std::lock_guard lock(m_mutex);
    const auto expired = m_byTimestamp.lower_bound(now - m_window);
    for (auto it = m_byTimestamp.begin(); it != expired; ++it)
        m_seen.erase(it->second);
    m_byTimestamp.erase(m_byTimestamp.begin(), expired);
    // A nonce still held is refused and not recorded a second time.
    if (!m_seen.insert(nonce).second)
        return false;
    m_byTimestamp.emplace(timestamp, nonce);
    return true;
}

} // namespace localstore
