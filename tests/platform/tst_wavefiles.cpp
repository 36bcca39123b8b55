// Wave files in every form other players play, written by the test with libsndfile (and
// damaged by hand where streaming writers leave their headers): each opened by the real wave
// device, measured, and heard at the harness's null sink in its own tone.

#include "Harness.h"
#include "platform/media/MediaDevice.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sndfile.h>

#include <cmath>
#include <vector>

namespace {

// How a row's file is made: libsndfile's format, then a change to its bytes.
struct Form {
    // libsndfile's container, sample coding and byte order, or-ed together. The rows fill this
    // struct by position, so the order of the fields matters.
    int format;
    int rate = 44100;
    int channels = 2;
    double seconds = 1.0;
};

// Writes the same half-amplitude sine to every channel, then returns the finished file's bytes so
// that a row can alter them. The result is empty when libsndfile or the read back cannot open the
// file.
QByteArray Write(const QString& path, const Form& form, double hz) {
    SF_INFO info{};
    info.format = form.format;
    info.samplerate = form.rate;
    info.channels = form.channels;
    SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
    if (!file) return {};
    // Rounded, since a length such as 8001 / 8000.0 seconds may come out a hair below 8001 frames,
    // and truncation would lose one.
    const auto frames = qint64(std::llround(form.seconds * form.rate));
    std::vector<float> samples(std::size_t(frames * form.channels));
    for (qint64 i = 0; i < frames; ++i)
        for (int c = 0; c < form.channels; ++c)
            samples[std::size_t(i * form.channels + c)] =
                0.5f * float(std::sin(2 * M_PI * hz * double(i) / form.rate));
    sf_writef_float(file, samples.data(), frames);
    // Closing completes the header and flushes the samples, so it has to come before the file is
    // read back.
    sf_close(file);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Overwrites four bytes in place, lowest byte first unless bigEndian is set: 0x7FFFF024 becomes 24
// F0 FF 7F. The bytes at that offset must already exist.
void Put32(QByteArray& bytes, qsizetype at, quint32 value, bool bigEndian = false) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (8 * (bigEndian ? 3 - i : i)));
}

// Offset of the data chunk's id, searched from behind the 12 bytes of RIFF id, size and WAVE. The
// chunk's size field is 4 bytes further on and its samples 8. Gives -1 when there is no such id.
qsizetype DataChunk(const QByteArray& bytes) {
    return bytes.indexOf("data", 12);
}

constexpr int Pcm16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int U8 = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;

} // namespace

class TestWaveFiles : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Shared by all rows; each row creates its own device from it, which is gone before this
    // member is.
    std::unique_ptr<platform::MediaDevices> devices_ = platform::CreateSystemMediaDevices({});

