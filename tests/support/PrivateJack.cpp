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

bool PrivateJack::start(int sampleRate) {
    jackd_.start("jackd", {"--no-realtime", "--name", QString::fromUtf8(name_), "-d", "dummy", "-r",
                           QString::number(sampleRate), "-p", "256"});
    if (!jackd_.waitForStarted()) return false;
    started_ = true;
    QProcess wait;
    wait.setStandardOutputFile(QProcess::nullDevice());
    wait.setStandardErrorFile(QProcess::nullDevice());
    wait.start("jack_wait", {"--server", QString::fromUtf8(name_), "--wait", "--timeout", "10"});
    return wait.waitForFinished(15000) && wait.exitCode() == 0 &&
           jackd_.state() == QProcess::Running; // and not another one of that name
}

void PrivateJack::stop() {
    if (!started_) return;
    started_ = false;
    if (jackd_.state() != QProcess::NotRunning) {
        jackd_.terminate();
        jackd_.waitForFinished(15000); // it waits for clients that do not answer
    }
    if (jackd_.state() == QProcess::NotRunning &&
        (jackd_.exitStatus() != QProcess::NormalExit || jackd_.exitCode() != 0))
        reclaimSlot();
}

// A jackd that ended without its clean exit (one resumed after SIGSTOP ends so by itself)
// keeps its row of JACK's machine-wide table of 8 servers: a server of the same name takes
// the row over, and its clean exit frees it.
void PrivateJack::reclaimSlot() {
    QProcess again;
    again.setStandardOutputFile(QProcess::nullDevice());
    again.setStandardErrorFile(QProcess::nullDevice());
    again.start("jackd", {"--no-realtime", "--name", QString::fromUtf8(name_), "-d", "dummy"});
    if (!again.waitForStarted()) return;
    QProcess wait;
    wait.start("jack_wait", {"--server", QString::fromUtf8(name_), "--wait", "--timeout", "5"});
    wait.waitForFinished(8000);
    again.terminate();
    again.waitForFinished(15000);
}

void PrivateJack::signal(int number) {
    // Without a process processId() is 0, and kill with pid 0 would signal the test's whole
    // process group.
    if (jackd_.state() != QProcess::NotRunning) ::kill(pid_t(jackd_.processId()), number);
}

} // namespace harness
