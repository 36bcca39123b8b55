/*
 * Runs a PulseAudio server from a start script written into a temporary folder, polls it with
 * pactl until its sink is listed, then starts a silent stream on it. The socket's path is fixed at
 * construction, so each start() serves the same address. stop() ends both processes and leaves the
 * objects ready for another start().
 */
#include "PrivatePulse.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace harness {

namespace {

QString SocketIn(const QTemporaryDir& dir) {
    return dir.filePath("run/pulse/native");
}

// Looks for the sink's name as well as a zero exit code, which alone would only show that some
// server answered.
bool Answers(const QString& socket) {
    QProcess pactl;
    pactl.setStandardErrorFile(QProcess::nullDevice());
    pactl.start("pactl", {"-s", socket, "list", "short", "sinks"});
    return pactl.waitForFinished(3000) && pactl.exitCode() == 0 &&
           pactl.readAllStandardOutput().contains(PrivatePulse::sink().toUtf8());
}

} // namespace

// Both initializers read dir_, so it must stay declared ahead of them. PULSE_SERVER is overridden
// from here on, before any server runs, until this object is destroyed.
PrivatePulse::PrivatePulse()
    : socket_(SocketIn(dir_)), server_("PULSE_SERVER", SocketIn(dir_).toUtf8()) {}

bool PrivatePulse::start() {
    const QString home = dir_.filePath("home");
    QDir().mkpath(home);
    QDir().mkpath(dir_.filePath("run/pulse"));
    QFile script(dir_.filePath("pulse.pa"));
    if (!script.open(QIODevice::WriteOnly)) return false;
    script.write(QString("load-module module-native-protocol-unix socket=%1 auth-anonymous=1\n"
                         "load-module module-null-sink sink_name=%2\n"
                         "set-default-sink %2\n")
                     .arg(socket_, sink())
                     .toUtf8());
    // Closing flushes the script to disk before pulseaudio reads it.
    script.close();
    // As the harness starts its own: no system modules, no session bus, state kept here.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These settings reach only the pulseaudio process; the test's own environment keeps its
    // values.
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", dir_.filePath("run"));
    env.insert("XDG_CONFIG_HOME", home);
    env.insert("PULSE_RUNTIME_PATH", dir_.filePath("run/pulse"));
    env.insert("PULSE_STATE_PATH", dir_.filePath("home/state"));
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    pulse_.setProcessEnvironment(env);
    pulse_.setStandardOutputFile(QProcess::nullDevice());
    pulse_.setStandardErrorFile(dir_.filePath("pulseaudio.log"));
    pulse_.start("pulseaudio",
                 {"-n", "-F", script.fileName(), "--daemonize=no", "--exit-idle-time=-1",
                  "--use-pid-file=no", "--system=no", "--disallow-exit", "--realtime=no",
                  "--high-priority=no", "--no-cpu-limit", "--log-target=stderr"});
    if (!pulse_.waitForStarted()) {
        error_ = "pulseaudio did not start";
        return false;
    }
    const QDeadlineTimer deadline(10000);
    while (!Answers(socket_)) {
        // Gives up early when the server has exited. The deadline is checked between polls, and
        // one poll may itself take 3 seconds, so the wait can run somewhat past 10.
        if (deadline.hasExpired() || pulse_.state() == QProcess::NotRunning) {
            error_ = "pulseaudio did not answer (log: " + dir_.filePath("pulseaudio.log") + ")";
            return false;
        }
        QThread::msleep(100);
    }
    keepAlive_.setStandardOutputFile(QProcess::nullDevice());
    keepAlive_.setStandardErrorFile(QProcess::nullDevice());
    // Endless zero bytes are silence in s16le, so the stream does not run out by itself.
    keepAlive_.setStandardInputFile("/dev/zero");
    keepAlive_.start("pacat", {"-s", socket_, "--playback", "--latency-msec=100", "--format=s16le",
                               "--rate=48000", "--channels=2"});
    return keepAlive_.waitForStarted();
}

void PrivatePulse::stop() {
    // The stream goes before the server it is connected to. A process that ignores the polite
    // request for 5 seconds is killed.
    for (QProcess* process : {&keepAlive_, &pulse_}) {
        if (process->state() == QProcess::NotRunning) continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(2000);
        }
    }
}

} // namespace harness
