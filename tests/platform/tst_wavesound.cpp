// In-memory sound playback: WAVE files read back, and clicks heard through the harness's
// PulseAudio null sink (recorded from this process's own stream, so sound that other tests
// play at the same time stays out), on time however late each call comes; with no audio
// server the output stays silent and nothing hangs.

#include "Harness.h"

#include "app/Metronome.h"
#include "platform/audio/WaveSound.h"
#include "platform/midi/MidiOutput.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cmath>

using namespace platform;

namespace {

QByteArray Le16(int v) {
    QByteArray b(2, '\0');
    b[0] = char(v & 0xFF);
    b[1] = char((v >> 8) & 0xFF);
    return b;
}

QByteArray Le32(quint32 v) {
    return Le16(int(v & 0xFFFF)) + Le16(int(v >> 16));
}

QByteArray Chunk(const char* id, const QByteArray& body) {
    QByteArray c = QByteArray(id, 4) + Le32(quint32(body.size())) + body;
    if (body.size() % 2) c += '\0';
    return c;
}

QByteArray Fmt(int tag, int channels, int rate, int bits) {
    const int block = channels * bits / 8;
    return Le16(tag) + Le16(channels) + Le32(quint32(rate)) + Le32(quint32(rate * block)) +
           Le16(block) + Le16(bits);
}

QByteArray Riff(const QByteArray& chunks) {
    return "RIFF" + Le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

// The first frames of each sound in a recording (48 kHz stereo s16le). The clicks are
// high (above 1 kHz) and about as loud as a note of the synth: their second difference
// stands out from a note's by some 40 dB. A sound starts where that rises above a tenth of
// its largest value after at least 100 ms below it.
QList<double> OnsetsMs(const QByteArray& s16le) {
    const auto* d = reinterpret_cast<const unsigned char*>(s16le.constData());
    const qint64 frames = s16le.size() / 4;
    constexpr qint64 Quiet = harness::Recorder::SampleRate / 10;
    auto left = [d](qint64 f) { return int(std::int16_t(d[4 * f] | d[4 * f + 1] << 8)); };
    auto edge = [&](qint64 f) { return std::abs(left(f) - 2 * left(f - 1) + left(f - 2)); };
    int largest = 0;
    for (qint64 f = 2; f < frames; ++f)
        largest = std::max(largest, edge(f));
    QList<double> onsets;
    qint64 lastLoud = -Quiet;
    for (qint64 f = 2; f < frames; ++f) {
        if (largest == 0 || edge(f) < largest / 10) continue;
        if (f - lastLoud >= Quiet) onsets << f * 1000.0 / harness::Recorder::SampleRate;
        lastLoud = f;
    }
    return onsets;
}

} // namespace

class TestWaveSound : public QObject {
    Q_OBJECT

private slots:
    // ---- WAVE files ----

    void parseWave_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("frames");
        const QByteArray three(3, char(0x80));
        QTest::newRow("8-bit mono, odd length padded")
            << Riff(Chunk("fmt ", Fmt(1, 1, 22050, 8)) + Chunk("data", three)) << true << 22050 << 1
            << 8 << 3;
        QTest::newRow("16-bit stereo after a LIST chunk")
            << Riff(Chunk("fmt ", Fmt(1, 2, 44100, 16)) + Chunk("LIST", "INFOabc") +
                    Chunk("data", QByteArray(16, '\0')))
            << true << 44100 << 2 << 16 << 4;
        QByteArray extensible = Fmt(0xFFFE, 1, 48000, 16) + Le16(22) + Le16(16) + Le32(4) +
                                Le16(1) + QByteArray(14, '\0');
        QTest::newRow("extensible PCM")
            << Riff(Chunk("fmt ", extensible) + Chunk("data", QByteArray(10, '\0'))) << true
            << 48000 << 1 << 16 << 5;
        QTest::newRow("a cut-off data chunk plays what it holds")
            << Riff(Chunk("fmt ", Fmt(1, 1, 22050, 16)) + "data" + Le32(1000) + QByteArray(7, '\0'))
            << true << 22050 << 1 << 16 << 3;
        QTest::newRow("floating point")
            << Riff(Chunk("fmt ", Fmt(3, 1, 22050, 32)) + Chunk("data", QByteArray(8, '\0')))
            << false << 0 << 0 << 0 << 0;
        QTest::newRow("24-bit") << Riff(Chunk("fmt ", Fmt(1, 1, 22050, 24)) +
                                        Chunk("data", QByteArray(6, '\0')))
                                << false << 0 << 0 << 0 << 0;
        QTest::newRow("no data chunk")
            << Riff(Chunk("fmt ", Fmt(1, 1, 22050, 8))) << false << 0 << 0 << 0 << 0;
        QTest::newRow("not RIFF") << QByteArray("RIFX\0\0\0\0WAVE", 12) << false << 0 << 0 << 0
                                  << 0;
        QTest::newRow("empty") << QByteArray() << false << 0 << 0 << 0 << 0;
    }
    void parseWave() {
        QFETCH(QByteArray, file);
        QFETCH(bool, valid);
        const std::optional<WavePcm> wave = ParseWave(file);
        QCOMPARE(wave.has_value(), valid);
        if (!valid) return;
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(int, bits);
        QFETCH(int, frames);
        QCOMPARE(wave->sampleRate, rate);
        QCOMPARE(wave->channels, channels);
        QCOMPARE(wave->bitsPerSample, bits);
        QCOMPARE(wave->frames(), frames);
    }

