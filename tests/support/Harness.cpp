/*
 * Runs command-line tools as child processes and turns their output into values a test can
 * compare: jack_lsp for ports, jack_midi_dump for MIDI, pactl and parec for sound. MidiDump and
 * Recorder each hold one process, which start() creates and stop() ends. A successful start()
 * means that the port exists or audio is flowing, so call it before the program under test sends
 * or plays. No signals are connected: output is collected when a method reads the pipe, and what
 * was collected outlives the process.
 */
#include "Harness.h"

#include <algorithm>
#include <cstdlib>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace harness {

namespace {

constexpr int PollMs = 20;

bool jackPortExists(const QString& port) {
    const QStringList lines = jackLsp();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString& line) { return line.trimmed() == port; });
}

// Marks where the bytes of a dump line end: "3c" passes, while "note" has the wrong length.
bool isHexByte(const QByteArray& token) {
    if (token.size() != 2) return false;
    return std::all_of(token.begin(), token.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// The index of the first sink input (playback stream) of a process, or -1.
int sinkInputOf(qint64 processId) {
    QProcess pactl;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C")); // untranslated headings
    pactl.setProcessEnvironment(environment);
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(3000)) {
        pactl.kill();
        pactl.waitForFinished();
        return -1;
    }
    // The closing quote belongs to the match, so process 12 is not mistaken for 123.
    const QByteArray wanted = "application.process.id = \"" + QByteArray::number(processId) + '"';
    int current = -1;
    // The heading with the index comes before the stream's properties, so the last index seen
    // belongs to the property line that matches.
    for (const QByteArray& raw : pactl.readAllStandardOutput().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("Sink Input #"))
            current = line.mid(int(qstrlen("Sink Input #"))).toInt();
        else if (line == wanted && current >= 0)
            return current;
    }
    return -1;
}

// Asks the process to end first and kills it after two seconds if it has not.
void stopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(2000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

} // namespace

QString requireService(const char* envVar, std::source_location where) {
    const QString value = qEnvironmentVariable(envVar);
    if (value.isEmpty()) {
        const QByteArray reason =
            QByteArray(envVar) +
            " is not set: the test services are not running. Start them with "
            "tests/harness/services.sh start DIR and source DIR/env.sh before the tests.";
        // qFail records the failure at the caller's line but cannot leave the test function; the
        // empty return value tells the caller to do so.
        QTest::qFail(reason.constData(), where.file_name(), static_cast<int>(where.line()));
    }
    return value;
}

