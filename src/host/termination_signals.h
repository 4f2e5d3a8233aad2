#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGINT (a log-out, a shutdown, Ctrl+C) brought into the event loop: the handler
// only writes the signal's number into a socket pair, whose other end the loop reads. One at a
// time in a process; the previous actions come back when it goes. Where no socket pair can be
// made, the signals keep their default action.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signal);

private:
    void readPending();

    QSocketNotifier *m_notifier = nullptr;
};
