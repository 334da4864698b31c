/*
 * Finds the server-side socket of one TCP connection by reading the process's open descriptors,
 * then shuts it down in both directions. Shutting down does not release the descriptor, so the
 * server still owns it and closes it in its own time. Descriptors that are not IPv4 or IPv6
 * connected sockets fail the match and are skipped.
 */
#include "localstore/ConnectionDrop.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>

namespace localstore {

namespace {

// Fills host with inet_ntop's text and port in host order. Any family other than IPv4 or IPv6
// returns false.
bool endpoint(const sockaddr_storage &address, std::string &host, int &port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto &v4 = reinterpret_cast<const sockaddr_in &>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto &v6 = reinterpret_cast<const sockaddr_in6 &>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    } else {
        return false;
    }
    host = text;
    return true;
}

// Both ends must be readable; getsockname or getpeername fails on a descriptor that is not a
// connected socket. The peer address is compared as inet_ntop text, so the caller must pass it in
// that same form.
bool isConnection(int fd, int localPort, const std::string &peerAddress, int peerPort)
{
    sockaddr_storage local {};
    sockaddr_storage peer {};
    socklen_t localLength = sizeof local;
    socklen_t peerLength = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localLength) != 0
        || getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerLength) != 0)
        return false;
    std::string localHost;
    std::string peerHost;
    int foundLocalPort = 0;
    int foundPeerPort = 0;
    return endpoint(local, localHost, foundLocalPort) && endpoint(peer, peerHost, foundPeerPort)
        && foundLocalPort == localPort && foundPeerPort == peerPort && peerHost == peerAddress;
}

} // namespace

bool dropConnection(int localPort, const std::string &peerAddress, int peerPort)
{
    std::error_code error;
    // The error_code overload does not throw; if the directory cannot be read, no entries are
    // visited and the result is false.
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string name = entry.path().filename().string();
        const int fd = std::atoi(name.c_str());
        if (isConnection(fd, localPort, peerAddress, peerPort)) {
            // Only the first matching descriptor is shut down.
            shutdown(fd, SHUT_RDWR);
            return true;
        }
    }
    return false;
}

} // namespace localstore
