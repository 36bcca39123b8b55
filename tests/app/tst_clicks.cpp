// The metronome's two click sounds, read back from the program's resources: their WAVE
// format and length, and that each is a short click that starts and ends in silence.

#include "app/Metronome.h"
#include "platform/audio/WaveSound.h"

#include <QFile>
#include <QtTest>

#include <algorithm>
#include <cmath>

class TestClicks : public QObject {
    Q_OBJECT

private slots:
    void format_data() {
        QTest::addColumn<int>("resource");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("dataBytes");
        QTest::addColumn<int>("samples");
        QTest::newRow("1: the accent") << Metronome::ResourceAccent << 8 << 675 << 675;
        QTest::newRow("2: the beat") << Metronome::ResourceBeat << 16 << 1200 << 600;
    }
    void format() {
        QFETCH(int, resource);
        QFETCH(int, bits);
        QFETCH(int, dataBytes);
        QFETCH(int, samples);
        const QByteArray file = Metronome::loadResData(resource);
        QVERIFY2(file.startsWith("RIFF") && file.mid(8, 4) == "WAVE", "not a RIFF WAVE file");
        const std::optional<platform::WavePcm> wave = platform::ParseWave(file);
        QVERIFY2(wave.has_value(), "not a PCM WAVE");
        QCOMPARE(wave->channels, 1);
        QCOMPARE(wave->sampleRate, 22050);
        QCOMPARE(wave->bitsPerSample, bits);
        QCOMPARE(int(wave->data.size()), dataBytes);
        QCOMPARE(wave->frames(), samples);
        // The RIFF size covers the whole file, padding included.
        const auto* u = reinterpret_cast<const unsigned char*>(file.constData());
        const qsizetype riffSize = u[4] | u[5] << 8 | u[6] << 16 | qsizetype(u[7]) << 24;
        QCOMPARE(riffSize + 8, file.size());
    }

    // Loud enough to hear, silent at both ends (no click at its edges), quieter at its end
    // than at its start.
    void shape_data() { format_data(); }
    void shape() {
        QFETCH(int, resource);
        const auto wave = platform::ParseWave(Metronome::loadResData(resource));
        QVERIFY(wave.has_value());
        const std::vector<float> s = platform::MonoSamples(*wave, wave->sampleRate);
        const auto peakOf = [&](std::size_t from, std::size_t to) {
            float peak = 0;
            for (std::size_t i = from; i < to; ++i)
                peak = std::max(peak, std::fabs(s[i]));
            return peak;
        };
        const std::size_t n = s.size();
        // About -23 dBFS: heard beside a mezzo-forte note of the synth, not over it.
        QVERIFY2(peakOf(0, n) > 0.04f, "the click is too quiet");
        QVERIFY2(peakOf(0, n) < 1.0f, "the click clips");
        QVERIFY(std::fabs(s.front()) < 0.01f);
        QVERIFY(std::fabs(s.back()) < 0.01f);
        QVERIFY(peakOf(n - n / 4, n) < peakOf(0, n / 4) / 4);
    }

    // The two clicks differ in pitch, so the first beat of a bar stands out: count the
    // zero crossings in the same length of time.
    void accentIsHigher() {
        const auto crossingsOf = [](int resource) {
            const auto wave = platform::ParseWave(Metronome::loadResData(resource));
            const std::vector<float> s = platform::MonoSamples(*wave, wave->sampleRate);
            int crossings = 0;
            for (std::size_t i = 1; i < 500; ++i)
                crossings += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
            return crossings;
        };
        QVERIFY(crossingsOf(Metronome::ResourceAccent) > crossingsOf(Metronome::ResourceBeat));
    }

    // The resources are the files in resources/ as the script made them.
    void resourcesMatchTheFiles_data() {
        QTest::addColumn<int>("resource");
        QTest::addColumn<QString>("file");
        QTest::newRow("accent") << Metronome::ResourceAccent << "accent.wav";
        QTest::newRow("beat") << Metronome::ResourceBeat << "beat.wav";
    }
    void resourcesMatchTheFiles() {
        QFETCH(int, resource);
        QFETCH(QString, file);
        QFile source(QStringLiteral(MELOTRIX_SOURCE_DIR "/resources/") + file);
        QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(source.fileName()));
        QCOMPARE(Metronome::loadResData(resource), source.readAll());
    }

    void otherResourcesAreEmpty() {
        QVERIFY(Metronome::loadResData(0).isEmpty());
        QVERIFY(Metronome::loadResData(3).isEmpty());
    }
};

QTEST_MAIN(TestClicks)
#include "tst_clicks.moc"