    void monoSamples() {
        WavePcm eight{22050, 1, 8, QByteArray("\x00\x80\xff\x40", 4)};
        const std::vector<float> same = MonoSamples(eight, 22050);
        QCOMPARE(same, (std::vector<float>{-1.0f, 0.0f, 127 / 128.0f, -0.5f}));

        // Twice the rate: every other sample is halfway between its neighbours.
        const std::vector<float> doubled = MonoSamples(eight, 44100);
        QCOMPARE(doubled.size(), std::size_t(8));
        QCOMPARE(doubled[0], -1.0f);
        QCOMPARE(doubled[1], -0.5f);
        QCOMPARE(doubled[2], 0.0f);

        // Stereo mixes down.
        WavePcm stereo{44100, 2, 16, Le16(16384) + Le16(-16384 & 0xFFFF) + Le16(8192) + Le16(8192)};
        QCOMPARE(MonoSamples(stereo, 44100), (std::vector<float>{0.0f, 0.25f}));
    }

    // ---- the real output ----

    void clickIsHeard() {
        HARNESS_REQUIRE("MELOTRIX_TEST_SINK");
        AudioSinkWaveSound sound;
        sound.prepare();
        QTRY_VERIFY2_WITH_TIMEOUT(sound.streaming(), "the audio sink did not open", 5000);
        QVERIFY(sound.available());
        harness::Recorder recorder(QCoreApplication::applicationPid());
        QVERIFY2(recorder.start(), qPrintable(recorder.error()));

        recorder.recordFor(300); // an open output with nothing to play is silent
        const qint64 before = recorder.stop().frames;
        QVERIFY(before > 0);
        QCOMPARE(harness::Recorder::measure(recorder.samples()).peak, 0.0);

        QVERIFY2(recorder.start(), qPrintable(recorder.error()));
        QVERIFY(sound.play(Metronome::loadResData(Metronome::ResourceAccent)));
        recorder.recordFor(800);
        const harness::Level level = recorder.stop();
        QVERIFY2(level.peak > 0.04, qPrintable(QString("peak %1").arg(level.peak))); // -28 dBFS
        QCOMPARE(OnsetsMs(recorder.samples()).size(), 1);
    }

    // Clicks meant for moments 250 ms apart are heard 250 ms apart to the sample, though
    // each call comes later than the one before (as a busy user-interface thread would
    // make them), and the accent and beat formats mix into the one stream.
    void clicksKeepTheirSpacing() {
        HARNESS_REQUIRE("MELOTRIX_TEST_SINK");
        AudioSinkWaveSound sound;
        sound.prepare();
        QTRY_VERIFY2_WITH_TIMEOUT(sound.streaming(), "the audio sink did not open", 5000);
        harness::Recorder recorder(QCoreApplication::applicationPid());
        QVERIFY2(recorder.start(), qPrintable(recorder.error()));

        const QByteArray accent = Metronome::loadResData(Metronome::ResourceAccent);
        const QByteArray beat = Metronome::loadResData(Metronome::ResourceBeat);
        const auto first = WaveSound::Clock::now() + std::chrono::milliseconds(100);
        constexpr int Clicks = 5;
        for (int k = 0; k < Clicks; ++k) {
            const auto due = first + std::chrono::milliseconds(250 * k);
            std::this_thread::sleep_until(due + std::chrono::milliseconds(6 * k));
            QVERIFY(sound.play(k % 4 == 0 ? accent : beat, due));
            recorder.recordFor(1);
        }
        recorder.recordFor(800);
        recorder.stop();

        const QList<double> onsets = OnsetsMs(recorder.samples());
        QCOMPARE(onsets.size(), Clicks);
        for (int k = 1; k < Clicks; ++k) {
            const double gap = onsets[k] - onsets[k - 1];
            QVERIFY2(
                std::fabs(gap - 250.0) < 1.0,
                qPrintable(QString("click %1 came %2 ms after the one before").arg(k).arg(gap)));
        }
    }