private slots:
    void initTestCase() { HARNESS_REQUIRE("MELOTRIX_TEST_SINK"); }

    // Qt Test runs this once ahead of the rows, so every file exists before the first one is
    // played.
    void playsWhatIsThere_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<double>("length");    // ms
        QTest::addColumn<double>("tolerance"); // ms: ADPCM fills its last block
        QTest::addColumn<double>("hz");
        int row = 0;
        // Writes one file, lets change damage its bytes, and adds the row. Each row gets its own
        // tone, 40 Hz above the last: the first is 300 Hz in 1.wav, because row is raised between
        // the two uses. A tolerance of 0 demands the exact length.
        auto add = [&](const char* name, const Form& form, auto change, double length,
                       double tolerance = 0) {
            const double hz = 300 + 40 * row++;
            const QString path = dir_.filePath(QString("%1.wav").arg(row));
            QByteArray bytes = Write(path, form, hz);
            change(bytes);
            QFile f(path);
            if (f.open(QIODevice::WriteOnly)) f.write(bytes);
            QTest::newRow(name) << path << length << tolerance << hz;
        };
        auto asWritten = [](QByteArray&) {};
        add("PCM 16 bits", {Pcm16}, asWritten, 1000);
        add("PCM 8 bits", {U8, 22050, 1}, asWritten, 1000);
        add("PCM 24 bits", {SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000}, asWritten, 1000);
        add("PCM 32 bits", {SF_FORMAT_WAV | SF_FORMAT_PCM_32, 48000}, asWritten, 1000);
        add("float", {SF_FORMAT_WAV | SF_FORMAT_FLOAT}, asWritten, 1000);
        add("mu-law", {SF_FORMAT_WAV | SF_FORMAT_ULAW, 8000, 1}, asWritten, 1000);
        add("A-law", {SF_FORMAT_WAV | SF_FORMAT_ALAW, 8000, 1}, asWritten, 1000);
        add("IMA ADPCM", {SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 22050, 1}, asWritten, 1000, 60);
        add("MS ADPCM", {SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 22050, 1}, asWritten, 1000, 60);
        add("EXTENSIBLE", {SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 96000}, asWritten, 1000);
        add("RIFX", {Pcm16 | SF_ENDIAN_BIG}, asWritten, 1000);
        add("RF64", {SF_FORMAT_RF64 | SF_FORMAT_PCM_16}, asWritten, 1000);
        // GSM in a wave file is packed in blocks of 320 samples, which is 40 ms at 8 kHz, so the
        // tolerance allows one block.
        add("GSM 6.10", {SF_FORMAT_WAV | SF_FORMAT_GSM610, 8000, 1}, asWritten, 1000, 40);
        add("64-bit float", {SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 48000}, asWritten, 1000);
        // The sizes streaming writers leave, and the slips of others.
        auto riff = [](quint32 size) { return [size](QByteArray& b) { Put32(b, 4, size); }; };
        add("RIFF size 0", {Pcm16}, riff(0), 1000);
        add("RIFF size 0xFFFFFFFF", {Pcm16}, riff(0xFFFFFFFF), 1000);
        // A correct RIFF size leaves out the first 8 bytes of the file, so this one is 8 too
        // large.
        add(
            "RIFF size = file size", {Pcm16}, [](QByteArray& b) { Put32(b, 4, quint32(b.size())); },
            1000);
        // The correct value is the size minus 8; minus 7 claims one byte more than the file has.
        add(
            "RIFF size one past", {Pcm16},
            [](QByteArray& b) { Put32(b, 4, quint32(b.size() - 7)); }, 1000);
        auto data = [](quint32 size) {
            return [size](QByteArray& b) { Put32(b, DataChunk(b) + 4, size); };
        };
        add("data size 0xFFFFFFFF", {Pcm16}, data(0xFFFFFFFF), 1000);
        add("data size 0x7FFFF024", {Pcm16}, data(0x7FFFF024), 1000);
        add("data size 0", {Pcm16}, data(0), 1000);
        add(
            "both sizes 0xFFFFFFFF, RIFX", {Pcm16 | SF_ENDIAN_BIG},
            [](QByteArray& b) {
                Put32(b, 4, 0xFFFFFFFF, true);
                Put32(b, DataChunk(b) + 4, 0xFFFFFFFF, true);
            },
            1000);
        // 8001 one-byte frames: an odd data chunk, with its pad byte and without.
        const Form odd{U8, 8000, 1, 8001 / 8000.0};
        // 8001 frames at 8 kHz last 1000.125 ms, yet exactly 1000 is expected: the length is
        // wanted in whole milliseconds.
        add("odd data, padded", odd, asWritten, 1000);
        add(
            "odd data, no pad", odd, [](QByteArray& b) { b.chop(b.size() % 2); }, 1000);
        add(
            "odd mu-law, no pad, a chunk after",
            {SF_FORMAT_WAV | SF_FORMAT_ULAW, 8000, 1, 8001 / 8000.0},
            [](QByteArray& b) {
                b.chop(b.size() % 2);
                // The length is given because the literal starts with a zero byte; read as a plain
                // C string it would add nothing.
                b.append("\0LIST\x04\x00\x00\x00INFO", 13);
                Put32(b, 4, quint32(b.size() - 8));
            },
            1000);
        // The header still promises two seconds, but only the 8-byte chunk header and 44100 frames
        // of 4 bytes stay, so one second is expected.
        add(
            "cut in the middle", {Pcm16, 44100, 2, 2.0},
            [](QByteArray& b) { b.truncate(DataChunk(b) + 8 + 44100 * 4); }, 1000);
    }
    void playsWhatIsThere() {
        QFETCH(QString, path);
        QFETCH(double, length);
        QFETCH(double, tolerance);
        QFETCH(double, hz);
        std::unique_ptr<platform::MediaDevice> device = devices_->create("WaveAudio");
        QVERIFY2(device->open(path), qPrintable(device->errorText()));
        QVERIFY2(std::abs(device->length() - length) <= tolerance,
                 qPrintable(QString::number(device->length())));
        device->play();
        harness::Recorder recorder(QCoreApplication::applicationPid());
        QVERIFY2(recorder.start(), qPrintable(recorder.error()));
        // 400 ms fits well inside the one-second tone, so the recording ends before the sound
        // does.
        recorder.recordFor(400);
        const harness::Level level = recorder.stop();
        // The tone was written with a peak of 0.5, which leaves room for some loss on the way.
        QVERIFY2(level.peak > 0.2, qPrintable(QString("peak %1").arg(level.peak)));
        const double heard = harness::Recorder::frequency(recorder.samples());
        // The 10 Hz allowed are well under the 40 Hz between rows, so another row's tone would not
        // pass.
        QVERIFY2(std::abs(heard - hz) < 10, qPrintable(QString("%1 Hz").arg(heard)));
        // To the end: exactly the length.
        QVERIFY(device->seek(device->length() - 100));
        device->play();
        // Only about 100 ms are left after the seek; the wait keeps events running until the
        // device reports its stop.
        QTRY_COMPARE_WITH_TIMEOUT(device->mode(), QString("stopped"), 3000);
        // Compared with the device's own length, so it must match exactly even for the codings
        // whose length has a tolerance.
        QCOMPARE(device->position(), device->length());
    }

    // What no player plays is refused with its reason.
    void refusals_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray good = Write(dir_.filePath("good.wav"), {Pcm16}, 440);
        // Cut just before the data chunk's id, so the fmt chunk is whole but no data chunk
        // follows.
        QTest::newRow("header only") << good.left(DataChunk(good)) << "the file is truncated";
        // Joins the 12-byte RIFF header straight to the data chunk, dropping whatever stood
        // between.
        QTest::newRow("no fmt chunk")
            << good.left(12) + good.mid(DataChunk(good)) << "the file does not decode";
        // Keeps the data chunk's id and size but none of its samples.
        QTest::newRow("no frames") << good.left(DataChunk(good) + 8) << "the file holds no sound";
        // 5 / 8000 s is 0.625 ms.
        QTest::newRow("five frames at 8 kHz")
            << Write(dir_.filePath("short.wav"), {Pcm16, 8000, 1, 5 / 8000.0}, 440)
            << "the file's sound is shorter than a millisecond";
        QTest::newRow("FLAC") << Write(dir_.filePath("x.flac"), {SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                                       440)
                              << "the file is not a wave sound";
    }
    void refusals() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // Every row reuses this path, and opening it for writing empties it first. The name always
        // ends in .wav, so the FLAC row has to be refused by its content.
        const QString path = dir_.filePath("refused.wav");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Without the close, written bytes could still sit in the buffer when the device opens the
        // file.
        f.close();
        std::unique_ptr<platform::MediaDevice> device = devices_->create("WaveAudio");
        QVERIFY(!device->open(path));
        // Only the start is compared, which leaves the device free to add details after the
        // reason.
        QVERIFY2(device->errorText().startsWith(reason), qPrintable(device->errorText()));
        QCOMPARE(device->mode(), QString("not ready"));
    }
};

// The waiting checks need an event loop, which a core application provides without a display.
QTEST_GUILESS_MAIN(TestWaveFiles)
#include "tst_wavefiles.moc"
