/*
 * Carries termination signals from an asynchronous handler into Qt's event loop through a
 * non-blocking socket pair. The handler writes one byte per signal, the notifier wakes
 * readPending, and that emits received in ordinary loop context, where slots may do what a signal
 * handler must not. The pair and the saved actions are process-wide, so g_pipe also marks that an
 * object is active. Setup opens the pair before it installs handlers, and teardown goes in
 * reverse.
 */
#include "termination_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <sys/socket.h>
#include <utility>
#include <unistd.h>

namespace {

// [0] written by the handler, [1] read by the loop.
int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT};
// What each signal did before; a signal that was ignored (a program started in the background by a
// shell) is left ignored.
struct sigaction g_previous[std::size(kSignals)];
bool g_installed[std::size(kSignals)] = {};

extern "C" void onTerminationSignal(int signal)
{
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // Non-blocking: with the pipe full, a notice is waiting already.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &number, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    // A second object stays inert: its m_notifier remains null, so its destructor leaves the first
    // one's handlers alone.
    if (g_pipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        if (::sigaction(kSignals[i], nullptr, &g_previous[i]) != 0 || g_previous[i].sa_handler == SIG_IGN)
            continue;
        g_installed[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    // The old actions come back before the descriptors close, so a late signal cannot write to a
    // closed or reused number.
    for (size_t i = 0; i < std::size(kSignals); ++i)
        if (std::exchange(g_installed[i], false))
            ::sigaction(kSignals[i], &g_previous[i], nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignals::readPending()
{
    unsigned char numbers[16];
    ssize_t got;
    // Drains the socket until read finds nothing more; several signals may wait behind one
    // activation.
    while ((got = ::read(g_pipe[1], numbers, sizeof numbers)) > 0)
        for (ssize_t i = 0; i < got; ++i)
            emit received(int(numbers[i]));
}
