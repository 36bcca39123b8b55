// Messages at the MIDI input, played by the keyboard control on a recording output: every
// channel voice message on the keyboard's channel, a note's off where its on went, program
// changes through the selector, the keys drawn, and nothing while the keyboard does not play.

#include "Doubles.h"
#include "KlavoraTestAccess.h"

#include <QSignalSpy>
#include <QtTest>

using doubles::MessageTexts;
using Access = KlavoraTestAccess;

namespace {
enum class Moment { Playing, SwitchedOff, Demo, DeviceLost };
} // namespace
Q_DECLARE_METATYPE(Moment)

class TestMidiInput : public QObject {
    Q_OBJECT

private slots:
    void playsOnTheKeyboardsChannel_data() {
        QTest::addColumn<Moment>("moment");
        QTest::addColumn<QList<quint32>>("input");
        QTest::addColumn<QStringList>("sent");
        const QList<quint32> tune{0x503C94, 0x5000E4, 0x4001B4, 0x7F40B4, 0x000AB4, 0x003C84};
        const QStringList played{"92 3c 50", "e2 00 50", "b2 01 40",
                                 "b2 40 7f", "b2 0a 00", "82 3c 00"};
        QTest::newRow("notes, bend, modulation, sustain, pan") << Moment::Playing << tune << played;
        QTest::newRow("volume, expression, all notes off")
            << Moment::Playing << QList<quint32>{0x6407B0, 0x500BB0, 0x007BBF}
            << QStringList{"b2 07 64", "b2 0b 50", "b2 7b 00"};
        QTest::newRow("bank select, brightness, all sound off, reset all controllers")
            << Moment::Playing << QList<quint32>{0x0100B0, 0x0220B0, 0x404AB0, 0x0078B0, 0x0079B0}
            << QStringList{"b2 00 01", "b2 20 02", "b2 4a 40", "b2 78 00", "b2 79 00"};
        QTest::newRow("note on at velocity 0 is a note off")
            << Moment::Playing << QList<quint32>{0x00409F} << QStringList{"92 40 00"};
        QTest::newRow("key and channel pressure")
            << Moment::Playing << QList<quint32>{0x403CA4, 0x40D4}
            << QStringList{"a2 3c 40", "d2 40 00"};
        QTest::newRow("switched off (jukebox mode)")
            << Moment::SwitchedOff << tune << QStringList{};
        QTest::newRow("during the demo") << Moment::Demo << tune << QStringList{};
        QTest::newRow("device lost") << Moment::DeviceLost << tune << QStringList{};
    }

    void playsOnTheKeyboardsChannel() {
        QFETCH(Moment, moment);
        QFETCH(QList<quint32>, input);
        QFETCH(QStringList, sent);
        doubles::TestServices t;
        Klavora k(t.services);
        QVERIFY(k.instrument().OnPiano());
        k.instrument().ChangeChannel(2);
        if (moment == Moment::SwitchedOff) k.instrument().OffPiano();
        if (moment == Moment::Demo) Access::SetDemoPlay(k, true);
        if (moment == Moment::DeviceLost) {
            t.midi->healthy = false;
            emit t.midi->events().deviceLost();
        }
        t.midi->sent.clear();
        for (quint32 message : input)
            t.midiIn->inject(message);
        QCOMPARE(MessageTexts(t.midi->sent), sent);
    }

    // Key 12 is note 60 at the "BASE" octave; an octave step while it is held lets the same
    // key up, and a note off screen draws nothing.
    void heldNotesAreDrawnDown() {
        doubles::TestServices t;
        Klavora k(t.services);
        QVERIFY(k.instrument().OnPiano());
        t.midiIn->inject(0x503C90);
        QVERIFY(Access::IsDown(k, 12));
        t.midiIn->inject(0x500A90); // note 10: below the keys
        k.instrument().UpOctave();
        t.midiIn->inject(0x003C80);
        QVERIFY(!Access::IsDown(k, 12));
        t.midiIn->inject(0x503C90);
        QVERIFY(Access::IsDown(k, 0)); // one octave up, note 60 is the first key
        t.midiIn->inject(0x007BB0);    // all notes off
        QVERIFY(!Access::IsDown(k, 0));
    }

    // The selector's choice (as frmMain makes it) sends the program change, without the all
    // sound off of a click on it; with no selector to send it, it goes out as it came.
    void programChangeGoesThroughTheSelector_data() {
        QTest::addColumn<bool>("selector");
        QTest::newRow("through the selector") << true;
        QTest::newRow("no selector answers") << false;
    }
    void programChangeGoesThroughTheSelector() {
        QFETCH(bool, selector);
        doubles::TestServices t;
        Klavora k(t.services);
        QVERIFY(k.instrument().OnPiano());
        QSignalSpy chosen(&k, &Klavora::InstrumentChosen);
        if (selector)
            connect(&k, &Klavora::InstrumentChosen, &k,
                    [&k](std::int16_t musical) { k.instrument().ChangeMusical(musical); });
        t.midi->sent.clear();
        t.midiIn->inject(0x0AC5);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().value<std::int16_t>(), std::int16_t(11));
        QCOMPARE(MessageTexts(t.midi->sent), QStringList{"c0 0a"});
    }

    // A note held at the input ends where it sounds: after a channel step its off goes to the
    // old channel; a device step ends it on the old device first.
    void heldNoteEndsWhereItSounds_data() {
        QTest::addColumn<bool>("deviceStep"); // else a channel step
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("channel step") << false << QStringList{"91 3c 50", "81 3c 00", "92 3e 50"};
        QTest::newRow("device step") << true << QStringList{"91 3c 50", "81 3c 00"};
    }
    void heldNoteEndsWhereItSounds() {
        QFETCH(bool, deviceStep);
        QFETCH(QStringList, sent);
        doubles::TestServices t;
        Klavora k(t.services);
        QVERIFY(k.instrument().OnPiano());
        k.instrument().ChangeChannel(1);
        t.midi->sent.clear();
        t.midiIn->inject(0x503C90);
        if (deviceStep) {
            k.instrument().NextDevice();
            QCOMPARE(MessageTexts(t.midi->sent.mid(0, 2)), sent);
            t.midi->sent.clear();
            t.midiIn->inject(0x003C80);
            QCOMPARE(MessageTexts(t.midi->sent), QStringList{"81 3c 00"});
            QVERIFY(!Access::IsDown(k, 12));
            return;
        }
        k.instrument().ChangeChannel(2);
        t.midiIn->inject(0x003C80);
        t.midiIn->inject(0x503E90);
        QCOMPARE(MessageTexts(t.midi->sent), sent);
    }
};

QTEST_MAIN(TestMidiInput)
#include "tst_midiinput.moc"
