// The metronome: where its beats fall, the accent of each bar, the tempo limits and the
// tempo buttons' auto-repeat. Beat times are computed on a simulated clock, never waited for.

#include "app/Metronome.h"
#include "platform/audio/WaveSound.h"

#include <QtTest>

using namespace std::chrono_literals;
using Time = BeatSchedule::Time;

namespace {

// Records each sound instead of playing it; with fail set, plays nothing as an absent
// audio output does.
class SoundRecorder : public platform::WaveSound {
public:
    bool play(const QByteArray& wave, Clock::time_point due) override {
        played.append(wave);
        dues.append(due);
        return !fail;
    }
    void prepare() override { ++prepares; }
    QList<QByteArray> played;
    QList<Clock::time_point> dues;
    int prepares = 0;
    bool fail = false;
};

struct Shown {
    QList<int> tempos, times;
    QList<std::uint32_t> beats;
};

struct Rig {
    ShellState shell;
    SoundRecorder sound;
    Shown shown;
    Metronome metronome{shell, sound,
                        Metronome::Display{
                            [this](std::int16_t t) { shown.tempos.append(t); },
                            [this](std::int16_t t) { shown.times.append(t); },
                            [this](std::uint32_t c) { shown.beats.append(c); },
                        }};
};

// "A" for each accent click, "b" for each plain one.
QString Clicks(const QList<QByteArray>& played) {
    const QByteArray accent = Metronome::loadResData(Metronome::ResourceAccent);
    const QByteArray beat = Metronome::loadResData(Metronome::ResourceBeat);
    QString text;
    for (const QByteArray& wave : played)
        text += wave == accent ? "A" : wave == beat ? "b" : "?";
    return text;
}

} // namespace

class TestMetronome : public QObject {
    Q_OBJECT

private slots:
    // ---- where the beats fall ----

