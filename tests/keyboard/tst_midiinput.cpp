// Messages at the MIDI input, played by the keyboard control on a recording output: on the
// keyboard's channel, the listed controllers only, program changes through the selector, the
// keys drawn, and nothing while the keyboard does not play.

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
        const QStringList played{"92 3c 50", "e2 00 50", "b2 01 40", "b2 40 7f", "82 3c 00"};
        QTest::newRow("notes, bend, modulation, sustain; pan stays the keyboard's")
            << Moment::Playing << tune << played;
        QTest::newRow("volume, expression, all notes off")
            << Moment::Playing << QList<quint32>{0x6407B0, 0x500BB0, 0x007BBF}
            << QStringList{"b2 07 64", "b2 0b 50", "b2 7b 00"};
        QTest::newRow("note on at velocity 0 is a note off")
            << Moment::Playing << QList<quint32>{0x00409F} << QStringList{"92 40 00"};
        QTest::newRow("key and channel pressure stay out")
            << Moment::Playing << QList<quint32>{0x403CA4, 0x40D4} << QStringList{};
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

    void programChangeGoesThroughTheSelector() {
        doubles::TestServices t;
        Klavora k(t.services);
        QVERIFY(k.instrument().OnPiano());
        QSignalSpy chosen(&k, &Klavora::InstrumentChosen);
        t.midi->sent.clear();
        t.midiIn->inject(0x0AC5);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().first().value<std::int16_t>(), std::int16_t(11));
        QVERIFY(t.midi->sent.isEmpty()); // the selector's change sends it
    }
};

QTEST_MAIN(TestMidiInput)
#include "tst_midiinput.moc"
