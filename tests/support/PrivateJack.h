#pragma once
// A JACK server of a test's own, for tests that stop or freeze the server: the harness's
// must stay up for the tests running beside them.

#include <QByteArray>
#include <QProcess>

#include <csignal>

namespace harness {

// Sets an environment variable (or, without a value, unsets it) for the length of one test.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name_.constData(), value);
    }
    explicit EnvironmentOverride(const char* name)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qunsetenv(name_.constData());
    }
    ~EnvironmentOverride() {
        if (had_)
            qputenv(name_.constData(), old_);
        else
            qunsetenv(name_.constData());
    }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    QByteArray name_;
    QByteArray old_;
    bool had_;
};

// A JACK server of a test's own, under the harness's server name with a suffix, for the
// length of the test: the harness's must stay up and running for the others. The layer and
// MidiDump find it through JACK_DEFAULT_SERVER.
class PrivateJack {
public:
    PrivateJack();
    ~PrivateJack() {
        resume();
        stop();
    }

    bool start(int sampleRate = 48000);
    // Stopped with SIGTERM, never killed: a killed jackd leaves its part of JACK's shared
    // metadata database locked for every later JACK client of this user.
    void stop();
    // A server that hangs: alive, but answers nothing and runs no cycles.
    void pause() { signal(SIGSTOP); }
    void resume() { signal(SIGCONT); }

private:
    void signal(int number);
    void reclaimSlot();

    QByteArray name_;
    EnvironmentOverride server_;
    QProcess jackd_;
    bool started_ = false;
};

} // namespace harness