QStringList jackLsp(const QStringList& arguments) {
    QProcess lsp;
    lsp.start(QStringLiteral("jack_lsp"), arguments);
    if (!lsp.waitForFinished(5000)) {
        lsp.kill();
        lsp.waitForFinished();
        return {};
    }
    return QString::fromUtf8(lsp.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QStringList jackConnections(const QString& port) {
    QStringList found;
    bool in = false;
    for (const QString& line : jackLsp({QStringLiteral("-c")})) {
        // An unindented line names a port and the indented ones below it are its connections, so
        // the flag holds until the next port line.
        if (!line.startsWith(' ')) {
            in = line == port;
            continue;
        }
        if (in) found << line.trimmed();
    }
    return found;
}

// jack_midi_dump -----------------------------------------------------------------------

MidiDump::MidiDump(QString clientName) : clientName_(std::move(clientName)) {
    // The process id separates test programs running side by side, the counter separates dumps
    // within one.
    static std::atomic<int> made{0};
    if (clientName_.isEmpty())
        clientName_ =
            QStringLiteral("midi-dump-%1-%2").arg(QCoreApplication::applicationPid()).arg(++made);
}

MidiDump::~MidiDump() {
    stop();
}

bool MidiDump::start(int timeoutMs) {
    // stop() still collects the old process's last output, so clear() has to come after it.
    stop();
    clear();
    error_.clear();
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    process_->start(QStringLiteral("jack_midi_dump"), {QStringLiteral("-a"), clientName_});
    if (!process_->waitForStarted(timeoutMs)) {
        error_ = QStringLiteral("jack_midi_dump did not start: ") + process_->errorString();
        return false;
    }
    QDeadlineTimer deadline(timeoutMs);
    // A running process may not have joined JACK yet, so success depends on the port being listed.
    while (!deadline.hasExpired()) {
        if (jackPortExists(portName())) return true;
        if (process_->waitForFinished(PollMs)) { // waits a little either way
            error_ = QStringLiteral("jack_midi_dump exited: ") +
                     QString::fromLocal8Bit(process_->readAllStandardError()).trimmed();
            return false;
        }
    }
    error_ = QStringLiteral("jack_midi_dump's port %1 did not appear within %2 ms")
                 .arg(portName())
                 .arg(timeoutMs);
    return false;
}

void MidiDump::stop() {
    if (!process_) return;
    stopProcess(*process_);
    // Reads after the process has ended, to catch what it wrote on its way out, and before reset()
    // discards the buffer.
    readLines();
    process_.reset();
}

// Lines look like "  45568: 90 3c 40 note on  (channel  0): pitch  60, velocity  64": the
// frame since the dump started (-a), the bytes in hex, then a description.
void MidiDump::readLines() {
    // Output comes in arbitrary pieces; an unfinished line stays in pending_ until its newline
    // arrives.
    if (process_) pending_ += process_->readAllStandardOutput();
    int end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        const QByteArray line = pending_.left(end);
        pending_.remove(0, end + 1);
        // The first colon ends the frame number; the description has further ones. From the sample
        // line, 45568 becomes the frame and 90, 3c and 40 the bytes, and "note" ends the loop.
        const int colon = line.indexOf(':');
        if (colon < 0) continue;
        QByteArray bytes;
        for (const QByteArray& token : line.mid(colon + 1).simplified().split(' ')) {
            if (!isHexByte(token)) break;
            bytes.append(static_cast<char>(token.toInt(nullptr, 16)));
        }
        if (bytes.isEmpty()) continue;
        // Both lists grow together, so an index means the same message in each.
        messages_.append(bytes);
        frames_.append(line.left(colon).trimmed().toLongLong());
    }
}

QList<QByteArray> MidiDump::waitForMessages(int count, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    readLines();
    while (messages_.size() < count && process_ && !deadline.hasExpired()) {
        // Any piece of output ends this wait, even half a line, hence the loop. The minimum of 1
        // ms covers a deadline that passes just after the check.
        process_->waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        readLines();
    }
    return messages_;
}

QList<QByteArray> MidiDump::messages() {
    if (process_) process_->waitForReadyRead(0);
    readLines();
    return messages_;
}

void MidiDump::clear() {
    // Takes in what is already in the pipe, so that older messages are dropped too and do not turn
    // up later as new ones.
    if (process_) process_->waitForReadyRead(0);
    readLines();
    messages_.clear();
    frames_.clear();
}

QStringList HexMessages(const QList<QByteArray>& messages) {
    QStringList texts;
    for (const QByteArray& m : messages)
        texts << QString::fromLatin1(m.toHex(' '));
    return texts;
}

// parec ----------------------------------------------------------------------------------

Recorder::Recorder(QString source) : source_(std::move(source)) {
    if (source_.isEmpty())
        source_ = qEnvironmentVariable("MELOTRIX_TEST_SINK") + QStringLiteral(".monitor");
}

Recorder::Recorder(qint64 processId) : processId_(processId) {}

Recorder::~Recorder() {
    if (process_) stopProcess(*process_);
}

bool Recorder::start(int timeoutMs) {
    if (process_) stopProcess(*process_);
    samples_.clear();
    error_.clear();
    // One deadline covers both the search for the stream and the wait for its first audio.
    QDeadlineTimer deadline(timeoutMs);
    QStringList from{QStringLiteral("-d"), source_};
    if (processId_ > 0) {
        int stream = sinkInputOf(processId_);
        while (stream < 0 && !deadline.hasExpired()) {
            QThread::msleep(PollMs);
            stream = sinkInputOf(processId_);
        }
        if (stream < 0) {
            error_ = QStringLiteral("process %1 has no playback stream").arg(processId_);
            return false;
        }
        from = QStringList{QStringLiteral("--monitor-stream=%1").arg(stream)};
        // From here on source_ serves as text for the error message; parec gets its stream from
        // the arguments above.
        source_ = QStringLiteral("stream %1 of process %2").arg(stream).arg(processId_);
    }
    process_ = std::make_unique<QProcess>();
    process_->start(QStringLiteral("parec"),
                    from + QStringList{QStringLiteral("--format=s16le"),
                                       QStringLiteral("--rate=%1").arg(SampleRate),
                                       QStringLiteral("--channels=%1").arg(Channels),
                                       QStringLiteral("--latency-msec=20")});
    if (!process_->waitForStarted(timeoutMs)) {
        error_ = QStringLiteral("parec did not start: ") + process_->errorString();
        return false;
    }
    // A monitor delivers silence as soon as the recording stream is connected.
    while (process_->bytesAvailable() == 0 && !deadline.hasExpired() &&
           process_->state() == QProcess::Running)
        process_->waitForReadyRead(PollMs);
    // The first audio is checked for but not read, so it stays in the process's buffer and ends up
    // in the recording.
    if (process_->bytesAvailable() == 0) {
        error_ = QStringLiteral("parec recorded nothing from %1 within %2 ms: %3")
                     .arg(source_)
                     .arg(timeoutMs)
                     .arg(QString::fromLocal8Bit(process_->readAllStandardError()).trimmed());
        stopProcess(*process_);
        return false;
    }
    return true;
}

void Recorder::recordFor(int ms) {
    QDeadlineTimer deadline(ms);
    while (process_ && !deadline.hasExpired()) {
        process_->waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        samples_ += process_->readAllStandardOutput();
    }
}

Level Recorder::stop() {
    if (!process_) return {};
    samples_ += process_->readAllStandardOutput();
    stopProcess(*process_);
    // Picks up what arrived while parec was ending. Once the process is reset, another stop()
    // returns an empty Level, but samples() keeps the recording.
    samples_ += process_->readAllStandardOutput();
    process_.reset();
    return measure(samples_);
}

double Recorder::frequency(const QByteArray& s16le) {
    const auto* s = reinterpret_cast<const std::int16_t*>(s16le.constData());
    const qint64 frames = s16le.size() / 4;
    qint64 first = -1, last = -1, crossings = 0;
    // Finds the first and last frame louder than 3000, about 9 % of full scale, which leaves out
    // silence or faint noise around the tone. A quiet gap in between still counts as length and
    // lowers the result, so the recording should hold one unbroken tone.
    for (qint64 i = 0; i < frames; ++i)
        if (std::abs(s[2 * i]) > 3000) (first < 0 ? first : last) = i;
    // Starts at 1 or later because each step looks at the frame before. With nothing loud both
    // ends are -1 and the loop does not run.
    for (qint64 i = std::max<qint64>(first, 1); i <= last; ++i)
        if (s[2 * (i - 1)] < 0 && s[2 * i] >= 0) ++crossings;
    // 300 crossings over 48000 frames give 300 Hz. A single loud frame leaves last at -1 and
    // yields 0.
    return last > first ? crossings * double(SampleRate) / double(last - first) : 0;
}

Level Recorder::measure(const QByteArray& s16le) {
    Level level;
    const qint64 count = s16le.size() / 2;
    if (count == 0) return level;
    const auto* data = reinterpret_cast<const unsigned char*>(s16le.constData());
    double sum = 0;
    int peak = 0;
    for (qint64 i = 0; i < count; ++i) {
        // Built from single bytes, so the host's byte order does not matter: 00 C0 becomes 0xC000,
        // which is -16384 and gives a peak of 0.5.
        const int value = static_cast<std::int16_t>(data[2 * i] | (data[2 * i + 1] << 8));
        peak = std::max(peak, std::abs(value));
        // Squares reach 2^30, so they are summed as doubles; an int would overflow after a few
        // loud samples.
        sum += double(value) * value;
    }
    level.peak = peak / 32768.0;
    level.rms = std::sqrt(sum / count) / 32768.0;
    level.frames = count / Channels;
    return level;
}

} // namespace harness
