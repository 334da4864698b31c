#include "localstore/StreamedAnswers.h"

#include <httplib.h>

#include <algorithm>
#include <string>
#include <thread>

namespace localstore {

namespace {
// What a flood is made of, sent again and again.
const std::string &floodChunk()
{
    static const std::string chunk(64 * 1024, ' ');
    return chunk;
}

// Sends the next piece of a flood of `total` bytes of which `sent` are out;
// false once the client is gone.
bool sendFloodChunk(httplib::DataSink &sink, std::size_t sent, std::size_t total, bool chunked)
{
    const std::size_t size = std::min(floodChunk().size(), total - sent);
    if (!sink.write(floodChunk().data(), size))
        return false;
    // A declared length says where the answer ends; a chunked one is told.
    if (chunked && sent + size == total)
        sink.done();
    return true;
}
} // namespace

void dripAnswer(httplib::Response &response, const Fault &fault, const std::atomic<bool> &stopping)
{
    response.status = fault.status;
    const auto pause = fault.delay;
    response.set_chunked_content_provider(
        fault.contentType, [pause, &stopping](std::size_t, httplib::DataSink &sink) {
            while (!stopping && sink.is_writable()) {
                if (!sink.write(" ", 1))
                    break;
                std::this_thread::sleep_for(pause);
            }
            // The answer never completes: the connection is closed unfinished.
            return false;
        });
}

void floodAnswer(httplib::Response &response, const Fault &fault)
{
    response.status = fault.status;
    const std::size_t total = fault.bytes;
    if (fault.declaredLength) {
        response.set_content_provider(total, fault.contentType,
            [total](std::size_t offset, std::size_t, httplib::DataSink &sink) {
                return sendFloodChunk(sink, offset, total, false);
            });
        return;
    }
    response.set_chunked_content_provider(
        fault.contentType, [total](std::size_t offset, httplib::DataSink &sink) {
            return sendFloodChunk(sink, offset, total, true);
        });
}

} // namespace localstore
