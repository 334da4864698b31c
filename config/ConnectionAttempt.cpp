/*
 * Runs test connections to the ERP on worker threads and reports each outcome on this object's
 * thread. Every start or abandon bumps an attempt number, and a finished thread reports only while
 * its number is still the latest, so replaced or abandoned attempts report to nobody. Threads are
 * children of this object and are deleted later once finished.
 */
#include "config/ConnectionAttempt.h"

#include "exchange/Error.h"
#include "exchange/erp/FbConnection.h"

#include <QThread>

#include <exception>
#include <memory>

namespace {
ConnectionOutcome tryConnection(const QStringList &params)
{
    ConnectionOutcome outcome;
    try {
        FbConnection test;
        test.params = params;
        test.open();
        outcome.connected = test.connected();
        test.close();
    } catch (const std::exception &e) {
        // A std::exception becomes the outcome's error text, so it never leaves the worker thread.
        outcome.error = errorText(e);
    }
    return outcome;
}
} // namespace

ConnectionAttempt::ConnectionAttempt(QObject *parent)
    : QObject(parent)
{
}

ConnectionAttempt::~ConnectionAttempt()
{
    for (QThread *thread : findChildren<QThread *>(Qt::FindDirectChildrenOnly))
        thread->wait();
}

void ConnectionAttempt::start(const QStringList &params, Done done)
{
    m_done = std::move(done);
    m_running = true;
    const int attempt = ++m_attempt;
    auto outcome = std::make_shared<ConnectionOutcome>();
    QThread *thread = QThread::create([params, outcome] { *outcome = tryConnection(params); });
    thread->setParent(this);
    connect(thread, &QThread::finished, this, [this, thread, outcome, attempt] {
        thread->deleteLater();
        finish(*outcome, attempt);
    });
    thread->start();
}

void ConnectionAttempt::abandon()
{
    ++m_attempt;
    m_running = false;
    m_done = {};
}

void ConnectionAttempt::finish(const ConnectionOutcome &outcome, int attempt)
{
    if (attempt != m_attempt)
        return;
    m_running = false;
    // Moving the callback out before calling it lets it start another attempt without the new
    // callback being wiped.
    const Done done = std::move(m_done);
    m_done = {};
    if (done)
        done(outcome);
}
