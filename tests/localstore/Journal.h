#pragma once

#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace localstore {

// One request as the store received it and the status it answered; 0 when the
// connection was dropped without an answer.
struct JournalEntry {
    std::uint64_t arrival = 0; // requests are numbered as they come in
    // The arrival number of the last request in when this one was answered:
    // every request that arrived from this one's arrival up to it was in the
    // store at the same time as this one.
    std::uint64_t lastArrivalAtAnswer = 0;
    std::string method;
    std::string path;
    std::string query; // as sent, without "?"
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    int status = 0;

    // The first header of that name, compared without case; empty when absent.
    std::string header(const std::string &name) const;
};

// The most of these requests that the store held at the same time: a check
// that calls overlapped, whatever their timing.
std::size_t mostAtOnce(const std::vector<JournalEntry> &entries);

// Every request the store answered, in arrival order, readable from code and
// optionally appended to a file as JSON lines (in the order of the answers).
// Thread-safe.
class Journal {
public:
    // Opens (appends to) the file; an empty path writes none.
    explicit Journal(const std::string &path = {});

    // The arrival number for a request that has just come in.
    std::uint64_t arrive();
    // The request once answered (or dropped).
    void record(JournalEntry entry);
    std::vector<JournalEntry> entries() const;
    // Returns once every request that came in is recorded: a client sees a
    // dropped connection before the store has written its entry.
    void awaitRecorded() const;
    std::size_t size() const;
    // Requests that came in and are not answered yet.
    std::size_t inProgress() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<JournalEntry> m_entries; // by arrival
    std::uint64_t m_arrivals = 0;
    std::size_t m_unrecorded = 0;
    mutable std::condition_variable m_recorded;
    std::ofstream m_file;
};

} // namespace localstore
