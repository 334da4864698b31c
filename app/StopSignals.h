#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGINT as a Qt signal on the event loop: the handler only writes
// a byte into a socket pair, which a notifier reads on this object's thread.
// One instance per process.
class StopSignals : public QObject {
    Q_OBJECT

public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

Q_SIGNALS:
    void received();

private:
    void readPending();

    QSocketNotifier *m_notifier = nullptr;
};
