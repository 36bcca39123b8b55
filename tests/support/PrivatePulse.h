#pragma once
// A PulseAudio server of a test's own, for tests that stop and start the server: the
// harness's must stay up for the tests running beside them.

#include "PrivateJack.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace harness {

// A server with one null sink (sink()), listening on a socket in a folder of its own, for the
// length of the test: PULSE_SERVER names it meanwhile, so the program started by the test and
// harness::Recorder find it. stop() and start() again keep the socket, so its clients see the
// same server go and come back.
class PrivatePulse {
public:
    PrivatePulse();
    ~PrivatePulse() { stop(); }

    // Starts the server and waits until its sink plays; false with error() set when not.
    bool start();
    void stop();

    static QString sink() { return QStringLiteral("melotrix_own"); }
    QString monitor() const { return sink() + QStringLiteral(".monitor"); }
    QString error() const { return error_; }

private:
    QTemporaryDir dir_;
    QString socket_;
    EnvironmentOverride server_;
    QProcess pulse_;
    QProcess keepAlive_; // a silent stream, so the null sink runs at a short period
    QString error_;
};

} // namespace harness
