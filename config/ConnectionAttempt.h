#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// How a test connection went: opened (and closed again), or the database
// client's error. Neither means the client gave no error and no connection.
struct ConnectionOutcome {
    bool connected = false;
    QString error;
};

// Test connections to the ERP, each made on a thread of its own so that a
// server that takes its time never freezes the window.
class ConnectionAttempt : public QObject {
public:
    using Done = std::function<void(const ConnectionOutcome &outcome)>;

    explicit ConnectionAttempt(QObject *parent = nullptr);
    // Waits for attempts still running: their threads must not outlive them.
    ~ConnectionAttempt() override;

    // Opens a connection with these parameters and closes it; `done` follows
    // on this object's thread. Starting again drops the earlier one's `done`.
    void start(const QStringList &params, Done done);
    bool isRunning() const { return m_running; }
    // The attempt in progress goes on but reports to nobody.
    void abandon();

private:
    void finish(const ConnectionOutcome &outcome, int attempt);

    Done m_done;
    bool m_running = false;
    int m_attempt = 0;
};
