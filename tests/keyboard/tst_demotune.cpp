// The demo tune's shape, and the demo player on a keyboard that records what it is asked.
#include "keyboard/modUDemoPlay.h"
#include "platform/Clock.h"

#include <QSet>
#include <QStringList>
#include <QTest>
#include <functional>

using namespace modUDemoPlay;

namespace {

// Gives text such as "start Me 2", the form used in the tables of expected steps and in failure
// messages.
QString EventText(const TuneEvent& e) {
    return QString("%1 %2 %3").arg(e.stopFlag ? "stop" : "start", e.name).arg(e.octave);
}

// The end mark is tested first, so a closing step reads "end" whatever events it holds. A step
// without events reads "none", which keeps it apart from an empty string in the tables.
QString StepText(const TuneStep& s) {
    if (s.end) return "end";
    QStringList events;
    for (int i = 0; i < s.count; ++i)
        events << EventText(s.events[i]);
    return events.isEmpty() ? "none" : events.join("; ");
}

// A keyboard that keeps the items the player touches and logs the sounding calls.
class FakeKeyboard : public DemoKeyboard {
public:
    // The volume, base note and channel differ from the demo's 127, 60 and 0, so a test can tell
    // restored settings from ones the demo left behind.
    bool pianoOn = true, demoPlay = false, timerEnabled = false;
    std::int16_t volume = 90, baseNote = 48, channel = 3;
    std::array<std::int16_t, 16> musicals{};
    std::int32_t interval = 0;
    QSet<int> down;
    QStringList log;
    int focus = 0;
    // Runs once inside the next PauseSeconds(), which lets a test act while the player is still in
    // the middle of starting.
    std::function<void()> duringPause;

    FakeKeyboard() {
        // Every channel gets a number of its own: 20 on channel 0, 23 on channel 3. A logged
        // instrument thus shows whose it is.
        for (int i = 0; i < 16; ++i)
            musicals[i] = std::int16_t(20 + i);
    }
    bool PianoOn() const override { return pianoOn; }
    bool DemoPlay() const override { return demoPlay; }
    void SetDemoPlay(bool on) override { demoPlay = on; }
    std::int16_t Volume() const override { return volume; }
    void SetVolume(std::int16_t v) override { volume = v; }
    std::int16_t BaseNote() const override { return baseNote; }
    void SetBaseNote(std::int16_t n) override { baseNote = n; }
    std::int16_t ChannelIndex() const override { return channel; }
    void SetChannelIndex(std::int16_t c) override { channel = c; }
    std::int16_t ChannelMusical(std::int16_t c) const override { return musicals[c]; }
    void SetChannelMusical(std::int16_t c, std::int16_t m) override { musicals[c] = m; }
    void RefreshMusicalName() override { log << QString("name %1").arg(musicals[channel]); }
    void SendProgramChange() override {
        // The entry is built from the channel and instrument current at the call, so the log also
        // shows whether the player set both before sending.
        log << QString("program ch%1 %2").arg(channel).arg(musicals[channel]);
    }
    void PauseSeconds(float seconds) override {
        log << QString("pause %1").arg(seconds);
        // The hook is emptied before it is called. A hook that starts the demo again reaches this
        // line a second time, finds nothing to run and does not recurse forever.
        if (duringPause) std::exchange(duringPause, nullptr)();
    }
    bool DemoTimerEnabled() const override { return timerEnabled; }
    void SetDemoTimerEnabled(bool e) override { timerEnabled = e; }
    // Only the number is recorded and no timer runs. The tests act as the timer by calling
    // PlayDemoStep() themselves.
    void DemoTimerInterval(std::int32_t i) override { interval = i; }
    bool KeyIsDown(std::int16_t key) const override { return down.contains(key); }
    // As the played-key path: a key already down sends nothing.
    void DemoStartNote(std::int16_t key) override {
        if (down.contains(key)) return;
        down.insert(key);
        // Key 12 sounds the base note itself. With base note 60, key 23 is logged as 60 - 12 + 23
        // = 71.
        log << QString("on ch%1 %2 v%3").arg(channel).arg(baseNote - 12 + key).arg(volume);
    }
    void DemoStopNote(std::int16_t key) override {
        // Unlike a start, a stop is logged even for a key that is up, so the number of "off"
        // entries equals the number of stop calls.
        down.remove(key);
        log << QString("off ch%1 %2").arg(channel).arg(baseNote - 12 + key);
    }
    void ReleaseAllKeys() override {
        // The whole release is a single log entry and adds no "off" entries, so the counts of
        // stopped notes stay unaffected.
        down.clear();
        log << "release all";
    }
    void PianoSetFocus() override { ++focus; }

