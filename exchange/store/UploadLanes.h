#pragma once

#include "exchange/store/HttpTransport.h"

#include <QString>
#include <QtGlobal>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class RestClient;
class RestRequest;

// One call sent on lanes beside the thread that reads the ERP: up to `width`
// lanes, each a thread with a client, connection and OAuth signing of its own,
// kept while the lanes live. Calls go out in the order sent, with the call's
// body parameter "body" set to the text given. Every busy answer (429, 503)
// halves the lanes for the rest of their life, never below one: the store
// asked for less, and a run is short enough to stay gentle.
//
// Nothing is reported from a lane: the outcomes, and the line of each wait a
// lane makes before a new try, come back as events through next(), to be
// reported by the thread that sends.
class UploadLanes {
public:
    static constexpr int defaultWidth = 4;
    // Calls waiting for a lane; send() waits beyond it, so that the bodies
    // (whole pictures) do not pile up in memory.
    static constexpr std::size_t queueLimit = 4;
    // Each lane's thread, as the system lists it.
    static constexpr const char *threadName = "upload-lane";

    struct Outcome {
        quint64 ticket = 0;
        HttpAnswer answer;
        // The message of the Error that ended a call without an answer;
        // empty when it was answered.
        QString failure;
        // The text sent, handed back with an answer of status 300 or above,
        // whose report names it.
        QString body;
    };
    // A call's outcome, or else a line for the log.
    struct Event {
        std::optional<Outcome> outcome;
        QString line;
    };

    // Lanes for `call` on copies of `client`'s address, keys, time-outs and
    // deadlines. A lane waits for a busy store, or before a new try, on its
    // own clock, which stopping the lanes ends at once.
    UploadLanes(const RestRequest &call, RestClient &client, int width = defaultWidth);
    // Drops the calls not yet under way and waits for those that are (each
    // ends by its deadline); no lane thread outlives the lanes.
    ~UploadLanes();
    UploadLanes(const UploadLanes &) = delete;
    UploadLanes &operator=(const UploadLanes &) = delete;

    // The call's ticket; waits while queueLimit calls wait for a lane.
    quint64 send(QString body);
    // The next event, in the order they came; with `wait`, blocks for one
    // while calls are outstanding. Nothing when none is there.
    std::optional<Event> next(bool wait);
    // How many lanes take calls now.
    int width() const;

private:
    struct Lane;
    void start(Lane &lane, int index);
    // Drops the queued calls and joins every lane started.
    void stop();
    void serve(Lane &lane, int index);
    void post(Event event);
    void halve();
    bool stoppedWaiting(std::chrono::seconds wait);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed; // work, room, events, width or stop
    std::deque<std::pair<quint64, QString>> m_queue;
    std::deque<Event> m_events;
    std::size_t m_outstanding = 0; // queued or under way
    quint64 m_lastTicket = 0;
    int m_width;
    bool m_stopping = false;
    std::vector<std::unique_ptr<Lane>> m_lanes;
};
