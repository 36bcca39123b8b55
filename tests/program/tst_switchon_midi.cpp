// The real program, its MIDI mapper routed to a real JACK MIDI peer: what switching on sends.

#include "Harness.h"
#include "Program.h"

#include <QtTest>
#include <csignal>

class TestSwitchOnMidi : public QObject {
    Q_OBJECT
private slots:
    // Channel is stored from 0 and goes straight into the status byte, so 2 gives c2 and b2.
    // Instruments are stored from 1 and sent from 0: 25 goes out as 24, hex 18. Controller 0a is
    // pan, and 40 is its centre.
    void switchOnSendsProgramAndPanOnTheStoredChannel_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("channel 3, guitar")
            << QByteArray("[Melotrix]\nChannel=2\n[Channel_Musical]\n3=25\n")
            << QStringList{"c2 18", "b2 0a 40"};
        QTest::newRow("channel 16 and instrument 129 out of range")
            << QByteArray("[Melotrix]\nChannel=16\n[Channel_Musical]\n1=129\n")
            << QStringList{"c0 00", "b0 0a 40"};
    }
    void switchOnSendsProgramAndPanOnTheStoredChannel() {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, expected);
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        static int run = 0;
        // The function runs once per row, so the static counter gives each row's JACK client a
        // name of its own.
        harness::MidiDump dump(QString("switchon-dump-%1").arg(++run));
        QVERIFY2(dump.start(), qPrintable(dump.error()));
        harness::Program program;
        program.writeSettings(settings);
        // The peer is already listening by now; started later, it could miss what switching on
        // sends.
        QVERIFY2(program.start({"--midi-mapper", dump.clientName()}), qPrintable(program.error()));
        const QStringList got = harness::HexMessages(dump.waitForMessages(2));
        QVERIFY2(got.size() >= 2, qPrintable(got.join(" | ") + program.output()));
        // Only the first two messages are fixed; others may follow them.
        QCOMPARE(got.mid(0, 2), expected);
        QVERIFY(program.stop(SIGTERM));
        // Read again after the stop, so messages sent up to the close count too. Status bytes e0
        // to ef are pitch bend.
        for (const QString& m : harness::HexMessages(dump.messages()))
            QVERIFY2(!m.startsWith('e'), qPrintable("pitch bend sent: " + m));
        QVERIFY(program.output().isEmpty() || !program.output().contains("Couldn't"));
    }
};

QTEST_GUILESS_MAIN(TestSwitchOnMidi)
#include "tst_switchon_midi.moc"
