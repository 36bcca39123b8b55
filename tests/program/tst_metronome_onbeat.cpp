// The real program's metronome heard from the moment it is switched on while a note of the
// built-in synthesizer sounds: every click a beat after the one before, the first included.

#include "Harness.h"
#include "Program.h"

#include <QtTest>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <vector>

namespace {
// A stream that runs dry on a busy machine (the synth's few milliseconds of buffer) leaves the
// mix at digital silence for a few milliseconds: its two steps are no click. While the note
// sounds, the mix is never exactly zero for this long otherwise.
constexpr int DropoutFrames = 16;
// A click this near a dropout is not where it was played: it is heard but not timed.
constexpr int DamagedWithinMs = 3;

struct Onset {
    double ms;
    bool damaged; // a dropout touched it
};

// The frames where the mix (interleaved stereo s16le) falls silent, as [first, end) runs.
QList<std::pair<qint64, qint64>> Dropouts(const qint16* samples, qint64 frames) {
    QList<std::pair<qint64, qint64>> runs;
    qint64 first = 0;
    for (qint64 f = 0; f <= frames; ++f) {
        if (f < frames && samples[2 * f] == 0 && samples[2 * f + 1] == 0) continue;
        if (f - first >= DropoutFrames) runs.append({first, f});
        first = f + 1;
    }
    return runs;
}

// Where each click starts. The clicks are about as loud as the held note but far higher (above
// 1 kHz against a low note): the second difference of the signal stands out from the note by
// some 40 dB there. A click starts where it rises above a tenth of its largest value after at
// least 100 ms below that; the steps into and out of a dropout do not count.
QList<Onset> OnsetsOf(const QByteArray& s16le) {
    const auto* samples = reinterpret_cast<const qint16*>(s16le.constData());
    const qint64 frames = s16le.size() / 4;
    const int rate = harness::Recorder::SampleRate;
    const QList<std::pair<qint64, qint64>> dropouts = Dropouts(samples, frames);
    std::vector<int> edges(std::size_t(std::max<qint64>(frames, 0)), 0);
    for (qint64 f = 2; f < frames; ++f)
        edges[std::size_t(f)] =
            std::abs(int(samples[2 * f]) - 2 * int(samples[2 * f - 2]) + int(samples[2 * f - 4]));
    for (const auto& [first, end] : dropouts)
        for (qint64 f = first; f < std::min(end + 2, frames); ++f)
            edges[std::size_t(f)] = 0;
    const int largest = edges.empty() ? 0 : *std::max_element(edges.begin(), edges.end());
    const qint64 near = qint64(rate) * DamagedWithinMs / 1000;
    QList<Onset> onsets;
    qint64 lastLoud = 0; // what sounds as the recording begins is no click
    for (qint64 f = 2; f < frames; ++f) {
        if (largest == 0 || edges[std::size_t(f)] < largest / 10) continue;
        if (f - lastLoud >= rate / 10) {
            const bool damaged = std::any_of(dropouts.begin(), dropouts.end(), [&](auto run) {
                return run.first < f + near && run.second > f - near;
            });
            onsets.append({1000.0 * double(f) / rate, damaged});
        }
        lastLoud = f;
    }
    return onsets;
}
} // namespace

class TestMetronomeOnBeat : public QObject {
    Q_OBJECT
private slots:
    // The late click came in most fresh starts, not in all: a few starts make a miss unlikely.
    void everyBeatOnTimeFromTheFirst_data() {
        QTest::addColumn<int>("start");
        for (int i = 1; i <= 3; ++i)
            QTest::addRow("start %d", i) << i;
    }

    void everyBeatOnTimeFromTheFirst() {
        HARNESS_REQUIRE("MELOTRIX_TEST_SINK");
        harness::Program program;
        program.writeSettings("[Melotrix]\nLeft=100\nTop=100\nTempo=120\nTime=4\n");
        // The note on PulseAudio beside the clicks, so one recorder hears both.
        QVERIFY2(program.start({"--audio-driver", "pulseaudio"}), qPrintable(program.error()));
        QTest::qWait(400);
        harness::Program::xdotool({"windowfocus", "--sync", program.windowId()});
        harness::Recorder recorder; // the sink's monitor: the note and the clicks together
        QVERIFY2(recorder.start(), qPrintable(recorder.error()));
        harness::Program::xdotool({"keydown", "z"}); // a low note, held through the beats
        recorder.recordFor(300);
        // Button 16, the metronome, at (433, 57) 14 x 11 on the skin.
        const QPoint at = program.windowPosition() + QPoint(440, 62);
        harness::Program::xdotool(
            {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        recorder.recordFor(3000);
        recorder.stop();
        harness::Program::xdotool({"keyup", "z"});
        QVERIFY(program.stop(SIGTERM));

        // The note sounds before the first click (the synth's stream is open and playing).
        const QByteArray before = recorder.samples().left(4 * harness::Recorder::SampleRate / 5);
        const double notePeak = harness::Recorder::measure(before.mid(before.size() / 2)).peak;
        QVERIFY2(notePeak > 0.01 && notePeak < 0.2,
                 qPrintable(QString("note peak %1").arg(notePeak)));

        // The clicks start after the button's click, 300 ms in; the note's attack comes before.
        const QByteArray clicks =
            recorder.samples().mid(4 * harness::Recorder::SampleRate * 3 / 10);
        const QList<Onset> onsets = OnsetsOf(clicks);
        QStringList heard; // a click a dropout touched is marked with a star
        for (const Onset& onset : onsets)
            heard << QString::number(onset.ms, 'f', 2) + (onset.damaged ? "*" : "");
        qInfo("clicks at %s ms", qPrintable(heard.join(' ')));
        QVERIFY2(onsets.size() >= 5, qPrintable(heard.join(' ')));
        int timed = 0;
        for (int k = 1; k < onsets.size(); ++k) {
            if (onsets[k].damaged || onsets[k - 1].damaged) continue;
            ++timed;
            const double gap = onsets[k].ms - onsets[k - 1].ms;
            QVERIFY2(std::fabs(gap - 500.0) < 1.0,
                     qPrintable(QString("click %1 came %2 ms after the one before (%3)")
                                    .arg(k)
                                    .arg(gap)
                                    .arg(heard.join(' '))));
        }
        QVERIFY2(timed >= 3,
                 qPrintable("too few clicks untouched by dropouts: " + heard.join(' ')));
    }
};

QTEST_GUILESS_MAIN(TestMetronomeOnBeat)
#include "tst_metronome_onbeat.moc"
