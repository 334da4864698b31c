#pragma once

#include <QByteArray>

// A listening socket on 127.0.0.1 that never accepts: connections complete
// in the kernel's backlog and then hear nothing, as from a server that hangs.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;

    int port() const { return m_port; }
    QByteArray url() const;

private:
    int m_fd;
    int m_port = 0;
};