    QStringList Sent(const QString& prefix) const {
        // The prefix is used as a regular expression anchored to the start of the entry, so "on
        // ch0" narrows the choice to one channel.
        return log.filter(QRegularExpression("^" + prefix));
    }
};

} // namespace

class tst_demotune : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and data row, so a second fixed by one test
    // does not reach the next.
    void cleanup() { platform::Clock::setSecondSource({}); }

    void counts() {
        int starts = 0, stops = 0, empty = 0, most = 0;
        for (const TuneStep& s : DemoTune()) {
            empty += s.count == 0;
            most = std::max<int>(most, s.count);
            for (int i = 0; i < s.count; ++i)
                (s.events[i].stopFlag ? stops : starts)++;
        }
        QCOMPARE(int(DemoTune().size()), 195);
        QCOMPARE(starts + stops, 373);
        // There is one start more than there are stops because one key is started again while
        // still down, and a single stop then ends both.
        QCOMPARE(starts, 187);
        QCOMPARE(stops, 186);
        QCOMPARE(empty, 83);
        QCOMPARE(most, 4);
    }

    void namesAndKeys() {
        QSet<QString> names;
        for (const TuneStep& s : DemoTune())
            for (int i = 0; i < s.count; ++i) {
                const TuneEvent& e = s.events[i];
                names << e.name;
                const int key = KeyIndex(e.name, e.octave);
                // A key is 12 times the octave plus the semitone, so the range runs from So 0 (7)
                // to So 2 (2 * 12 + 7 = 31).
                QVERIFY2(key >= 7 && key <= 31, qPrintable(EventText(e)));
            }
        const QSet<QString> expected{"Do", "Re", "Me", "Fa", "So", "So#", "Ra", "Si"};
        QCOMPARE(names, expected);
    }

    void fixedRows_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("events");
        // The eight steps of the repeating figure, indexed by step modulo 8. The first entry
        // therefore belongs to steps 8 and 16, not to step 1.
        const QString figure[8] = {
            "stop Re 2; stop Me 1; start Me 2; start Ra 0", "none",
            "stop Me 2; stop Ra 0; start Ra 1; start Me 1", "none",
            "stop Ra 1; stop Me 1; start Si 1; start Si 0", "stop Si 1; start Do 2",
            "stop Si 0; stop Do 2; start Re 2; start Me 1", "none"};
        // Step 0 makes the same starts as steps 8 and 16 but has nothing to stop yet, so it has a
        // row of its own.
        QTest::newRow("0") << 0 << "start Me 2; start Ra 0";
        // Step 13, for example, takes entry 13 % 8 = 5: "stop Si 1; start Do 2".
        for (int s = 1; s <= 16; ++s)
            QTest::addRow("%d", s) << s << figure[s % 8];
        const char* close[] = {"stop Si 1; stop Me 1; start Ra 1; start Ra 0",
                               "none",
                               "stop Ra 0; start Me 1",
                               "none",
                               "stop Me 1; start Ra 0",
                               "none",
                               "stop Ra 1",
                               "none",
                               "stop Ra 0",
                               "none",
                               "end"};
        // The eleven closing steps are counted from 184, so close[0] is step 184 and close[10] is
        // step 194, the end.
        for (int s = 184; s <= 194; ++s)
            QTest::addRow("%d", s) << s << close[s - 184];
    }
    void fixedRows() {
        QFETCH(int, step);
        QFETCH(QString, events);
        QCOMPARE(StepText(DemoTune()[step]), events);
    }

    // Played through: one start of a key still down, no stop of a key that is up, the two
    // keys the close stops held at step 184, nothing held at the end.
    void keysDownThroughTheTune() {
        QSet<int> down;
        int startsOfHeldKeys = 0;
        for (int s = 0; s < StepCount; ++s) {
            const TuneStep& step = DemoTune()[s];
            QCOMPARE(step.end, s == 194);
            // Checked before the events of step 184 are applied, so these are the two keys that
            // step itself stops.
            if (s == 184) QCOMPARE(down, (QSet<int>{KeyIndex("Si", 1), KeyIndex("Me", 1)}));
            for (int i = 0; i < step.count; ++i) {
                const TuneEvent& e = step.events[i];
                const int key = KeyIndex(e.name, e.octave);
                if (e.stopFlag) {
                    // remove() returns false when the key was not in the set, which is how a stop
                    // of a key already up is found.
                    QVERIFY2(down.remove(key),
                             qPrintable(QString("step %1: %2 is up").arg(s).arg(EventText(e))));
                } else {
                    // Counted before the insert, which would make the key look held in every case.
                    // The set keeps one entry for a key started twice, so one stop is enough to
                    // clear it.
                    startsOfHeldKeys += down.contains(key);
                    down.insert(key);
                }
            }
        }
        QCOMPARE(startsOfHeldKeys, 1);
        QVERIFY(down.isEmpty());
    }

    // A sharp and the flat above it share a semitone, as Do# and Reb both give 1. A name that is
    // not known exactly, including its case, gives -1.
    void semitones_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("semitone");
        const char* names[] = {"Do",  "Do#", "Reb", "Re",  "Re#", "Meb", "Me",  "Fa", "Fa#",
                               "Sob", "So",  "So#", "Rab", "Ra",  "Ra#", "Sib", "Si"};
        const int semis[] = {0, 1, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 8, 9, 10, 10, 11};
        for (int i = 0; i < 17; ++i)
            QTest::newRow(names[i]) << names[i] << semis[i];
        QTest::newRow("case counts") << "do" << -1;
        QTest::newRow("unknown") << "Ut" << -1;
    }
    void semitones() {
        QFETCH(QString, name);
        QFETCH(int, semitone);
        QCOMPARE(Semitone(name), semitone);
    }

    // In these rows the last digit of the second decides. Even 4 stays 4, odd 13 gives 10 - 3 = 7
    // and 59 gives 10 - 9 = 1, while 0 becomes 1.
    void drawnInstrument_data() {
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("instrument");
        QTest::newRow("digit 0 plays instrument 1") << 30 << 1;
        QTest::newRow("even digit") << 4 << 4;
        QTest::newRow("odd digit") << 13 << 7;
        QTest::newRow("nine") << 59 << 1;
    }
    void drawnInstrument() {
        QFETCH(int, second);
        QFETCH(int, instrument);
        platform::Clock::setSecondSource([second] { return second; });
        FakeKeyboard kb;
        DemoPlayer player(kb);
        player.OnDemoPlay();
        // The instrument goes to channel 0, although the keyboard was on channel 3 when the demo
        // started.
        QCOMPARE(kb.musicals[0], instrument);
        QCOMPARE(player.DemoMusical(), instrument);
        QCOMPARE(kb.Sent("program"), QStringList{QString("program ch0 %1").arg(instrument)});
    }

    void startWhileOffOnlyFocuses() {
        FakeKeyboard kb;
        kb.pianoOn = false;
        DemoPlayer player(kb);
        player.OnDemoPlay();
        QVERIFY(kb.log.isEmpty());
        QVERIFY(!kb.demoPlay && !kb.timerEnabled);
        QCOMPARE(kb.focus, 1);
    }

    // A second start during the first one's pause starts the one demo; the first then leaves
    // it alone, and the settings kept are those from before.
    void secondStartDuringThePause() {
        platform::Clock::setSecondSource([] { return 2; });
        FakeKeyboard kb;
        DemoPlayer player(kb);
        // The inner call runs to its end inside the outer call's pause, so the outer one resumes
        // with the demo already playing.
        kb.duringPause = [&] { player.OnDemoPlay(); };
        player.OnDemoPlay();
        // Two pauses show that both calls got that far. The single program change below shows that
        // only one of them went on to set up the demo.
        QCOMPARE(kb.Sent("pause").size(), 2);
        QCOMPARE(kb.Sent("program"), QStringList{"program ch0 2"});
        QVERIFY(kb.demoPlay && kb.timerEnabled);
        QCOMPARE(kb.interval, 200);
        player.OffDemoPlay();
        // Had the outer call saved the settings again after its pause, it would have kept the
        // demo's own values, and these checks would find 127, 60 and channel 0.
        QCOMPARE(kb.volume, std::int16_t(90));
        QCOMPARE(kb.baseNote, std::int16_t(48));
        QCOMPARE(kb.channel, std::int16_t(3));
        QCOMPARE(kb.musicals[3], std::int16_t(23));
        QCOMPARE(kb.musicals[0], std::int16_t(20));
    }

    void completeRun() {
        platform::Clock::setSecondSource([] { return 6; });
        FakeKeyboard kb;
        DemoPlayer player(kb);
        player.OnDemoPlay();
        // Drops the entries made by the start, so the program changes counted below are only those
        // sent at the end.
        kb.log.clear();
        // One tick for each of the 195 steps, 0 to 194. The last tick reaches the end step, which
        // stops the demo without a call to OffDemoPlay().
        for (int tick = 0; tick < 195; ++tick) {
            QCOMPARE(player.DemoStep(), std::int16_t(tick));
            player.PlayDemoStep();
        }
        QCOMPARE(kb.Sent("on").size(), 186); // the start of the held key sends nothing
        QVERIFY(kb.Sent("on").filter(" v127").size() == 186);
        QVERIFY(kb.Sent("on ch0").size() == 186);
        QCOMPARE(kb.Sent("off").size(), 186); // the close releases everything itself
        QVERIFY(!kb.demoPlay && !kb.timerEnabled);
        QCOMPARE(kb.interval, 0);
        // The step is back at 0, ready for another start, so the step number alone would not keep
        // the late tick below from playing the opening notes.
        QCOMPARE(player.DemoStep(), std::int16_t(0));
        QVERIFY(kb.down.isEmpty());
        QCOMPARE(kb.volume, std::int16_t(90));
        QCOMPARE(kb.baseNote, std::int16_t(48));
        QCOMPARE(kb.channel, std::int16_t(3));
        QCOMPARE(kb.musicals[3], std::int16_t(23));
        QCOMPARE(kb.musicals[0], std::int16_t(20));
        // Channel 1 first gets its own instrument back, then the user's channel is current.
        QCOMPARE(kb.Sent("program"), (QStringList{"program ch0 20", "program ch3 23"}));
        player.PlayDemoStep(); // a late tick after the end plays nothing
        QVERIFY(kb.Sent("on").size() == 186);
    }

    // A stop in the middle lets the held notes go on the demo's channel and base note before
    // the user's settings return, then releases every key.
    void stopInTheMiddle() {
        FakeKeyboard kb;
        // The user's channel is the demo's own here, so a single program change restores it, where
        // a complete run from channel 3 needs two.
        kb.channel = 0;
        DemoPlayer player(kb);
        player.OnDemoPlay();
        // Five ticks play steps 0 to 4. The last of them stops Ra 1 and Me 1 and starts Si 1 and
        // Si 0, which are keys 12 + 11 = 23 and 11.
        for (int tick = 0; tick < 5; ++tick)
            player.PlayDemoStep(); // Si 1 and Si 0 held
        QCOMPARE(kb.down, (QSet<int>{23, 11}));
        kb.log.clear();
        player.OffDemoPlay();
        // With the demo's base note, keys 23 and 11 are 60 - 12 + 23 = 71 and 59. Had the user's
        // 48 returned first, the stops would name 59 and 47 and leave the sounding notes on.
        QStringList expected{"off ch0 71", "off ch0 59"};
        // The order in which the held keys are let go does not matter, so both lists are sorted
        // before they are compared.
        std::sort(expected.begin(), expected.end());
        QStringList offs = kb.Sent("off");
        std::sort(offs.begin(), offs.end());
        QCOMPARE(offs, expected);
        // indexOf() matches the pattern against the whole entry, hence the ".*". It gives -1 when
        // nothing matches, which would pass as earlier, so the stops are compared first.
        QVERIFY(kb.log.indexOf(QRegularExpression("off.*")) <
                kb.log.indexOf(QRegularExpression("program.*")));
        QCOMPARE(kb.Sent("program"), QStringList{"program ch0 20"});
        QCOMPARE(kb.log.last(), QString("release all"));
        QVERIFY(kb.down.isEmpty() && !kb.demoPlay);
        QCOMPARE(player.DemoStep(), std::int16_t(0));
        player.OffDemoPlay(); // stopped already: only the focus
        QCOMPARE(kb.log.last(), QString("release all"));
    }

    // Each note event sets the demo's velocity, base note and interval, and changes the
    // instrument only when it differs; an unknown name plays nothing.
    void noteEvent() {
        FakeKeyboard kb;
        DemoPlayer player(kb);
        // The second argument is the stop flag, 0 for a start. Instrument 23 is what channel 3
        // already has, so no program change is logged before the note.
        player.PlayDemoNote("Do", 0, 1, 60, 127, 23, 200);
        QCOMPARE(kb.log, QStringList{"on ch3 60 v127"});
        QCOMPARE(kb.interval, 200);
        player.PlayDemoNote("Do", 1, 1, 60, 127, 5, 200);
        // Instrument 5 differs from 23, so the change is sent, and it comes before the note's
        // stop.
        QCOMPARE(kb.log, (QStringList{"on ch3 60 v127", "program ch3 5", "off ch3 60"}));
        player.PlayDemoNote("Xx", 0, 1, 60, 127, 5, 200);
        // Instrument 5 is already set by now, so a new entry could come only from the note with
        // the unknown name.
        QCOMPARE(kb.log.size(), 3);
    }
};

// No application object is created. The tests need no event loop because they make every tick by a
// direct call.
QTEST_APPLESS_MAIN(tst_demotune)
#include "tst_demotune.moc"
