#pragma once

#include <QObject>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class QThread;

// A background worker: each start runs its steps once on a fresh thread named
// "QuentaraIntegracao", at normal priority. The owner supplies the steps as
// handlers; all but OnTerminate are called on the worker thread.
class Worker : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(Worker *Sender)>;
    using ExceptionHandler = std::function<void(Worker *Sender, std::exception_ptr error)>;

    // Any of them may be left empty.
    struct Events {
        Handler OnBeforeExecute {};
        Handler OnRun {};
        Handler OnAfterRun {};
        Handler OnAfterExecute {};
        // An error that escaped one of the four steps above; the worker ends.
        ExceptionHandler OnException {};
        // On the owner's thread, once the worker thread has ended.
        Handler OnTerminate {};
    };

    explicit Worker(Events events, QObject *parent = nullptr);
    // Asks a run still in progress to stop and waits for its thread, so the
    // owner must not let it go while a step waits on the owner's thread.
    ~Worker() override;

    // From the owner's thread; returns at once. No effect while a run is in
    // progress.
    void Start();
    // A stop request keeps the run step from beginning if it has not yet;
    // nothing already begun is cut short.
    void Stop();

    // From the start until OnTerminate has been called.
    bool isRunning() const { return m_running; }

private:
    // Joins a thread before releasing it, as the owner of a thread must.
    struct ThreadJoiner {
        void operator()(QThread *thread) const;
    };

    void execute();
    void reportException(std::exception_ptr error);
    void ended();

    Events m_events;
    std::unique_ptr<QThread, ThreadJoiner> m_thread;
    std::atomic<bool> m_stopRequested = false;
    bool m_running = false;
};
