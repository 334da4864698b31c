/*
 * Fetches a plain http address with httplib and recognizes the User-Agent prefix sent with it.
 */
#include "localstore/RemoteFetch.h"

#include <httplib.h>

namespace localstore {

namespace {

const std::string agentPrefix = "WordPress/";

} // namespace

std::optional<std::string> fetchRemote(const std::string &url)
{
    const std::string scheme = "http://";
    if (url.rfind(scheme, 0) != 0)
        return std::nullopt;
    const std::size_t pathStart = url.find('/', scheme.size());
    const std::string origin = url.substr(0, pathStart);
    const std::string path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    httplib::Client client(origin);
    client.set_connection_timeout(10);
    client.set_read_timeout(10);
    const httplib::Result result
        = client.Get(path, { { "User-Agent", agentPrefix + "6.3; " + origin } });
    // A failed connection or any status other than 200 gives nothing.
    if (!result || result->status != 200)
        return std::nullopt;
    return result->body;
}

bool isRemoteFetchAgent(const std::string &userAgent)
{
    return userAgent.rfind(agentPrefix, 0) == 0;
}

} // namespace localstore
