#pragma once

#include <QObject>

class QSocketNotifier;

namespace hl {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal delivered on the main thread, so that a
// `kill`, Ctrl+C or a closed terminal ends the program through its own shutdown, which saves
// what was typed, instead of killing it on the spot. The signal handler only writes the
// signal's number into a socket pair (the one thing safe to do there); the event loop reads
// it. One object per process; the default handling comes back when it is destroyed.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

signals:
    void received(int signalNumber);

private:
    void readPending();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace hl
