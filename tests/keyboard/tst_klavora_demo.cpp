// The demo on the real keyboard control and a recording MIDI output: its start pause, what it
// sends, the keys it moves, and the player's settings it puts back.

#include "KeyboardRig.h"
#include "platform/Clock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

using Access = KlavoraTestAccess;

namespace {

// The player's own settings: channel 4 with instrument 25, channel 1 with 10, velocity 90,
// one octave up.
struct Fixture : KeyboardRig {
    explicit Fixture(int style = 0, bool keyPlaying = true) {
        t.settings.write("[Melotrix]\nChannel=3\n[Channel_Musical]\n1=10\n4=25\n");
        Show(style);
        k.setKeyPlaying(keyPlaying);
        k.instrument().OnPiano();
        k.instrument().ChangeVolume(90);
        k.instrument().UpOctave();
        for (int key = 0; key < Klavora::KeyCount; ++key)
            upLook[key] = KlavoraTestAccess::CurrentKey(k, key)->grab().toImage();
        sent();
    }
    bool looksDown(int key) {
        return KlavoraTestAccess::CurrentKey(k, key)->grab().toImage() != upLook[key];
    }
    bool anyDown() const {
        for (int set = 0; set < 2; ++set)
            for (int key = 0; key < Klavora::KeyCount; ++key)
                if (Access::IsDown(k, set, key)) return true;
        return false;
    }
    void checkPlayersSettings() {
        QCOMPARE(k.Volume(), 90);
        QCOMPARE(k.Octave(), QString("1 UP"));
        QCOMPARE(Access::State(k).BaseNote, 72);
        QCOMPARE(k.Channel(), 4);
        QCOMPARE(k.ChannelMusical(), 25);
        QCOMPARE(Access::State(k).ChannelMusicals[0], 10);
        QCOMPARE(k.MusicalName(), QString("25:Acoustic Guitar (Nylon)"));
        QVERIFY(!k.DemoPlay());
        QVERIFY(!Access::DemoTimer(k).isActive());
        QCOMPARE(Access::DemoStep(k), 0);
    }
    std::array<QImage, Klavora::KeyCount> upLook;
};

} // namespace