    void beatSpacing_data() {
        QTest::addColumn<int>("tempo");
        QTest::addColumn<qint64>("beatNs");  // 60 / tempo seconds, exactly
        QTest::addColumn<int>("intervalMs"); // the same as a whole timer interval
        QTest::newRow("12") << 12 << qint64(5'000'000'000) << 5000;
        QTest::newRow("60") << 60 << qint64(1'000'000'000) << 1000;
        QTest::newRow("64") << 64 << qint64(937'500'000) << 938;
        QTest::newRow("120") << 120 << qint64(500'000'000) << 500;
        QTest::newRow("192") << 192 << qint64(312'500'000) << 312;
        QTest::newRow("240") << 240 << qint64(250'000'000) << 250;
    }

    // The whole beat, not the beat less the click's length: beat k is due k beats after
    // the start, exactly, even after many beats.
    void beatSpacing() {
        QFETCH(int, tempo);
        QFETCH(qint64, beatNs);
        QFETCH(int, intervalMs);
        QCOMPARE(BeatSchedule::beatLength(tempo).count(), beatNs);
        BeatTimer timer;
        timer.setTempo(tempo);
        QCOMPARE(timer.interval(), intervalMs);

        const Time start = 123'456'789ns;
        BeatSchedule schedule;
        schedule.start(start, tempo);
        for (qint64 k : {1, 2, 3, 10, 1000, 100'000})
            QCOMPARE((schedule.dueOf(k) - start).count(), k * beatNs);
    }

    // Ticks that come late (a click, other events, a busy machine) leave the beats where
    // they were: every beat is played for its own due time and the timer waits only for
    // what is left until the next one.
    void lateTicksDoNotDrift_data() { beatSpacing_data(); }
    void lateTicksDoNotDrift() {
        QFETCH(int, tempo);
        QFETCH(qint64, beatNs);
        const Time start = 5s;
        BeatSchedule schedule;
        schedule.start(start, tempo);
        Time now = start;
        const Time lateness[] = {0ms, 31ms, 27ms, 3ms, 45ms, 1ms, 30ms, 12ms};
        for (int k = 1; k <= 200; ++k) {
            // The timer was armed for the delay the schedule asked for, and came late.
            now += Time(std::int64_t(BeatSchedule::timerDelayMs(now, schedule.due())) * 1'000'000);
            now += lateness[k % 8];
            const Time played = schedule.take(now);
            QCOMPARE((played - start).count(), k * beatNs);
            QCOMPARE(schedule.next(), qint64(k + 1));
        }
    }

    // A stall longer than a beat skips the beats it missed instead of playing them at once.
    void aStallSkipsMissedBeats() {
        BeatSchedule schedule;
        schedule.start(0ns, 240); // a beat every 250 ms
        QCOMPARE(schedule.take(250ms), Time(250ms));
        QCOMPARE(schedule.take(1100ms), Time(500ms)); // 750 and 1000 went by
        QCOMPARE(schedule.due(), Time(1250ms));
        QCOMPARE(schedule.take(1250ms), Time(1250ms));
        QCOMPARE(schedule.due(), Time(1500ms));
    }

    void timerDelay_data() {
        QTest::addColumn<qint64>("nowNs");
        QTest::addColumn<qint64>("dueNs");
        QTest::addColumn<int>("ms");
        QTest::newRow("a whole beat") << qint64(0) << qint64(250'000'000) << 250;
        QTest::newRow("a part of a ms waits it out") << qint64(0) << qint64(937'500'000) << 938;
        QTest::newRow("a hair left") << qint64(1000) << qint64(1200) << 1;
        QTest::newRow("due now") << qint64(5) << qint64(5) << 0;
        QTest::newRow("overdue") << qint64(9'000'000) << qint64(5'000'000) << 0;
    }
    void timerDelay() {
        QFETCH(qint64, nowNs);
        QFETCH(qint64, dueNs);
        QFETCH(int, ms);
        QCOMPARE(BeatSchedule::timerDelayMs(Time(nowNs), Time(dueNs)), ms);
    }

    // ---- the tick ----

    void accentPattern_data() {
        QTest::addColumn<int>("time");
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QList<int>>("beatCounts");
        QTest::newRow("4 beats, two bars") << 4 << "AbbbAbbb" << QList<int>{1, 2, 3, 4, 1, 2, 3, 4};
        QTest::newRow("3 beats, two bars") << 3 << "AbbAbb" << QList<int>{1, 2, 3, 1, 2, 3};
        QTest::newRow("12 beats") << 12 << "AbbbbbbbbbbbA"
                                  << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1};
        QTest::newRow("a stored 1: every tick an accent") << 1 << "AAAA" << QList<int>{1, 1, 1, 1};
        QTest::newRow("a stored -3: every tick an accent") << -3 << "AAA" << QList<int>{1, 1, 1};
    }
    void accentPattern() {
        QFETCH(int, time);
        QFETCH(QString, clicks);
        QFETCH(QList<int>, beatCounts);
        Rig rig;
        rig.shell.Tempo = 120;
        rig.shell.Time = std::int16_t(time);
        rig.metronome.switchOnOff(); // on: the next tick is an accent
        QVERIFY(rig.shell.TempoOn);
        QVERIFY(rig.metronome.tempoTimer().isActive());
        QList<int> counts;
        for (int i = 0; i < clicks.size(); ++i) {
            rig.metronome.tmrTempo_Timer();
            counts << rig.shell.BeatCount;
        }
        rig.metronome.switchOnOff();
        QVERIFY(!rig.shell.TempoOn);
        QVERIFY(!rig.metronome.tempoTimer().isActive());

        QCOMPARE(Clicks(rig.sound.played), clicks);
        QCOMPARE(counts, beatCounts);
        // The glyph is red on every accent and takes the window background on the others.
        QCOMPARE(rig.shown.beats.size(), clicks.size());
        for (int i = 0; i < clicks.size(); ++i)
            QCOMPARE(rig.shown.beats[i],
                     clicks[i] == 'A' ? Metronome::AccentColour : Metronome::BeatColour);
    }

    // Switching on again after a few beats starts the bar over with an accent; a tick while
    // switched off plays nothing.
    void switchingOnStartsWithAnAccent() {
        Rig rig;
        rig.shell.Time = 4;
        rig.metronome.switchOnOff();
        rig.metronome.tmrTempo_Timer();
        rig.metronome.tmrTempo_Timer();
        rig.metronome.switchOnOff(); // off
        rig.metronome.tmrTempo_Timer();
        rig.metronome.switchOnOff(); // on again
        rig.metronome.tmrTempo_Timer();
        rig.metronome.tmrTempo_Timer();
        QCOMPARE(Clicks(rig.sound.played), QString("AbAb"));
        QCOMPARE(rig.sound.prepares, 2); // the output is readied at each start
    }

    // With no audio output the metronome still counts and shows its beats.
    void ticksWithoutSound() {
        Rig rig;
        rig.sound.fail = true;
        rig.shell.Time = 2;
        rig.metronome.switchOnOff();
        for (int i = 0; i < 4; ++i)
            rig.metronome.tmrTempo_Timer();
        QCOMPARE(rig.shell.BeatCount, std::int16_t(2));
        QCOMPARE(rig.shown.beats,
                 (QList<std::uint32_t>{Metronome::AccentColour, Metronome::BeatColour,
                                       Metronome::AccentColour, Metronome::BeatColour}));
    }

    // The beats per bar button: 2 to 12 and round again, each press restarting the bar.
    void stepTime_data() {
        QTest::addColumn<int>("time");
        QTest::addColumn<int>("next");
        QTest::newRow("4 → 5") << 4 << 5;
        QTest::newRow("11 → 12") << 11 << 12;
        QTest::newRow("12 → 2") << 12 << 2;
        QTest::newRow("a stored 13 → 2") << 13 << 2;
        QTest::newRow("a stored -1 → 0") << -1 << 0;
    }
    void stepTime() {
        QFETCH(int, time);
        QFETCH(int, next);
        Rig rig;
        rig.shell.Time = std::int16_t(time);
        rig.shell.BeatCount = 1;
        rig.metronome.stepTime();
        QCOMPARE(int(rig.shell.Time), next);
        QCOMPARE(int(rig.shell.BeatCount), next);
        QCOMPARE(rig.shown.times, QList<int>{next});
        QVERIFY(!rig.metronome.tempoTimer().isActive()); // it was off and stays off
    }

    // ---- tempo ----

    void tempoChange_data() {
        QTest::addColumn<int>("tempo");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("intervalMs");
        QTest::newRow("up") << 120 << 14 << 121 << 496;
        QTest::newRow("down") << 120 << 15 << 119 << 504;
        QTest::newRow("up at 240 stays") << 240 << 14 << 240 << 250;
        QTest::newRow("down at 12 stays") << 12 << 15 << 12 << 5000;
        QTest::newRow("up from 239") << 239 << 14 << 240 << 250;
        QTest::newRow("down from 13") << 13 << 15 << 12 << 5000;
        QTest::newRow("other code: 5 → 12") << 5 << 100 << 12 << 5000;
        QTest::newRow("other code: 300 → 240") << 300 << 100 << 240 << 250;
        QTest::newRow("other code: 64 kept") << 64 << 100 << 64 << 938;
        QTest::newRow("other code: 192 kept") << 192 << 16 << 192 << 312;
    }
    void tempoChange() {
        QFETCH(int, tempo);
        QFETCH(int, code);
        QFETCH(int, expected);
        QFETCH(int, intervalMs);
        Rig rig;
        rig.shell.Tempo = std::int16_t(tempo);
        rig.metronome.TempoChange(code);
        QCOMPARE(int(rig.shell.Tempo), expected);
        QCOMPARE(rig.shown.tempos, QList<int>{expected});
        QCOMPARE(rig.metronome.tempoTimer().tempo(), expected);
        QCOMPARE(rig.metronome.tempoTimer().interval(), intervalMs);
    }

    void startUp_data() {
        QTest::addColumn<int>("tempo");
        QTest::addColumn<int>("time");
        QTest::addColumn<int>("startTempo");
        QTest::addColumn<int>("startTime");
        QTest::newRow("no settings") << 0 << 0 << 120 << 4;
        QTest::newRow("stored 5") << 5 << 3 << 12 << 3;
        QTest::newRow("stored 300") << 300 << 4 << 240 << 4;
        QTest::newRow("stored time 13 is kept") << 96 << 13 << 96 << 13;
        QTest::newRow("stored time 1 is kept") << 96 << 1 << 96 << 1;
    }
    void startUp() {
        QFETCH(int, tempo);
        QFETCH(int, time);
        QFETCH(int, startTempo);
        QFETCH(int, startTime);
        Rig rig;
        rig.shell.Tempo = std::int16_t(tempo);
        rig.shell.Time = std::int16_t(time);
        rig.metronome.startUp();
        QCOMPARE(int(rig.shell.Tempo), startTempo);
        QCOMPARE(int(rig.shell.Time), startTime);
        QCOMPARE(rig.shown.tempos.last(), startTempo);
        QCOMPARE(rig.shown.times, QList<int>{startTime});
        QCOMPARE(rig.metronome.tempoTimer().tempo(), startTempo);
        QVERIFY(!rig.shell.TempoOn);
        QVERIFY(!rig.metronome.tempoTimer().isActive());
    }

    // Holding a tempo button: the first repeat 500 ms after the press, then one every
    // 10 ms, and one more step on release; the metronome is silent while held and starts
    // its bar again after the release.
    void tempoRepeat_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("tempo");
        QTest::addColumn<int>("repeats");
        QTest::addColumn<int>("expected");
        QTest::newRow("up, 3 repeats") << 14 << 100 << 3 << 104;
        QTest::newRow("down, 5 repeats") << 15 << 100 << 5 << 94;
        QTest::newRow("up stops at 240") << 14 << 237 << 10 << 240;
        QTest::newRow("down stops at 12") << 15 << 13 << 10 << 12;
        QTest::newRow("a click without holding") << 14 << 100 << 0 << 101;
    }
    void tempoRepeat() {
        QFETCH(int, code);
        QFETCH(int, tempo);
        QFETCH(int, repeats);
        QFETCH(int, expected);
        Rig rig;
        rig.shell.Tempo = std::int16_t(tempo);
        rig.shell.Time = 4;
        rig.metronome.switchOnOff();
        rig.metronome.tmrTempo_Timer(); // an accent: BeatCount 1
        rig.metronome.tmrTempo_Timer(); // BeatCount 2

        rig.metronome.tempoButtonDown(code);
        QVERIFY(!rig.metronome.tempoTimer().isActive()); // silent while held
        QVERIFY(rig.shell.TempoOn);
        QVERIFY(rig.metronome.TempoRepeatOn);
        QCOMPARE(int(rig.metronome.TempoRepeatButton), code);
        QVERIFY(rig.metronome.tmrTempoFF.isActive());
        QCOMPARE(rig.metronome.tmrTempoFF.interval(), 500);
        for (int i = 0; i < repeats; ++i) {
            rig.metronome.tmrTempoFF_Timer();
            QCOMPARE(rig.metronome.tmrTempoFF.interval(), 10);
        }
        rig.metronome.tempoButtonUp(code);
        QVERIFY(!rig.metronome.TempoRepeatOn);
        QVERIFY(!rig.metronome.tmrTempoFF.isActive());
        QCOMPARE(int(rig.shell.Tempo), expected);
        QCOMPARE(rig.metronome.tempoTimer().tempo(), expected);
        QVERIFY(rig.metronome.tempoTimer().isActive());
        QCOMPARE(rig.shell.BeatCount, rig.shell.Time);

        rig.metronome.tmrTempo_Timer();
        QCOMPARE(Clicks(rig.sound.played), QString("AbA"));
    }

    // A stray repeat tick after the release changes nothing.
    void repeatTickAfterReleaseIsIgnored() {
        Rig rig;
        rig.shell.Tempo = 100;
        rig.metronome.TempoRepeat(14, true);
        rig.metronome.TempoRepeat(14, false);
        rig.metronome.tmrTempoFF_Timer();
        QCOMPARE(int(rig.shell.Tempo), 100);
        QCOMPARE(rig.metronome.tmrTempoFF.interval(), 500);
    }

    // A held button or key pauses a running metronome only.
    void pauseAndResume() {
        Rig rig;
        rig.metronome.pause();
        rig.metronome.resume();
        QVERIFY(!rig.metronome.tempoTimer().isActive()); // off: stays off
        rig.metronome.switchOnOff();
        rig.metronome.pause();
        QVERIFY(!rig.metronome.tempoTimer().isActive());
        QVERIFY(rig.shell.TempoOn);
        rig.metronome.resume();
        QVERIFY(rig.metronome.tempoTimer().isActive());
        rig.metronome.shutdown();
        QVERIFY(!rig.metronome.tempoTimer().isActive());
    }

    // The beat timer really ticks: each beat's click is handed to the output with its own
    // due time, one beat length after the one before (the event loop runs, nothing is
    // asserted about when the ticks came).
    void clicksCarryTheirDueTimes() {
        Rig rig;
        rig.shell.Tempo = 240;
        rig.shell.Time = 4;
        rig.metronome.startUp();
        rig.metronome.switchOnOff();
        QTRY_VERIFY_WITH_TIMEOUT(rig.sound.dues.size() >= 3, 5000);
        rig.metronome.switchOnOff();
        for (int i = 1; i < rig.sound.dues.size(); ++i)
            QCOMPARE(std::chrono::duration_cast<std::chrono::nanoseconds>(rig.sound.dues[i] -
                                                                          rig.sound.dues[i - 1])
                         .count(),
                     qint64(250'000'000));
        QCOMPARE(Clicks(rig.sound.played).left(3), QString("Abb"));
    }
};

QTEST_MAIN(TestMetronome)
#include "tst_metronome.moc"
