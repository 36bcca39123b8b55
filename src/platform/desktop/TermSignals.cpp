#include "TermSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {
// Every signal that asks a program to end: a kill, Ctrl+C, a closed terminal or a logout,
// Ctrl+\. Each ends it through the same close, so none loses a recording or the settings.
constexpr int ClosingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// The handler may only write to a descriptor; this is the one process-wide slot it needs.
int signalWriteFd = -1;

void OnSignal(int) {
    const char byte = 1;
    if (signalWriteFd >= 0) [[maybe_unused]]
        auto n = ::write(signalWriteFd, &byte, 1);
}
} // namespace

TermSignals::TermSignals(QObject* parent) : QObject(parent) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
    signalWriteFd = fds[0];
    notifier_ = new QSocketNotifier(fds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this, fd = fds[1]] {
        char byte;
        [[maybe_unused]] auto n = ::read(fd, &byte, 1);
        emit terminate();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : ClosingSignals) {
        struct sigaction before {};
        // A signal the starter ignores (nohup's SIGHUP) stays ignored.
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
        handled_ |= 1u << signal;
    }
}

TermSignals::~TermSignals() {
    for (int signal : ClosingSignals)
        if (handled_ & (1u << signal)) ::signal(signal, SIG_DFL);
}

} // namespace platform
