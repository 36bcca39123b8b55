#include "TermSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {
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
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

TermSignals::~TermSignals() {
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
}

} // namespace platform
