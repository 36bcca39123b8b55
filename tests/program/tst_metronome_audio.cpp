// The real program's metronome recorded from PulseAudio: the accent and the plain click in
// their order, a beat every 60 / tempo seconds.

#include "Harness.h"
#include "Program.h"

#include <QtTest>
#include <cmath>
#include <csignal>

namespace {
struct Onset {
    double ms;
    double hertz; // the click's pitch, from its zero crossings
};

// Onsets of clicks in interleaved stereo s16le: a rise above the threshold after at least
// 50 ms of quiet.
QList<Onset> Onsets(const QByteArray& s16le) {
    const auto* samples = reinterpret_cast<const qint16*>(s16le.constData());
    const qint64 frames = s16le.size() / 4;
    const int rate = harness::Recorder::SampleRate;
    const double threshold = 0.02 * 32768;
    QList<Onset> onsets;
    qint64 quietSince = -rate;
    for (qint64 f = 0; f < frames; ++f) {
        const int v = samples[2 * f];
        if (std::abs(v) < threshold) continue;
        if (f - quietSince > rate / 20) {
            int crossings = 0;
            const qint64 window = std::min<qint64>(frames - f, rate / 100); // 10 ms
            for (qint64 g = f + 1; g < f + window; ++g)
                if ((samples[2 * g - 2] < 0) != (samples[2 * g] < 0)) ++crossings;
            onsets.append({1000.0 * f / rate, crossings / 2.0 / (double(window) / rate)});
        }
        quietSince = f;
    }
    return onsets;
}
} // namespace

class TestMetronomeAudio : public QObject {
    Q_OBJECT
private slots:
    void accentThenThreeBeatsAQuarterSecondApart() {
        HARNESS_REQUIRE("MELOTRIX_TEST_SINK");
        harness::Program program;
        program.writeSettings("[Melotrix]\nLeft=100\nTop=100\nTempo=240\nTime=4\n");
        QVERIFY2(program.start(), qPrintable(program.error()));
        QTest::qWait(400);
        // Button 16, the metronome, at (433, 57) 14 x 11 on the skin.
        const QPoint at = program.windowPosition() + QPoint(440, 62);
        harness::Program::xdotool(
            {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        harness::Recorder recorder; // the sink's monitor: the clicks need not be the first stream
        QVERIFY2(recorder.start(), qPrintable(recorder.error()));
        recorder.recordFor(2200);
        recorder.stop();
        QVERIFY(program.stop(SIGTERM));

        const QList<Onset> onsets = Onsets(recorder.samples());
        QStringList heard;
        for (const Onset& o : onsets)
            heard << QString("%1ms/%2Hz").arg(o.ms, 0, 'f', 1).arg(o.hertz, 0, 'f', 0);
        qInfo("clicks: %s (recorded %lld frames)", qPrintable(heard.join(' ')),
              qlonglong(recorder.samples().size() / 4));
        QVERIFY2(onsets.size() >= 6, qPrintable(QString("%1 clicks heard").arg(onsets.size())));
        // The accent is the higher click; find the first one and read a whole bar from it.
        double low = 1e9, high = 0;
        for (const Onset& o : onsets)
            low = std::min(low, o.hertz), high = std::max(high, o.hertz);
        QVERIFY2(high > low * 1.2, qPrintable(QString("pitches %1 and %2").arg(low).arg(high)));
        const double split = (low + high) / 2;
        int first = 0;
        while (first < onsets.size() && onsets[first].hertz < split)
            ++first;
        QVERIFY2(first + 4 < onsets.size(), "no whole bar after the first accent");
        QString pattern;
        for (int i = first; i <= first + 4; ++i)
            pattern += onsets[i].hertz > split ? 'A' : 'b';
        QCOMPARE(pattern, QString("Abbb"
                                  "A"));
        for (int i = first + 1; i <= first + 4; ++i) {
            const double gap = onsets[i].ms - onsets[i - 1].ms;
            QVERIFY2(std::abs(gap - 250.0) < 5.0,
                     qPrintable(QString("beat %1 after %2 ms").arg(i).arg(gap)));
        }
    }
};

QTEST_GUILESS_MAIN(TestMetronomeAudio)
#include "tst_metronome_audio.moc"
