/*
 * Uses a self-pipe: a non-blocking socket pair. The signal handler writes one byte per signal into
 * one end. A QSocketNotifier watches the other end, so readPending emits received from the event
 * loop. The ends are file-scope, shared by the handler and every object, so only one object may
 * exist at a time.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace hl {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read by the event loop.
int pipeEnds[2] = {-1, -1};

void onSignal(int number) {
    // write may change errno, and the interrupted code may be reading it; restoring errno keeps
    // the handler from disturbing it.
    const int saved = errno;
    // The handled signal numbers all fit in one char, so a single byte carries the number.
    const char byte = static_cast<char>(number);
    // A full pipe already holds a wake-up; nothing more can be done inside a handler.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent) {
    // Non-blocking, so a full buffer cannot stall the handler and an empty one cannot stall the
    // read loop. If the pair cannot be created, no handler is installed and notifier_ stays null.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pipeEnds) != 0)
        return;
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls that these signals interrupt resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_)
        return;
    // Default handling is restored before the ends close, so a late signal never writes to a
    // closed descriptor.
    for (const int number : kSignals)
        std::signal(number, SIG_DFL);
    delete notifier_;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationSignals::readPending() {
    char byte = 0;
    // Drains every queued byte, one received per signal. Because the socket is non-blocking, read
    // stops with -1 once the socket is empty.
    while (::read(pipeEnds[0], &byte, 1) == 1)
        emit received(byte);
}

} // namespace hl
