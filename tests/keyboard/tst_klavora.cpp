// The keyboard control's public members and the messages they send, on a recording output.

#include "Doubles.h"
#include "KlavoraTestAccess.h"

#include <QtTest>

using doubles::MessageTexts;
using Access = KlavoraTestAccess;

// Plays the keyboard control through its instrument calls and menu actions, then compares the MIDI
// bytes on the recording output, the alerts and beeps, and the state the control reports. Each
// test builds its own services and then the control on them, so nothing carries over from one test
// to the next. Apart from the MIDI volume test, each switches the keyboard on first, and many then
// clear the sent messages so that only the action under test is compared. Numbering differs by
// place: device ids start at -1 for the mapper while menu entries start at 0, and channels are
// stored and passed from 0 but reported from 1.
class TestKlavora : public QObject {
    Q_OBJECT

    static QList<int> ticked(const auto& actions) { return Access::Ticked(actions); }
    static frmUDeviceMenu& menu(Klavora& k) { return Access::Menu(k); }

private slots:
    void switchOnSendsProgramAndPanOnStoredChannel() {
        doubles::TestServices t;
        // The stored channel counts from 0 and the [Channel_Musical] keys count from 1, so
        // Channel=2 and key 3 mean the same channel. Instrument 25 goes out as program 24, which
        // gives "c2 18"; "b2 0a 40" is pan at its centre, 64.
        t.settings.write("[Melotrix]\nChannel=2\n[Channel_Musical]\n3=25\n");
        Klavora k(t.services);
        QVERIFY(k.instrument().OnPiano());
        QCOMPARE(MessageTexts(t.midi->sent), (QStringList{"c2 18", "b2 0a 40"}));
        QCOMPARE(t.midi->opens, QList<int>{-1});
        QCOMPARE(k.Channel(), 3);
        QCOMPARE(k.Octave(), QString("BASE"));
        QCOMPARE(k.Volume(), 64);
        QCOMPARE(k.Pan(), 64);
        QCOMPARE(k.Bender(), 64);
        QCOMPARE(k.DeviceName(), QString("MIDI MAPPER"));
        QCOMPARE(k.DeviceChangeErr(), QString("Ready"));
        QCOMPARE(k.MusicalName(), QString("25:Acoustic Guitar (Nylon)"));
        QCOMPARE(ticked(menu(k).chan), QList<int>{2});
        QCOMPARE(ticked(menu(k).device), QList<int>{0});
        QVERIFY(t.alerts->messages.isEmpty());
    }

    void mapperThatDoesNotOpenIsReportedOnce() {
        doubles::TestServices t;
        // Id -1 is the mapper, the device that switching on opens, so the failure happens inside
        // OnPiano. The call still returns true: a device that does not open is reported, but the
        // keyboard counts as switched on.
        t.midi->failing = {-1};
        Klavora k(t.services);
        QVERIFY(k.instrument().OnPiano());
        QCOMPARE(t.alerts->messages.size(), 1);
        QCOMPARE(t.alerts->messages[0].text,
                 QString("Couldn't open midi out, Do you change device."));
        QCOMPARE(t.alerts->messages[0].icon, platform::AlertIcon::Information);
        QCOMPARE(k.DeviceChangeErr(), QString("Change Device"));
        QCOMPARE(ticked(menu(k).device), QList<int>{0}); // the failed entry stays selected
    }

    // A device that could not open (its port away) and whose port then came: the output
    // says so, and the tip bar says "Ready" without another choice.
    void deviceThatDidNotOpenIsReadyWhenItComes() {
        doubles::TestServices t(1);
        Klavora k(t.services);
        QVERIFY(k.instrument().OnPiano());
        // Port 0 has device id 0 and menu entry 1. It is made to fail only after the switch-on, so
        // the mapper opens normally and the trigger below is the first choice that fails.
        t.midi->failing = {0};
        t.midi->healthy = false;
        Access::Menu(k).device[1]->trigger();
        QCOMPARE(k.DeviceChangeErr(), QString("Change Device"));
        t.midi->healthy = true;
        emit t.midi->events().deviceBack();
        QCOMPARE(k.DeviceChangeErr(), QString("Ready"));
    }

