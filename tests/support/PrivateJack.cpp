/*
 * Runs a jackd with the dummy driver beside the harness's server and points JACK_DEFAULT_SERVER at
 * it while the object lives.
 */
#include "PrivateJack.h"

#include <QCoreApplication>

#include <sys/types.h>

namespace harness {

// The old variable is read before server_ overwrites it, because name_ is declared first; the
// process id keeps tests running side by side apart.
PrivateJack::PrivateJack()
    : name_(qgetenv("JACK_DEFAULT_SERVER") + "-own-" +
            QByteArray::number(QCoreApplication::applicationPid())),
      server_("JACK_DEFAULT_SERVER", name_) {}

bool PrivateJack::start() {
    jackd_.start("jackd", {"--no-realtime", "--name", QString::fromUtf8(name_), "-d", "dummy", "-r",
                           "48000", "-p", "256"});
    if (!jackd_.waitForStarted()) return false;
    QProcess wait;
    wait.setStandardOutputFile(QProcess::nullDevice());
    wait.setStandardErrorFile(QProcess::nullDevice());
    wait.start("jack_wait", {"--server", QString::fromUtf8(name_), "--wait", "--timeout", "10"});
    return wait.waitForFinished(15000) && wait.exitCode() == 0 &&
           jackd_.state() == QProcess::Running; // and not another one of that name
}

void PrivateJack::stop() {
    if (jackd_.state() == QProcess::NotRunning) return;
    // A paused server has to be resumed first: SIGTERM stays pending on a stopped process.
    jackd_.terminate();
    jackd_.waitForFinished(15000); // it waits for clients that do not answer
}

void PrivateJack::signal(int number) {
    // Without a process processId() is 0, and kill with pid 0 would signal the test's whole
    // process group.
    if (jackd_.state() != QProcess::NotRunning) ::kill(pid_t(jackd_.processId()), number);
}

} // namespace harness
