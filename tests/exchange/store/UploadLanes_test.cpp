/*
 * Tests UploadLanes against a LocalStore, with the fixture pointing StoreObjects' client and
 * OAuth1 keys at that store. The first test sends eight uploads and expects each one back by its
 * ticket, with calls overlapping. The second checks that busy answers shrink the lanes to one and
 * give retry lines. The third checks that destroying the lanes drops queued calls and leaves no
 * lane thread.
 */
#include "exchange/store/StoreObjects.h"
#include "exchange/store/UploadLanes.h"
#include "localstore/LocalStore.h"
#include "support/ThreadNames.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;
using localstore::Fault;

// The upload route the faults below are added to.
const std::string mediaPath = "/wp-json/wc/v2/media";

// A 1×1 PNG.
const QString pictureBody = QStringLiteral(
    R"({"slug":"p","media_attachment":"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==","media_path":"produtos"})");

// The store must run before its URL and keys are read into the client.
class UploadLanesTest : public ::testing::Test {
protected:
    UploadLanesTest()
    {
        store.start();
        objects.restClient.setBaseUrl(QString::fromStdString(store.baseUrl()));
        objects.Oauth1.setConsumerKey(QString::fromStdString(store.config().consumerKey));
        objects.Oauth1.setConsumerSecret(QString::fromStdString(store.config().consumerSecret));
    }

    // Every outcome of `calls` calls, and the lines that came with them.
    static std::vector<UploadLanes::Outcome> outcomes(
        UploadLanes &lanes, std::size_t calls, QStringList &lines)
    {
        std::vector<UploadLanes::Outcome> done;
        while (done.size() < calls) {
            // Events are either an outcome or a progress line; an empty event stops the loop, so
            // fewer outcomes come back instead of a hang.
            std::optional<UploadLanes::Event> event = lanes.next(true);
            if (!event)
                break;
            if (event->outcome)
                done.push_back(*event->outcome);
            else
                lines << event->line;
        }
        return done;
    }

    localstore::LocalStore store;
    // No error handler.
    StoreObjects objects { nullptr };
};

TEST_F(UploadLanesTest, CallsGoSignedOnLanesOfTheirOwnAndComeBackByTicket)
{
    // The added latency keeps calls open long enough to overlap, which the mostAtOnce check needs.
    store.setLatency(30ms);
    UploadLanes lanes(objects.rqsProductImage, objects.restClient);
    std::set<quint64> tickets;
    for (int i = 0; i < 8; ++i)
        tickets.insert(lanes.send(pictureBody));

    QStringList lines;
    std::set<quint64> answered;
    for (const UploadLanes::Outcome &outcome : outcomes(lanes, 8, lines)) {
        EXPECT_EQ(outcome.answer.status, 201) << outcome.failure.toStdString();
        EXPECT_TRUE(outcome.body.isEmpty()); // handed back only with an error answer
        answered.insert(outcome.ticket);
    }
    EXPECT_EQ(answered, tickets);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_FALSE(lanes.next(true)); // nothing outstanding: no wait
    // At least two calls were in progress at once, yet no more connections were opened than the
    // default width.
    EXPECT_GE(localstore::mostAtOnce(store.journal().entries()), 2u);
    EXPECT_LE(store.acceptedConnections(), std::size_t(UploadLanes::defaultWidth));
}

TEST_F(UploadLanesTest, EveryBusyAnswerHalvesTheLanesDownToOne)
{
    // Every upload answers 429 with Retry-After 0, so the retries run without waiting.
    store.faults().add("POST", mediaPath,
        Fault::respond(
            429, R"({"code":"too_many_requests","message":"Calma.","data":{"status":429}})")
            .withHeader("Retry-After", "0"));
    UploadLanes lanes(objects.rqsProductImage, objects.restClient);
    for (int i = 0; i < 2; ++i)
        lanes.send(pictureBody);

    QStringList lines;
    for (const UploadLanes::Outcome &outcome : outcomes(lanes, 2, lines)) {
        EXPECT_EQ(outcome.answer.status, 429);
        EXPECT_FALSE(outcome.body.isEmpty()); // for the report of the error answer
    }
    EXPECT_EQ(lanes.width(), 1);
    // Each of the two calls gives one line per busy repeat.
    EXPECT_EQ(lines.size(), 2 * Retries::busyRepeats);
    EXPECT_EQ(lines.value(0),
        QStringLiteral("A loja pediu para esperar (HTTP 429); nova tentativa em 0 s."));
}

// Ending the lanes drops what waits for a lane and ends with the calls under
// way, at their deadline; no lane thread is left.
TEST_F(UploadLanesTest, EndingTheLanesDropsQueuedCallsAndLeavesNoThread)
{
    // A 1 s deadline bounds how long the two calls under way can last when the lanes end.
    objects.restClient.transport().setDeadline(CallDeadline::Long, 1s);
    store.faults().add("POST", mediaPath, Fault::drip(100ms));
    // Width 2, so of five calls at most two are under way; the other three wait for a lane.
    auto lanes = std::make_unique<UploadLanes>(objects.rqsProductImage, objects.restClient, 2);
    for (int i = 0; i < 5; ++i)
        lanes->send(pictureBody);
    // Destroying the lanes ends them; per the expectations below, no thread remains.
    lanes.reset();

    EXPECT_TRUE(noThreadNamed(UploadLanes::threadName));
    // Waits for recording to finish before counting, so calls cut short still show; at most the
    // two under way were recorded.
    store.journal().awaitRecorded();
    EXPECT_LE(store.journal().size(), 2u);
}

} // namespace
