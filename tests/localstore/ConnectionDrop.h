#pragma once

#include <string>

namespace localstore {

// Shuts down, without an answer, the server's socket of the connection from
// peerAddress:peerPort to localPort. httplib does not hand a request's socket
// to its handler, so it is found among the process's sockets by its two ends.
// False when no such socket is open.
bool dropConnection(int localPort, const std::string &peerAddress, int peerPort);

} // namespace localstore