class TestKlavoraDemo : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { platform::Clock::setSecondSource({}); }

    // A second start that comes during the first one's pause plays the one demo; the first
    // then leaves it alone. The window's events run meanwhile.
    void secondStartDuringThePause() {
        platform::Clock::setSecondSource([] { return 4; });
        Fixture f;
        bool second = false;
        QTimer::singleShot(300, &f.k, [&] {
            second = true;
            f.k.instrument().OnDemoPlay();
        });
        QElapsedTimer clock;
        clock.start();
        f.k.instrument().OnDemoPlay();
        QVERIFY(second);
        QVERIFY(clock.elapsed() >= 1000);
        QCOMPARE(f.sent(), (QStringList{"c0 03"})); // one draw: instrument 4 on channel 1
        QVERIFY(f.k.DemoPlay());
        QVERIFY(Access::DemoTimer(f.k).isActive());
        QCOMPARE(Access::DemoTimer(f.k).interval(), 200);
        QCOMPARE(f.k.Channel(), 1);
        QCOMPARE(f.k.MusicalName(), QString("4:Honky - Tonk Piano"));
        // A note event's interval of 200 leaves the running period alone.
        QTest::qWait(120);
        f.k.instrument().DemoTimerInterval(200);
        QVERIFY(Access::DemoTimer(f.k).remainingTime() < 100);
        f.k.instrument().OffDemoPlay();
        f.checkPlayersSettings();
    }

    // The timer plays a step every 200 ms: after step 4 "Si" 1 and "Si" 0 are held.
    void theTimerPlaysTheSteps() {
        Fixture f;
        f.k.instrument().OnDemoPlay();
        f.sent();
        QTRY_VERIFY_WITH_TIMEOUT(Access::DemoStep(f.k) == 5, 2000);
        QCOMPARE(f.sent().size(), 10); // steps 0 to 4: 2, none, 4, none, 4 events
        f.k.instrument().OffDemoPlay();
    }

    // The draw yields 0 for a last digit of 0: instrument 1, a valid program.
    void drawOfZeroPlaysInstrumentOne() {
        platform::Clock::setSecondSource([] { return 30; });
        Fixture f;
        f.k.instrument().OnDemoPlay();
        QCOMPARE(f.sent(), (QStringList{"c0 00"}));
        QCOMPARE(f.k.MusicalName(), QString("1:Acoustic Grand Piano"));
        QCOMPARE(f.k.ChannelMusical(), 1);
        f.k.instrument().OffDemoPlay();
    }

    // The whole tune: every note on channel 1 at velocity 127 from base note 60, the keys
    // moving as the mouse moves them (or only marked, with KeyPlaying off), and at the end
    // the player's settings back, nothing down and step 0.
    void completeRun_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("keyPlaying");
        QTest::newRow("check-box keys") << 0 << true;
        QTest::newRow("picture keys") << 1 << true;
        QTest::newRow("KeyPlaying off") << 0 << false;
    }
    void completeRun() {
        QFETCH(int, style);
        QFETCH(bool, keyPlaying);
        platform::Clock::setSecondSource([] { return 6; });
        Fixture f(style, keyPlaying);
        f.k.instrument().OnDemoPlay();
        QCOMPARE(f.sent(), QStringList{"c0 05"});
        Access::PlayDemoStep(f.k); // step 0: "Me" 2 and "Ra" 0
        QCOMPARE(f.sent(), (QStringList{"90 4c 7f", "90 39 7f"}));
        QVERIFY(f.k.DemoPlay());
        QCOMPARE(Access::IsDown(f.k, 28) && Access::IsDown(f.k, 9), true);
        QCOMPARE(f.looksDown(28), keyPlaying);
        QCOMPARE(f.looksDown(9), keyPlaying);
        QStringList all;
        for (int tick = 1; tick < 195; ++tick) {
            QCOMPARE(Access::DemoStep(f.k), tick);
            Access::PlayDemoStep(f.k);
            all << f.sent();
        }
        const QStringList ons = all.filter(QRegularExpression("^9"));
        const QStringList offs = all.filter(QRegularExpression("^8"));
        QCOMPARE(ons.size() + 2, 186); // the start of a key still down sends nothing
        QCOMPARE(offs.size(), 186);
        QCOMPARE(ons.filter(QRegularExpression("^90 .. 7f$")).size(), ons.size());
        QCOMPARE(offs.filter(QRegularExpression("^80 .. 00$")).size(), offs.size());
        for (const QString& m : ons + offs) {
            const int note = m.mid(3, 2).toInt(nullptr, 16);
            QVERIFY2(note >= 55 && note <= 79, qPrintable(m));
        }
        // Channel 1 gets its own instrument back, then the player's channel its own.
        QCOMPARE(all.filter(QRegularExpression("^c")), (QStringList{"c0 09", "c3 18"}));
        QCOMPARE(all.size(), ons.size() + offs.size() + 2);
        f.checkPlayersSettings();
        QVERIFY(!f.anyDown());
        for (int key = 0; key < Klavora::KeyCount; ++key)
            QVERIFY2(!f.looksDown(key), qPrintable(QString("key %1").arg(key)));
    }

    // Stopped in the middle: the held notes end on the demo's channel and notes, every key
    // of both sets is up (also one left down in the hidden set), and a key that was down
    // plays again at once with the player's settings.
    void stopInTheMiddle() {
        Fixture f(0);
        f.k.setKeyStyle(1);
        PianoKey* hidden = Access::Key(f.k, KeyLooks::PictureKeys, 40);
        const QImage hiddenUp = hidden->grab().toImage();
        f.k.instrument().MouseNoteOn(40); // down in the picture keys, which then hide
        f.k.setKeyStyle(0);
        QVERIFY(hidden->grab().toImage() != hiddenUp);
        QVERIFY(Access::IsDown(f.k, KeyLooks::PictureKeys, 40));
        f.k.instrument().OnDemoPlay();
        for (int tick = 0; tick < 5; ++tick)
            Access::PlayDemoStep(f.k); // "Si" 1 and "Si" 0 held after step 4
        QVERIFY(Access::IsDown(f.k, 23) && Access::IsDown(f.k, 11));
        QVERIFY(f.looksDown(23));
        f.sent();
        f.k.instrument().OffDemoPlay();
        const QStringList stop = f.sent();
        QCOMPARE(stop.mid(0, 2), (QStringList{"80 3b 00", "80 47 00"})); // notes 59 and 71
        QCOMPARE(stop.mid(2), (QStringList{"c0 09", "c3 18"}));
        f.checkPlayersSettings();
        QVERIFY(!f.anyDown());
        QVERIFY(!f.looksDown(23) && !f.looksDown(11));
        QCOMPARE(hidden->grab().toImage(), hiddenUp);
        f.k.instrument().MouseNoteOn(23);
        QCOMPARE(f.sent(), QStringList{"93 53 5a"}); // note 72 - 12 + 23 at velocity 90
        f.k.instrument().OffDemoPlay();              // stopped already: nothing is sent
        QCOMPARE(f.sent(), QStringList{});
    }

    // Switching the keyboard off stops the demo first, so the settings file gets the
    // player's channel and instruments, not the demo's.
    void switchOffDuringTheDemo() {
        platform::Clock::setSecondSource([] { return 8; });
        Fixture f;
        f.k.instrument().OnDemoPlay();
        Access::PlayDemoStep(f.k);
        f.sent();
        QVERIFY(f.k.instrument().OffPiano());
        QCOMPARE(f.sent().mid(0, 2), (QStringList{"80 39 00", "80 4c 00"}));
        QVERIFY(!f.k.DemoPlay());
        QVERIFY(!Access::DemoTimer(f.k).isActive());
        const QByteArray file = f.t.settings.read();
        QVERIFY2(file.contains("Channel=3"), file.constData());
        QVERIFY2(file.contains("1=10") && file.contains("4=25"), file.constData());
    }
};

QTEST_MAIN(TestKlavoraDemo)
#include "tst_klavora_demo.moc"
