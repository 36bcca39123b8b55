// The real program under Xvfb with --cd-device on an image the test writes: the disc starts
// by itself and is heard at the audio server; a cut-off image leaves the program running.

#include "CdImage.h"
#include "Harness.h"
#include "Program.h"

#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {
// The frequency of the loud part of a recording (left channel, 48 kHz).
double Frequency(const QByteArray& s16le) {
    const auto* s = reinterpret_cast<const std::int16_t*>(s16le.constData());
    const qint64 frames = s16le.size() / 4;
    qint64 first = -1, last = -1, crossings = 0;
    for (qint64 i = 0; i < frames; ++i)
        if (std::abs(s[2 * i]) > 3000) (first < 0 ? first : last) = i;
    for (qint64 i = std::max<qint64>(first, 1); i <= last; ++i)
        if (s[2 * (i - 1)] < 0 && s[2 * i] >= 0) ++crossings;
    return last > first ? crossings * 48000.0 / double(last - first) : 0;
}
} // namespace

class TestCdProgram : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void aDiscStartsByItselfAndIsHeard() {
        HARNESS_REQUIRE("MELOTRIX_TEST_SINK");
        const QString cue = cdimage::WriteCue(dir.path(), "tones", cdimage::ToneDisc());
        harness::Recorder recorder; // the sink's monitor: the synth only adds silence
        QVERIFY2(recorder.start(), qPrintable(recorder.error()));
        harness::Program program;
        QVERIFY2(program.start({"--cd-device", cue}), qPrintable(program.error()));
        recorder.recordFor(2500);
        const harness::Level level = recorder.stop();
        QVERIFY2(level.peak > 0.3, qPrintable(QString("peak %1").arg(level.peak)));
        const double hz = Frequency(recorder.samples());
        QVERIFY2(std::abs(hz - cdimage::ToneOf(1)) < 10, qPrintable(QString("%1 Hz").arg(hz)));
        QVERIFY(program.stop(SIGTERM));
    }

    void aCutOffImageLeavesTheProgramRunning() {
        cdimage::WriteCue(dir.path(), "cut", cdimage::ToneDisc());
        cdimage::Truncate(dir.path(), "cut", cdimage::Msf(0, 5, 0));
        harness::Program program;
        QVERIFY2(program.start({"--cd-device", dir.filePath("cut.cue")}),
                 qPrintable(program.error()));
        QTest::qWait(1500); // a few polls
        QCOMPARE(program.process().state(), QProcess::Running);
        QVERIFY(program.stop(SIGTERM));
        QCOMPARE(program.process().exitCode(), 0);
    }
};

QTEST_MAIN(TestCdProgram)
#include "tst_cdprogram.moc"