    // The metronome's way: the output opens with the first click, which is due at once, and
    // every later click is due a beat later, while the built-in synthesizer plays a note on
    // the same server (its short stream makes the server change its latency). Every beat is
    // heard a beat after the one before, to the millisecond, from the first one.
    void clicksOnTheBeatFromTheFirstWithTheSynthPlaying() {
        HARNESS_REQUIRE("MELOTRIX_TEST_SINK");
        platform::MidiConfig config;
        config.audioDriver = "pulseaudio";
        const std::unique_ptr<MidiOutput> synth = CreateSystemMidiOutput(config);
        QVERIFY(synth->open(-1));
        synth->shortMsg(0x90 | 60 << 8 | 12 << 16); // a soft note, well below the clicks
        harness::Recorder recorder; // the sink's monitor: the clicks and the synth together
        QVERIFY2(recorder.start(), qPrintable(recorder.error()));

        AudioSinkWaveSound sound;
        const QByteArray accent = Metronome::loadResData(Metronome::ResourceAccent);
        const QByteArray beat = Metronome::loadResData(Metronome::ResourceBeat);
        constexpr int Clicks = 6;
        constexpr int BeatMs = 500;
        sound.prepare();
        const auto first = WaveSound::Clock::now();
        for (int k = 0; k < Clicks; ++k) {
            const auto due = first + std::chrono::milliseconds(BeatMs * k);
            std::this_thread::sleep_until(due + std::chrono::milliseconds(2));
            QVERIFY(sound.play(k % 4 == 0 ? accent : beat, due));
            recorder.recordFor(1);
        }
        recorder.recordFor(800);
        recorder.stop();
        synth->shortMsg(0x80 | 60 << 8);

        const QList<double> onsets = OnsetsMs(recorder.samples());
        QStringList heard;
        for (const double onset : onsets)
            heard << QString::number(onset, 'f', 2);
        qInfo("clicks at %s ms", qPrintable(heard.join(' ')));
        QVERIFY2(onsets.size() == Clicks, qPrintable(heard.join(' ')));
        for (int k = 1; k < Clicks; ++k) {
            const double gap = onsets[k] - onsets[k - 1];
            QVERIFY2(std::fabs(gap - BeatMs) < 1.0,
                     qPrintable(QString("click %1 came %2 ms after the one before (%3)")
                                    .arg(k)
                                    .arg(gap)
                                    .arg(heard.join(' '))));
        }
    }

    // A silent output lets its stream go and opens it again with the next sound.
    void letGoWhenIdle() {
        HARNESS_REQUIRE("MELOTRIX_TEST_SINK");
        AudioSinkWaveSound sound(200);
        sound.prepare();
        QTRY_VERIFY2_WITH_TIMEOUT(sound.streaming(), "the audio sink did not open", 5000);
        QTRY_VERIFY2_WITH_TIMEOUT(!sound.streaming(), "the idle sink was kept", 5000);
        QVERIFY(sound.play(Metronome::loadResData(Metronome::ResourceBeat)));
        QTRY_VERIFY2_WITH_TIMEOUT(sound.streaming(), "the sink did not open again", 5000);
        QVERIFY(sound.available());
    }

    // No audio server at all: playing is refused, nothing is heard, nothing hangs. Runs in
    // a child process of its own, since a process keeps its first audio server.
    void silentWithoutAnAudioServer() {
        if (qEnvironmentVariableIsSet("MELOTRIX_WAVESOUND_CHILD")) {
            AudioSinkWaveSound sound;
            sound.prepare();
            const QByteArray click = Metronome::loadResData(Metronome::ResourceAccent);
            for (int i = 0; i < 3; ++i)
                QVERIFY(!sound.play(click));
            QVERIFY(!sound.available());
            QVERIFY(!sound.streaming());
            return; // the destructor must not hang either
        }
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString config = dir.filePath("client.conf");
        QFile conf(config);
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("autospawn = no\n");
        conf.close();

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("MELOTRIX_WAVESOUND_CHILD", "1");
        env.insert("PULSE_SERVER", "unix:" + dir.filePath("no-server"));
        env.insert("PULSE_CLIENTCONFIG", config);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"silentWithoutAnAudioServer"});
        QVERIFY2(child.waitForFinished(30000), "playing without an audio server hung");
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAll().constData());
    }
};

QTEST_GUILESS_MAIN(TestWaveSound)
#include "tst_wavesound.moc"
