// The keyboard control on the real MIDI output, its mapper routed to a JACK MIDI peer.

#include "Doubles.h"
#include "Harness.h"
#include "keyboard/KeyboardInstrument.h"
#include "keyboard/Klavora.h"
#include "platform/midi/MidiOutput.h"

#include <QtTest>

// Sends a bend, a note on and a note off through the system output and compares the raw bytes a
// separate client receives. The peer must be running first, because its client name becomes the
// mapper's port.
class TestKlavoraJack : public QObject {
    Q_OBJECT
private slots:
    void benderAndNotesReachThePeer() {
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        harness::MidiDump dump("klavora-dump");
        QVERIFY2(dump.start(), qPrintable(dump.error()));
        doubles::TestServices t;
        platform::MidiConfig config;
        config.mapperPort = dump.clientName();
        // Replaces the recording output before the control is built on these services.
        t.services.midi = platform::CreateSystemMidiOutput(config);
        Klavora k(t.services);
        QVERIFY(k.instrument().OnPiano());
        QCOMPARE(k.DeviceChangeErr(), QString("Ready"));
        // Switching on sends a program change and a pan; waiting for both before clearing keeps
        // them out of the comparison.
        dump.waitForMessages(2);
        dump.clear();
        k.instrument().ChangeBender(64);
        k.instrument().KeyNoteOn(12);
        k.instrument().KeyNoteOff(12);
        QList<QByteArray> got = dump.waitForMessages(3);
        // value() gives an empty array for a message that never came, so the comparison fails
        // instead of reading past the end.
        QCOMPARE(got.value(0).toHex(' '), QByteArray("e0 40 40"));
        QCOMPARE(got.value(1).toHex(' '), QByteArray("90 3c 40"));
        QCOMPARE(got.value(2).toHex(' '), QByteArray("80 3c 00"));
        QVERIFY(t.alerts->messages.isEmpty());
    }
};

QTEST_MAIN(TestKlavoraJack)
#include "tst_klavora_jack.moc"
