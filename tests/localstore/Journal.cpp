/*
 * Keeps the store's record of requests. A request takes an arrival number from arrive() when it
 * comes in and goes to record() once it is answered. record() stamps it with the latest arrival
 * number, optionally appends it to the file as a JSON line and inserts it in arrival order. One
 * mutex guards the entries, both counters and the file, and a condition variable wakes
 * awaitRecorded() when no arrived request is left unrecorded.
 */
#include "localstore/Journal.h"

#include "localstore/WpText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace localstore {

std::string JournalEntry::header(const std::string &name) const
{
    // A linear scan that lowers both names on every comparison, so the earliest header in
    // insertion order wins.
    for (const auto &[key, value] : headers) {
        if (lowerAscii(key) == lowerAscii(name))
            return value;
    }
    return {};
}

// At each arrival, the requests that had come in and were not answered yet.
std::size_t mostAtOnce(const std::vector<JournalEntry> &entries)
{
    std::size_t most = 0;
    for (const JournalEntry &now : entries) {
        // Counts the entries whose window from arrival to lastArrivalAtAnswer contains now's
        // arrival, now itself included. For example, A arrives as 1 and is answered after arrival
        // 3, and B arrives as 2 and is answered after arrival 2: at B's arrival both hold, which
        // gives 2. The scan is quadratic in the number of entries.
        const auto held = std::ranges::count_if(entries, [&now](const JournalEntry &other) {
            return other.arrival <= now.arrival && now.arrival <= other.lastArrivalAtAnswer;
        });
        most = std::max(most, std::size_t(held));
    }
    return most;
}

Journal::Journal(const std::string &path)
{
    // An empty path leaves m_file closed, so record() writes nothing to disk.
    if (path.empty())
        return;
    m_file.open(path, std::ios::app);
    if (!m_file)
        throw std::runtime_error("cannot open the journal file " + path);
}

std::uint64_t Journal::arrive()
{
    const std::lock_guard lock(m_mutex);
    // Counted at arrival, so awaitRecorded() waits for this request even before record() runs.
    ++m_unrecorded;
    return ++m_arrivals;
}

void Journal::record(JournalEntry entry)
{
    const std::lock_guard lock(m_mutex);
    // Read under the lock that arrive() uses, so it is the highest number handed out before this
    // answer.
    entry.lastArrivalAtAnswer = m_arrivals;
    if (m_file.is_open()) {
        nlohmann::ordered_json headers = nlohmann::ordered_json::object();
        for (const auto &[key, value] : entry.headers)
            headers[key] = value;
        const nlohmann::ordered_json line
            = { { "method", entry.method }, { "path", entry.path }, { "query", entry.query },
                  { "headers", headers }, { "body", entry.body }, { "status", entry.status } };
        // Bodies need not be UTF-8 (pictures): invalid bytes are replaced in the file only.
        m_file << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
               << '\n';
        m_file.flush();
    }
    // A later arrival may be answered first.
    const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry.arrival,
        [](std::uint64_t arrival, const JournalEntry &e) { return arrival < e.arrival; });
    // upper_bound keeps m_entries sorted by arrival even though record() is called in the order of
    // the answers.
    m_entries.insert(at, std::move(entry));
    // Only the fall to zero wakes the waiters.
    if (--m_unrecorded == 0)
        m_recorded.notify_all();
}

void Journal::awaitRecorded() const
{
    std::unique_lock lock(m_mutex);
    m_recorded.wait(lock, [this] { return m_unrecorded == 0; });
}

std::vector<JournalEntry> Journal::entries() const
{
    const std::lock_guard lock(m_mutex);
    return m_entries;
}

std::size_t Journal::size() const
{
    const std::lock_guard lock(m_mutex);
    return m_entries.size();
}

std::size_t Journal::inProgress() const
{
    const std::lock_guard lock(m_mutex);
    return m_unrecorded;
}

void Journal::clear()
{
    const std::lock_guard lock(m_mutex);
    // Only the entries go: arrival numbers and the pending count carry on from where they were.
    m_entries.clear();
}

} // namespace localstore