    void deviceStepping_data() {
        QTest::addColumn<int>("ports");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<int>("lastEntry");
        // With no ports the mapper is both the first and the last entry, so a step either way
        // stays on entry 0 and beeps.
        QTest::newRow("no ports, next") << 0 << 0 << true << 0 << 1 << 0;
        QTest::newRow("no ports, prev") << 0 << 0 << false << 0 << 1 << 0;
        // With a single port, moving between the mapper and that port makes no beep, although each
        // is an end of the list. Only a step that cannot move beeps here.
        QTest::newRow("one port, next from mapper") << 1 << 0 << true << 1 << 0 << 1;
        QTest::newRow("one port, next at end") << 1 << 1 << true << 1 << 1 << 1;
        QTest::newRow("one port, prev to mapper") << 1 << 1 << false << 0 << 0 << 1;
        QTest::newRow("three ports, next from 0") << 3 << 0 << true << 1 << 0 << 3;
        // With three ports, the step that arrives at an end beeps as well as moving: 2 to 3 and 1
        // to 0 each expect one beep.
        QTest::newRow("three ports, next onto last") << 3 << 2 << true << 3 << 1 << 3;
        QTest::newRow("three ports, prev onto mapper") << 3 << 1 << false << 0 << 1 << 3;
        QTest::newRow("three ports, prev from 3") << 3 << 3 << false << 2 << 0 << 3;
        // The menu lists at most ten ports, so with twelve the last entry is 10, device id 9.
        // Stepping from 9 arrives there with a beep, and another step stays on 10 and beeps again.
        QTest::newRow("twelve ports, ten listed") << 12 << 9 << true << 10 << 1 << 10;
        QTest::newRow("twelve ports, next at end") << 12 << 10 << true << 10 << 1 << 10;
    }
    void deviceStepping() {
        QFETCH(int, ports);
        QFETCH(int, start);
        QFETCH(bool, next);
        QFETCH(int, entry);
        QFETCH(int, beeps);
        QFETCH(int, lastEntry);
        doubles::TestServices t(ports);
        Klavora k(t.services);
        QVERIFY(k.instrument().OnPiano());
        QCOMPARE(Access::State(k).LastDeviceEntry, lastEntry);
        Access::Menu(k).device[start]->trigger(); // the device menu's choice
        // Choosing the start entry is only preparation; clearing here leaves just the step's own
        // messages for the comparison at the end.
        t.midi->sent.clear();
        next ? k.instrument().NextDevice() : k.instrument().PrevDevice();
        QCOMPARE(ticked(menu(k).device), QList<int>{entry});
        QCOMPARE(Access::State(k).DeviceId, entry - 1);
        QCOMPARE(t.alerts->beeps, beeps);
        const bool moved = entry != start;
        // The expected name changes only when the step moves. From entry 2 to 3 it is "Port 2",
        // since the port number is the entry less one; a step that stays put leaves "MIDI MAPPER",
        // even where the menu had chosen a port.
        QCOMPARE(k.DeviceName(),
                 moved && entry > 0 ? QString("Port %1").arg(entry - 1) : QString("MIDI MAPPER"));
        // All sound off goes out on each step, moved or not, so held notes stop. The program
        // change follows only a real move; "c0 00" is instrument 1 on the first channel.
        QStringList expected{"b0 78 7f"};
        if (moved) expected << "c0 00"; // the program follows to the new device
        QCOMPARE(MessageTexts(t.midi->sent), expected);
    }

    // The list is read again at each step: a port that appeared since the switch-on is
    // reached, and a chosen port whose place went steps from the last place there is.
    void deviceSteppingFollowsThePorts_data() {
        QTest::addColumn<int>("portsBefore");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("portsAtStep");
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("entry");
        QTest::newRow("a port appeared") << 0 << 0 << 2 << true << 1;
        // Entry 3 is chosen while three ports exist, then only one remains. The step back counts
        // from the last entry left, 1, and so lands on the mapper, entry 0, rather than on entry
        // 2.
        QTest::newRow("the chosen port's place went") << 3 << 3 << 1 << false << 0;
    }
    void deviceSteppingFollowsThePorts() {
        QFETCH(int, portsBefore);
        QFETCH(int, start);
        QFETCH(int, portsAtStep);
        QFETCH(bool, next);
        QFETCH(int, entry);
        doubles::TestServices t(portsBefore);
        Klavora k(t.services);
        QVERIFY(k.instrument().OnPiano());
        Access::Menu(k).device[start]->trigger();
        // The ports change between the choice and the step with no other notice to the control, so
        // the new count can only come from the step reading the list itself.
        t.midi->setPorts(portsAtStep);
        next ? k.instrument().NextDevice() : k.instrument().PrevDevice();
        QCOMPARE(Access::State(k).DeviceId, entry - 1);
        QCOMPARE(Access::State(k).LastDeviceEntry, portsAtStep);
        QCOMPARE(k.DeviceName(), entry > 0 ? QString("Port %1").arg(entry - 1) : "MIDI MAPPER");
    }

