#pragma once
// Helpers for tests that talk to the real services of tests/harness/services.sh: Xvfb,
// PulseAudio with the null sink "melotrix_test", and JACK with the dummy driver.
//
//     tests/harness/services.sh start /tmp/melotrix-services
//     . /tmp/melotrix-services/env.sh && ctest ...
//     tests/harness/services.sh stop /tmp/melotrix-services
//
// A test that needs a service and does not find it fails with the reason (never skips).

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <source_location>

namespace harness {

// The value of a variable that env.sh exports (DISPLAY, XDG_RUNTIME_DIR, PULSE_SERVER,
// JACK_DEFAULT_SERVER, MELOTRIX_TEST_SINK). When it is not set, fails the running test with
// the reason and returns an empty string, so the caller returns at once:
//     const QString sink = harness::requireService("MELOTRIX_TEST_SINK");
//     if (sink.isEmpty()) return;
QString requireService(const char* envVar,
                       std::source_location where = std::source_location::current());

// The same as a statement, for a test function that only needs the service to be there.
#define HARNESS_REQUIRE(envVar)                                                                    \
    do {                                                                                           \
        if (::harness::requireService(envVar).isEmpty()) return;                                   \
    } while (false)

// jack_lsp's lines on the current server (JACK_DEFAULT_SERVER); with "-c" each port is
// followed by its connections, indented. Empty when jack_lsp does not answer in 5 s.
QStringList jackLsp(const QStringList& arguments = {});
// The ports `port` is connected to on the current server.
QStringList jackConnections(const QString& port);

// A real MIDI peer: jack_midi_dump with an input port of its own on the harness's JACK
// server. Connect a program to portName() (e.g. run it with --midi-mapper clientName()) and
// read back what arrived, one QByteArray of wire bytes per message ("\x90\x3c\x40").
class MidiDump {
public:
    // clientName: empty gives a name of its own ("midi-dump-<pid>-<n>"), so tests that run at
    // the same time do not meet on one port. (Names starting "Melotrix" are the program's own
    // and are not listed as devices.)
    explicit MidiDump(QString clientName = {});
    ~MidiDump(); // stops jack_midi_dump
    MidiDump(const MidiDump&) = delete;
    MidiDump& operator=(const MidiDump&) = delete;

    // Starts jack_midi_dump and waits (at most timeoutMs) until its port is registered.
    // False with error() set when it does not come up. The default outlasts the test server's
    // client timeout (5 s), which the server may spend on a client just killed before it
    // takes the next one in.
    bool start(int timeoutMs = 12000);
    void stop();

    QString clientName() const { return clientName_; }
    QString portName() const { return clientName_ + QStringLiteral(":input"); }

    // Waits until at least count messages arrived since the start or the last clear(), or
    // timeoutMs passed; returns all of them, in order.
    QList<QByteArray> waitForMessages(int count, int timeoutMs = 3000);
    // The messages that arrived so far, without waiting for more.
    QList<QByteArray> messages();
    // The JACK frame each of those messages arrived at, counted from the dump's start.
    QList<qint64> frames() const { return frames_; }
    void clear();

    QString error() const { return error_; }

private:
    void readLines();

    QString clientName_;
    std::unique_ptr<QProcess> process_;
    QByteArray pending_;
    QList<QByteArray> messages_;
    QList<qint64> frames_;
    QString error_;
};

// Messages as hex text, one "90 3c 40" per message: what the tests compare and print.
QStringList HexMessages(const QList<QByteArray>& messages);

// The level of a recording; 1.0 is full scale.
struct Level {
    double peak = 0;
    double rms = 0;
    qint64 frames = 0;
};

// Records with parec, 16-bit stereo at 48 kHz: the monitor of the harness's null sink (all
// that plays there), or one process's own playback stream only, which keeps out the sound
// of tests running at the same time. Start it before the sound begins: the recording holds
// only what plays while it runs.
class Recorder {
public:
    // source: a PulseAudio source; empty means "$MELOTRIX_TEST_SINK.monitor".
    explicit Recorder(QString source = {});
    // The first playback stream of that process (e.g. QProcess::processId() of the program
    // under test, or QCoreApplication::applicationPid()); start() waits for it to appear.
    explicit Recorder(qint64 processId);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Starts parec and waits (at most timeoutMs) until the first audio arrives, so the
    // stream is live. False with error() set when it does not.
    bool start(int timeoutMs = 5000);
    // Keeps reading for ms milliseconds. A test that waits without an event loop (no
    // QTest::qWait) waits with this, or parec stalls once its pipe is full.
    void recordFor(int ms);
    // Stops recording and measures all that was recorded since start().
    Level stop();
    // The last recording: interleaved signed 16-bit little-endian stereo samples.
    QByteArray samples() const { return samples_; }

    QString error() const { return error_; }

    // The level of interleaved s16le samples.
    static Level measure(const QByteArray& s16le);
    // The pitch of the loud part of interleaved s16le samples (left channel), from its rising
    // zero crossings; 0 when nothing is loud.
    static double frequency(const QByteArray& s16le);
    static constexpr int SampleRate = 48000;
    static constexpr int Channels = 2;

private:
    QString source_;
    qint64 processId_ = 0;
    std::unique_ptr<QProcess> process_;
    QByteArray samples_;
    QString error_;
};

} // namespace harness
