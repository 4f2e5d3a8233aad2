#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGINT (a log-out, a shutdown, Ctrl+C) brought into the event loop: the handler
// only writes the signal's number into a socket pair, whose other end the loop reads. One at a
// time in a process; the previous actions come back when it goes.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the handlers could not be installed (the signals then end the program at once).
    bool isInstalled() const { return m_notifier != nullptr; }

signals:
    void received(int signal);

private:
    void readPending();

    QSocketNotifier *m_notifier = nullptr;
};
