/*
 * Opens a TCP socket on the loopback address and binds it to port 0, so the kernel picks a free
 * port, which getsockname then reads back; the destructor closes the socket.
 */
#include "SilentListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

SilentListener::SilentListener()
    : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
{
    // Value-initialised, so sin_port is 0 and the kernel chooses the port.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), size);
    ::listen(m_fd, 4);
    ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &size);
    m_port = ntohs(address.sin_port);
}

SilentListener::~SilentListener()
{
    ::close(m_fd);
}

QByteArray SilentListener::url() const
{
    return QByteArrayLiteral("http://127.0.0.1:").append(QByteArray::number(m_port)).append("/x");
}
