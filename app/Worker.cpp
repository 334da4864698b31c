#include "app/Worker.h"

#include <QThread>

#include <utility>

namespace {
void call(const Worker::Handler &handler, Worker *sender)
{
    if (handler)
        handler(sender);
}
} // namespace

Worker::Worker(Events events, QObject *parent)
    : QObject(parent)
    , m_events(std::move(events))
{
}

Worker::~Worker()
{
    Stop();
}

void Worker::ThreadJoiner::operator()(QThread *thread) const
{
    thread->quit();
    thread->wait();
    delete thread;
}

void Worker::Start()
{
    if (m_running)
        return;
    m_running = true;
    m_stopRequested = false;
    // The previous run's thread has ended; it goes before the next one comes.
    m_thread.reset();
    m_thread.reset(QThread::create([this] { execute(); }));
    m_thread->setObjectName(QStringLiteral("QuentaraIntegracao"));
    connect(m_thread.get(), &QThread::finished, this, &Worker::ended);
    m_thread->start(QThread::NormalPriority);
}

void Worker::Stop()
{
    m_stopRequested = true;
}

void Worker::execute()
{
    try {
        call(m_events.OnBeforeExecute, this);
        if (!m_stopRequested) {
            call(m_events.OnRun, this);
            call(m_events.OnAfterRun, this);
        }
        call(m_events.OnAfterExecute, this);
    } catch (...) {
        reportException(std::current_exception());
    }
}

void Worker::reportException(std::exception_ptr error)
{
    // An error of the handler itself has nowhere left to go: the thread ends
    // all the same, and the owner hears of it through OnTerminate.
    try {
        if (m_events.OnException)
            m_events.OnException(this, std::move(error));
    } catch (...) {
    }
}

void Worker::ended()
{
    m_running = false;
    call(m_events.OnTerminate, this);
}
