#include "app/StopSignals.h"

#include <pthread.h>

StopSignals::StopSignals(QObject *parent)
    : QObject(parent)
{
    sigemptyset(&m_signals);
    sigaddset(&m_signals, SIGTERM);
    sigaddset(&m_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
    m_waiter = std::thread([this] { waitForSignals(); });
}

StopSignals::~StopSignals()
{
    m_ending = true;
    pthread_kill(m_waiter.native_handle(), SIGTERM);
    m_waiter.join();
    // The signals stay blocked: the process is ending, and one that comes
    // during its clean-up must not run the database client's handler.
}

void StopSignals::waitForSignals()
{
    int number = 0;
    while (sigwait(&m_signals, &number) == 0 && !m_ending)
        QMetaObject::invokeMethod(this, &StopSignals::received, Qt::QueuedConnection);
}
