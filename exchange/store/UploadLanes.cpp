/*
 * Sends the same store call with many bodies at once over a fixed set of worker threads. Each lane
 * holds its own authenticator copy, client, response and request. send queues a body under a
 * ticket and blocks while the queue is full. Each lane runs only the transfer half of the request
 * and posts the outcome as an event, which next hands back. A busy answer halves how many lanes
 * take work, and every retry wait becomes one that stop can cut short.
 */
#include "exchange/store/UploadLanes.h"

#include "exchange/Error.h"
#include "exchange/store/OAuth1.h"
#include "exchange/store/RestClient.h"
#include "exchange/store/RestRequest.h"
#include "exchange/store/RestResponse.h"

#include <algorithm>
#include <pthread.h>
#include <thread>
#include <utility>

namespace {
std::optional<OAuth1Authenticator> signingOf(const RestClient &client)
{
    if (const OAuth1Authenticator *oauth = client.authenticator())
        return *oauth;
    return std::nullopt;
}
} // namespace

struct UploadLanes::Lane {
    // Members are built in declaration order, so oauth and client exist before request copies the
    // call onto them. The client signs with the lane's own authenticator copy, not the model's.
    Lane(const RestRequest &call, RestClient &model)
        : oauth(signingOf(model))
        , client(oauth ? &*oauth : nullptr)
        , request(call, client, response)
    {
        client.setBaseUrl(model.baseUrl());
        client.transport().takeSettings(model.transport());
    }

    Outcome send(quint64 ticket, const QString &body)
    {
        // A std::exception from setParam or from the transfer becomes the outcome's failure text
        // instead of leaving the thread.
        Outcome outcome { ticket, {}, {}, {} };
        try {
            request.setParam(QStringLiteral("body"), body);
            outcome.answer = request.transfer();
            // The body is kept only for an error status, so the outcome carries the refused body
            // back.
            if (outcome.answer.status >= 300)
                outcome.body = body;
        } catch (const std::exception &e) {
            outcome.failure = errorText(e);
        }
        return outcome;
    }

    std::optional<OAuth1Authenticator> oauth;
    RestClient client;
    RestResponse response;
    RestRequest request;
    std::thread thread;
};

UploadLanes::UploadLanes(const RestRequest &call, RestClient &client, int width)
    : m_width(std::max(width, 1))
{
    for (int i = 0; i < m_width; ++i) {
        auto lane = std::make_unique<Lane>(call, client);
        Retries &retries = lane->client.retries();
        retries.setLog([this](const QString &line) { post({ std::nullopt, line }); });
        retries.setOnBusy([this] { halve(); });
        retries.setWait([this](std::chrono::seconds wait) {
            if (stoppedWaiting(wait))
                throw Error(QStringLiteral("O envio das imagens foi interrompido."));
        });
        m_lanes.push_back(std::move(lane));
    }
    // A constructor that throws runs no destructor, so the lanes already started are stopped and
    // joined here.
    try {
        for (std::size_t i = 0; i < m_lanes.size(); ++i)
            start(*m_lanes[i], int(i));
    } catch (...) {
        stop();
        throw;
    }
}

UploadLanes::~UploadLanes()
{
    stop();
}

void UploadLanes::start(Lane &lane, int index)
{
    lane.thread = std::thread([this, &lane, index] {
        pthread_setname_np(pthread_self(), threadName);
        serve(lane, index);
    });
}

void UploadLanes::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Dropped bodies leave the outstanding count too, so a next(true) waiting on zero can
        // return.
        m_outstanding -= m_queue.size();
        m_queue.clear();
    }
    m_changed.notify_all();
    for (const auto &lane : m_lanes) {
        if (lane->thread.joinable())
            lane->thread.join();
    }
}

quint64 UploadLanes::send(QString body)
{
    std::unique_lock lock(m_mutex);
    // Blocks while queueLimit bodies wait, until a lane takes one or stop clears the queue.
    m_changed.wait(lock, [this] { return m_queue.size() < queueLimit; });
    m_queue.emplace_back(++m_lastTicket, std::move(body));
    ++m_outstanding;
    m_changed.notify_all();
    return m_lastTicket;
}

std::optional<UploadLanes::Event> UploadLanes::next(bool wait)
{
    std::unique_lock lock(m_mutex);
    if (wait)
        m_changed.wait(lock, [this] { return !m_events.empty() || m_outstanding == 0; });
    if (m_events.empty())
        return std::nullopt;
    Event event = std::move(m_events.front());
    m_events.pop_front();
    return event;
}

int UploadLanes::width() const
{
    const std::lock_guard lock(m_mutex);
    return m_width;
}

// A lane past the width takes no new call; the one under way still ends.
void UploadLanes::serve(Lane &lane, int index)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // After halve, a lane whose index reaches the width stays here: width 4 halved to 2 leaves
        // lanes 2 and 3 idle.
        m_changed.wait(lock, [&] { return m_stopping || (index < m_width && !m_queue.empty()); });
        if (m_stopping)
            return;
        auto [ticket, body] = std::move(m_queue.front());
        m_queue.pop_front();
        m_changed.notify_all(); // room for the next body
        lock.unlock();
        Event done { lane.send(ticket, body), {} };
        lock.lock();
        // The count drops in the same locked step that queues the event, so next never sees zero
        // before the last event is there.
        --m_outstanding;
        m_events.push_back(std::move(done));
        m_changed.notify_all();
    }
}

void UploadLanes::post(Event event)
{
    {
        const std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
    }
    m_changed.notify_all();
}

void UploadLanes::halve()
{
    {
        const std::lock_guard lock(m_mutex);
        // Halving stops at one: 4, 2, 1, 1.
        m_width = std::max(m_width / 2, 1);
    }
    m_changed.notify_all();
}

// True when the lanes stopped before the wait was over.
bool UploadLanes::stoppedWaiting(std::chrono::seconds wait)
{
    std::unique_lock lock(m_mutex);
    // A stop during the wait wakes it early, and the lane's wait then throws Error, ending its
    // retries.
    return m_changed.wait_for(lock, wait, [this] { return m_stopping; });
}
