/*
 * Simulates media playback without real devices and produces the small files that tests open. Each
 * device logs its calls into the MediaFake that created it and reads its scripted failures and
 * lengths from there, so that object must outlive its devices. While a device plays, its position
 * moves only when advance is called on the fake, which passes the step on to the live devices. The
 * file writers share one outcome: the path on success, or an empty string and a recorded test
 * failure, which the calling test must check for itself.
 */
#include "MediaDoubles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <algorithm>

namespace doubles {

std::unique_ptr<platform::MediaDevice> MediaFake::create(const QString& type) {
    calls.append("create " + type);
    return std::make_unique<FakeMediaDevice>(*this);
}

void MediaFake::advance(double units) {
    for (FakeMediaDevice* device : std::as_const(live))
        device->advance(units);
}

bool FakeMediaDevice::open(const QString& file) {
    fake_.calls.append("open " + file);
    // A scripted failure returns before anything but error_ is touched, so a medium opened earlier
    // stays open and keeps its position.
    if (fake_.failing.contains(file)) {
        error_ = fake_.failing.value(file);
        return false;
    }
    open_ = true;
    length_ = fake_.lengths.value(file, fake_.defaultLength);
    position_ = 0;
    state_ = "stopped";
    return true;
}

void FakeMediaDevice::play() {
    fake_.calls.append("play");
    if (open_ && position_ < length_) state_ = "playing";
}

void FakeMediaDevice::pause() {
    fake_.calls.append("pause");
    if (open_ && state_ == "playing") state_ = "paused";
}

void FakeMediaDevice::stop() {
    fake_.calls.append("stop");
    if (open_) state_ = "stopped";
}

bool FakeMediaDevice::seek(double position) {
    fake_.calls.append("seek " + QString::number(position));
    // Both ends are allowed, so seeking to exactly length_ succeeds; a refused seek leaves
    // position and state alone.
    if (!open_ || position < 0 || position > length_) return false;
    position_ = position;
    state_ = "stopped";
    return true;
}

QString FakeMediaDevice::mode() {
    return open_ ? state_ : QString("not ready");
}

void FakeMediaDevice::close() {
    fake_.calls.append("close");
    open_ = false;
    length_ = position_ = 0;
    state_ = "stopped";
}

void FakeMediaDevice::advance(double units) {
    if (state_ != "playing") return;
    // Clamping makes the position equal length_ exactly, so the comparison below can rely on ==:
    // at 900 of 1000, advancing by 200 gives 1000 and stops.
    position_ = std::min(position_ + units, length_);
    if (position_ == length_) state_ = "stopped";
}

namespace {

void Append16(QByteArray& b, int v) {
    b.append(char(v >> 8)).append(char(v & 0xFF));
}

void Append32(QByteArray& b, quint32 v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        b.append(char((v >> shift) & 0xFF));
}

// Writes seven bits a byte, highest group first, with the top bit set on all but the last: 200
// becomes 81 48 in hex, and 0 still takes one byte.
void AppendVarLen(QByteArray& b, quint32 v) {
    QByteArray bytes(1, char(v & 0x7F));
    while (v >>= 7)
        bytes.prepend(char(0x80 | (v & 0x7F)));
    b.append(bytes);
}

} // namespace

QByteArray MidiFileBytes(const QList<MidiNote>& notes) {
    struct Event {
        int tick;
        QByteArray bytes;
    };
    QList<Event> events{{0, QByteArray("\xFF\x51\x03\x07\xA1\x20", 6)}, // 500000 us a quarter
                        {0, QByteArray("\xC0\x00", 2)}};
    for (const MidiNote& n : notes) {
        events.append({n.start, QByteArray{"\x90"} + char(n.key) + char(100)});
        events.append({n.start + n.ticks, QByteArray{"\x80"} + char(n.key) + char(0)});
    }
    // Delta times need ascending ticks. Stability keeps the tempo and program ahead of notes at
    // tick 0, and releases a note that ends at tick 96 before a later-listed one that starts
    // there.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.tick < b.tick; });
    QByteArray track;
    int tick = 0;
    for (const Event& e : events) {
        AppendVarLen(track, e.tick - tick);
        track.append(e.bytes);
        tick = e.tick;
    }
    // A delta of zero and the end-of-track event; the explicit length is needed because the bytes
    // contain zeros.
    track.append(QByteArray("\x00\xFF\x2F\x00", 4));
    QByteArray file("MThd");
    Append32(file, 6);
    Append16(file, 0);
    Append16(file, 1);
    Append16(file, 96);
    file.append("MTrk");
    Append32(file, quint32(track.size()));
    file.append(track);
    return file;
}

QString WriteFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        QTest::qFail(qPrintable("cannot write " + path), __FILE__, __LINE__);
        return {};
    }
    return path;
}

namespace {

QString RunTool(const QString& program, const QStringList& arguments, const QString& path) {
    QProcess tool;
    tool.start(program, arguments);
    // waitForFinished is also false when the program could not start. The file is checked too,
    // since an exit code of 0 alone does not prove that it was written.
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0 || !QFile::exists(path)) {
        QTest::qFail(qPrintable(program + " failed: " + tool.errorString() + " " +
                                QString::fromLocal8Bit(tool.readAllStandardError())),
                     __FILE__, __LINE__);
        return {};
    }
    return path;
}

} // namespace

QString WriteWave(const QString& folder, const QString& name, double seconds, int hertz) {
    const QString path = QDir(folder).filePath(name);
    return RunTool("sox",
                   {"-n", "-r", "48000", "-c", "2", "-b", "16", path, "synth",
                    QString::number(seconds), "sine", QString::number(hertz), "vol", "0.5"},
                   path);
}

QString WriteAvi(const QString& folder, const QString& name, int frames) {
    const QString path = QDir(folder).filePath(name);
    // num-buffers ends the stream, so 50 frames give two seconds.
    return RunTool("gst-launch-1.0",
                   {"-q", "videotestsrc", QString("num-buffers=%1").arg(frames), "!",
                    "video/x-raw,width=160,height=120,framerate=25/1", "!", "jpegenc", "!",
                    "avimux", "!", "filesink", "location=" + path},
                   path);
}

} // namespace doubles