    void bender_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("message");
        // The one value fills both data bytes of the pitch bend message: 64 is 0x40 and gives "e0
        // 40 40", and 127 gives "e0 7f 7f".
        QTest::newRow("centre") << 64 << "e0 40 40";
        QTest::newRow("top") << 127 << "e0 7f 7f";
        QTest::newRow("bottom") << 0 << "e0 00 00";
    }
    void bender() {
        QFETCH(int, value);
        QFETCH(QString, message);
        doubles::TestServices t;
        Klavora k(t.services);
        k.instrument().OnPiano();
        t.midi->sent.clear();
        k.instrument().ChangeBender(value);
        QCOMPARE(MessageTexts(t.midi->sent), QStringList{message});
        QCOMPARE(k.Bender(), value);
    }

    void octaveSteps() {
        doubles::TestServices t;
        Klavora k(t.services);
        k.instrument().OnPiano();
        // True only while both keys are enabled, one from each key set. The negated check further
        // down therefore proves that at least one of them is disabled, not both.
        const auto topKeysEnabled = [&] {
            return Access::Key(k, KeyLooks::CheckBoxKeys, 43)->isEnabled() &&
                   Access::Key(k, KeyLooks::PictureKeys, 48)->isEnabled();
        };
        QStringList seen;
        for (int i = 0; i < 4; ++i) {
            k.instrument().UpOctave();
            seen << k.Octave();
        }
        QCOMPARE(seen, (QStringList{"1 UP", "2 UP", "2 UP", "2 UP"}));
        // Two of the four steps go past "2 UP", and each beeps without moving. The base note is 60
        // at "BASE" and moves by 12 a step, so two octaves up is 84.
        QCOMPARE(t.alerts->beeps, 2);
        QCOMPARE(Access::State(k).BaseNote, 84);
        QVERIFY(!topKeysEnabled());
        k.instrument().DownOctave();
        QCOMPARE(k.Octave(), QString("1 UP"));
        QVERIFY(topKeysEnabled());
        // From "1 UP" three steps reach "2 DOWN", base note 60 - 24 = 36. The fourth is refused
        // and adds one beep to the earlier two.
        for (int i = 0; i < 4; ++i)
            k.instrument().DownOctave();
        QCOMPARE(k.Octave(), QString("2 DOWN"));
        QCOMPARE(Access::State(k).BaseNote, 36);
        QCOMPARE(t.alerts->beeps, 3);
    }

    void switchingOffAndOnReturnsToBase() {
        doubles::TestServices t;
        Klavora k(t.services);
        k.instrument().OnPiano();
        k.instrument().UpOctave();
        k.instrument().UpOctave();
        // Key 45 is disabled two octaves up. Checking it before the switch-off shows that the next
        // switch-on restores the keys along with the octave.
        QVERIFY(!Access::Key(k, KeyLooks::CheckBoxKeys, 45)->isEnabled());
        QVERIFY(k.instrument().OffPiano());
        QVERIFY(k.instrument().OnPiano());
        QCOMPARE(k.Octave(), QString("BASE"));
        QVERIFY(Access::Key(k, KeyLooks::CheckBoxKeys, 45)->isEnabled());
    }

    void instrumentChoice_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<int>("musical");
        QTest::newRow("change to 128")
            << 1 << "change 128" << QStringList{"b0 78 7f", "c0 7f"} << 0 << 0 << 128;
        // 129 lies inside the range the message box names, so no box appears, but no program
        // change is sent and the instrument stays 5. All sound off has already gone out by then.
        QTest::newRow("drum set ignored")
            << 5 << "change 129" << QStringList{"b0 78 7f"} << 0 << 0 << 5;
        QTest::newRow("zero refused") << 5 << "change 0" << QStringList{"b0 78 7f"} << 0 << 1 << 5;
        // At either end a step beeps and sends the current program again. Unlike a direct change,
        // next and previous send no all sound off first.
        QTest::newRow("next at 128") << 128 << "next" << QStringList{"c0 7f"} << 1 << 0 << 128;
        QTest::newRow("prev at 1") << 1 << "prev" << QStringList{"c0 00"} << 1 << 0 << 1;
        QTest::newRow("next from 1") << 1 << "next" << QStringList{"c0 01"} << 0 << 0 << 2;
    }
    void instrumentChoice() {
        QFETCH(int, start);
        QFETCH(QString, action);
        QFETCH(QStringList, messages);
        QFETCH(int, beeps);
        QFETCH(int, boxes);
        QFETCH(int, musical);
        doubles::TestServices t;
        Klavora k(t.services);
        k.instrument().OnPiano();
        k.setChannelMusical(start);
        const QString nameBefore = k.MusicalName();
        t.midi->sent.clear();
        if (action.startsWith("change"))
            k.instrument().ChangeMusical(action.section(' ', 1).toShort());
        else
            action == "next" ? k.instrument().NextMusical() : k.instrument().PrevMusical();
        QCOMPARE(MessageTexts(t.midi->sent), messages);
        QCOMPARE(t.alerts->beeps, beeps);
        QCOMPARE(t.alerts->messages.size(), boxes);
        if (boxes) {
            QCOMPARE(t.alerts->messages[0].text, QString("between 1 ~ 129 number."));
            QCOMPARE(t.alerts->messages[0].title, QString("Musical change error for Melotrix"));
        }
        QCOMPARE(k.instrument().GetChannelMusical(), musical);
        // Next and previous leave the displayed name as it was, even when the instrument number
        // moves from 1 to 2.
        if (!action.startsWith("change")) QCOMPARE(k.MusicalName(), nameBefore);
    }

    void rangeChecks_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("title");
        QTest::newRow("volume 128") << "volume" << 128 << "Volume change error for Melotrix";
        QTest::newRow("volume -1") << "volume" << -1 << "Volume change error for Melotrix";
        // An empty title marks a value that must be accepted: no box, and the new value is read
        // back. The rows with a title expect one box and the value still at its starting 64.
        QTest::newRow("volume 127") << "volume" << 127 << "";
        QTest::newRow("pan -1") << "pan" << -1 << "Pan change error for Melotrix";
        QTest::newRow("pan 128") << "pan" << 128 << "Pan change error for Melotrix";
        QTest::newRow("pan 0") << "pan" << 0 << "";
    }
    void rangeChecks() {
        QFETCH(QString, member);
        QFETCH(int, value);
        QFETCH(QString, title);
        doubles::TestServices t;
        Klavora k(t.services);
        k.instrument().OnPiano();
        member == "volume" ? k.instrument().ChangeVolume(value) : k.instrument().ChangePan(value);
        const int now = member == "volume" ? k.Volume() : k.Pan();
        if (title.isEmpty()) {
            QVERIFY(t.alerts->messages.isEmpty());
            QCOMPARE(now, value);
        } else {
            QCOMPARE(t.alerts->messages.size(), 1);
            QCOMPARE(t.alerts->messages[0].text, QString("between 0 ~ 127 number."));
            QCOMPARE(t.alerts->messages[0].title, title);
            QCOMPARE(now, 64);
        }
    }

    void channelTicks() {
        doubles::TestServices t;
        Klavora k(t.services);
        k.instrument().OnPiano();
        t.midi->sent.clear();
        k.instrument().NextChannel();
        QCOMPARE(ticked(menu(k).chan), QList<int>{1});
        // All sound off goes to channel 0, the one being left, so notes held there end.
        QCOMPARE(MessageTexts(t.midi->sent), QStringList{"b0 78 7f"}); // no program change
        k.instrument().ChangeChannel(5);
        // Two jumps in a row show that the old tick is removed: only entry 3 stays ticked. The
        // same channel reads as 4 from Channel().
        k.instrument().ChangeChannel(3);
        QCOMPARE(ticked(menu(k).chan), QList<int>{3});
        QCOMPARE(k.Channel(), 4);
        k.instrument().ChangeChannel(15);
        k.instrument().NextChannel();
        QCOMPARE(t.alerts->beeps, 1);
        QCOMPARE(k.Channel(), 16);
        k.instrument().ChangeChannel(0);
        k.instrument().PrevChannel();
        QCOMPARE(t.alerts->beeps, 2);
    }

    void demoGuard() {
        doubles::TestServices t(2);
        Klavora k(t.services);
        k.instrument().OnPiano();
        // Sets only the demo flag, without starting the demo, so no demo notes mix with the
        // messages compared below.
        Access::SetDemoPlay(k, true);
        t.midi->sent.clear();
        k.instrument().UpOctave();
        k.instrument().NextDevice();
        k.instrument().NextChannel();
        k.instrument().LeftPan();
        k.instrument().ChangeVolume(10);
        // Five calls are refused, yet three all sound off messages still go out: the guard keeps
        // the settings from changing but does not keep the calls silent.
        QCOMPARE(MessageTexts(t.midi->sent), (QStringList{"b0 78 7f", "b0 78 7f", "b0 78 7f"}));
        QCOMPARE(k.Octave(), QString("BASE"));
        QCOMPARE(ticked(menu(k).device), QList<int>{0});
        QCOMPARE(k.Channel(), 1);
        QCOMPARE(k.Pan(), 64);
        QCOMPARE(k.Volume(), 64);
        // Bender and MIDI volume are not held back by the demo and take their new values.
        k.instrument().ChangeBender(127);
        k.instrument().ChangeMidiVolume(6);
        QCOMPARE(k.Bender(), 127);
        QCOMPARE(k.MidiVolume(), 6);
    }

    void midiVolumeIgnoresOutOfRange() {
        doubles::TestServices t;
        Klavora k(t.services);
        k.instrument().ChangeMidiVolume(3);
        // 13 and -1 are dropped without a message box, unlike volume and pan, and the last
        // accepted value, 3, stays.
        k.instrument().ChangeMidiVolume(13);
        k.instrument().ChangeMidiVolume(-1);
        QCOMPARE(k.MidiVolume(), 3);
        QVERIFY(t.alerts->messages.isEmpty());
    }

    void readingKeyStyleSilencesNotes() {
        doubles::TestServices t;
        Klavora k(t.services);
        k.instrument().OnPiano();
        k.instrument().ChangeChannel(4);
        t.midi->sent.clear();
        // Reading the style is not free of effects: the getter sends all sound off on the current
        // channel, here 4, hence "b4".
        QCOMPARE(k.KeyStyle(), 0);
        QCOMPARE(MessageTexts(t.midi->sent), QStringList{"b4 78 7f"});
        k.setKeyStyle(1);
        // The control is never shown in this test, so isVisible would be false for both sets.
        // isVisibleTo tells whether a set would appear once the control does.
        QVERIFY(!Access::View(k).keyBack(KeyLooks::CheckBoxKeys)->isVisibleTo(&k));
        QVERIFY(Access::View(k).keyBack(KeyLooks::PictureKeys)->isVisibleTo(&k));
    }

    void switchOffWritesChannelSettings() {
        // Declared before both sets of services, so the settings file outlives the first keyboard
        // and the second one can read what it wrote.
        support::TempSettings settings;
        doubles::TestServices t(0, settings.path());
        {
            Klavora k(t.services);
            k.instrument().OnPiano();
            k.instrument().ChangeChannel(6);
            k.instrument().ChangeMusical(41);
            t.midi->sent.clear();
            QVERIFY(k.instrument().OffPiano());
            QVERIFY(t.midi->sent.isEmpty()); // no note offs, no all sound off
        }
        doubles::TestServices again(0, settings.path());
        // A new control on new services can know channel 7 and instrument 41 only from the file.
        Klavora k(again.services);
        k.instrument().OnPiano();
        QCOMPARE(k.Channel(), 7);
        QCOMPARE(k.instrument().GetChannelMusical(), 41);
    }
};

QTEST_MAIN(TestKlavora)
#include "tst_klavora.moc"
