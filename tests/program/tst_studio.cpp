// The real program as a citizen of a JACK graph: one client "Melotrix" with "MIDI out" and
// "MIDI in" from the start to the end, a server that stops under held notes never crashes it
// and its return heals the device without a step (on a JACK server of the test's own), a
// patchbay's connection to "MIDI out" outlives idle time and device steps, the built-in
// synthesizer is heard out of the client's audio ports, and what a source
// plays into "MIDI in" is played by the keyboard on its own channel (on the harness's server:
// JACK has 8 server rows machine-wide, and only the cases that end one need their own).

#include "Harness.h"
#include "JackPeer.h"
#include "PrivateJack.h"
#include "Program.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QtTest>
#include <csignal>

namespace {
const QRect TipBar{108, 29, 264, 12};
const QRect Keys{6, 73, 467, 75}; // the key view, in window coordinates
const QRect Selector{10, 57, 138, 14};

// The clients of this program on the server ("Melotrix", "Melotrix-01", ...).
QSet<QString> OwnClients() {
    QSet<QString> clients;
    for (const QString& port : harness::jackLsp())
        if (port.startsWith("Melotrix")) clients.insert(port.section(':', 0, 0));
    return clients;
}

// The program's one client on the server, once its ports are there; empty when there is none
// or more than one.
QString OwnClient(int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        const QSet<QString> clients = OwnClients();
        if (clients.size() > 1) return {};
        if (clients.size() == 1) {
            const QString client = *clients.begin();
            const QStringList ports = harness::jackLsp();
            if (ports.contains(client + ":MIDI out") && ports.contains(client + ":MIDI in"))
                return client;
        }
        QTest::qWait(100);
    }
    return {};
}

bool WaitForConnection(const QString& port, const QString& other, bool wanted, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (harness::jackConnections(port).contains(other) == wanted) return true;
        QTest::qWait(100);
    }
    return false;
}

void Key(const QString& name) {
    harness::Program::xdotool({"key", "--delay", "60", name});
}

QStringList NotesOf(const QList<QByteArray>& messages) {
    QStringList notes;
    for (const QString& m : harness::HexMessages(messages))
        if (m.startsWith('9') || m.startsWith('8')) notes << m;
    return notes;
}

QString Unique(const char* what) {
    return QString("%1-%2").arg(what).arg(QCoreApplication::applicationPid());
}
} // namespace

class TestStudio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        HARNESS_REQUIRE("DISPLAY");
    }

    void serverEndsUnderHeldNotes_data() {
        QTest::addColumn<int>("cycles");
        QTest::addColumn<int>("typingMs"); // while the server is away
        QTest::newRow("stopped once, typing 3 s") << 1 << 3000;
        QTest::newRow("ten stop/start cycles with device steps") << 10 << 400;
    }

    void serverEndsUnderHeldNotes() {
        QFETCH(int, cycles);
        QFETCH(int, typingMs);
        harness::PrivateJack jack;
        QVERIFY2(jack.start(), "the test's own JACK server did not start");
        const QString client = Unique("studio-dump");
        auto dump = std::make_unique<harness::MidiDump>(client);
        QVERIFY2(dump->start(), qPrintable(dump->error()));
        harness::Program program;
        QVERIFY2(program.start({"--midi-mapper", client}), qPrintable(program.error()));
        dump->waitForMessages(2, 3000); // the switch-on's program change and pan
        harness::Program::xdotool({"windowfocus", "--sync", program.windowId()});
        QTest::qWait(300);
        const QImage ready = program.grabSkin(TipBar);

        for (int cycle = 0; cycle < cycles; ++cycle) {
            dump->clear();
            harness::Program::xdotool({"keydown", "z", "keydown", "x"}); // two notes held
            QVERIFY2(dump->waitForMessages(2).size() >= 2, "the held notes were not heard");
            dump.reset();
            jack.stop(); // SIGTERM, as a patchbay's Stop does
            QVERIFY2(program.waitForLook(TipBar, ready, true, 10000),
                     "the tip bar still shows the device as ready");
            QElapsedTimer typing;
            typing.start();
            while (typing.elapsed() < typingMs)
                Key("c");
            harness::Program::xdotool({"keyup", "z", "keyup", "x"});
            QCOMPARE(program.process().state(), QProcess::Running);

            QVERIFY2(jack.start(), "the test's own JACK server did not come back");
            dump = std::make_unique<harness::MidiDump>(client);
            QVERIFY2(dump->start(), qPrintable(dump->error()));
            QVERIFY2(program.waitForLook(TipBar, ready, false, 15000),
                     qPrintable(QString("cycle %1: the device is not ready again").arg(cycle)));
            QCOMPARE(OwnClients(), QSet<QString>{"Melotrix"});
            if (cycles > 1) {
                Key("KP_Decimal"); // a device step away and back
                Key("KP_0");
                QTest::qWait(300);
            }
            dump->clear();
            Key("z");
            QCOMPARE(NotesOf(dump->waitForMessages(3)), (QStringList{"90 30 40", "80 30 00"}));
        }
        QElapsedTimer close;
        close.start();
        QVERIFY2(program.stop(SIGTERM, 2000), "SIGTERM did not end the program within 2 s");
    }

    // A patchbay's connection to "MIDI out" keeps hearing the keyboard, whichever device the
    // keyboard plays on, and the program's own connection to a chosen port goes with the step.
    void portsLastAndTheUsersConnectionStays() {
        harness::MidiDump target(Unique("studio-target"));
        QVERIFY2(target.start(), qPrintable(target.error()));
        harness::Program program;
        QVERIFY2(program.start(), qPrintable(program.error())); // the built-in synthesizer
        const QString client = OwnClient();
        QVERIFY2(!client.isEmpty(), qPrintable(harness::jackLsp().join(' ')));
        const QString out = client + ":MIDI out";
        harness::MidiDump monitor(Unique("studio-monitor"));
        QVERIFY2(monitor.start(), qPrintable(monitor.error()));
        QProcess::execute("jack_connect", {out, monitor.portName()});
        harness::Program::xdotool({"windowfocus", "--sync", program.windowId()});

        const auto heard = [&](const char* when) {
            monitor.clear();
            Key("z");
            const QStringList notes = NotesOf(monitor.waitForMessages(3));
            if (notes != QStringList{"90 30 40", "80 30 00"})
                qWarning("%s: %s", when, qPrintable(notes.join(" | ")));
            return notes == QStringList{"90 30 40", "80 30 00"};
        };
        QVERIFY(heard("on the built-in synthesizer"));
        QTest::qWait(6000); // idle
        QVERIFY(harness::jackLsp().contains(out));
        QVERIFY(heard("after 6 s of idle"));

        Key("KP_Decimal"); // the next device: the first JACK port, the target
        QVERIFY2(WaitForConnection(out, target.portName(), true, 3000),
                 "the chosen port is not connected");
        QVERIFY(heard("on the target"));
        Key("KP_0"); // back to the mapper
        QVERIFY2(WaitForConnection(out, target.portName(), false, 3000),
                 "the program's own connection outlived the step back");
        QVERIFY(harness::jackConnections(out).contains(monitor.portName()));
        QVERIFY(heard("back on the built-in synthesizer"));
        QCOMPARE(OwnClients(), QSet<QString>{client});
        QVERIFY(program.stop(SIGTERM));
    }

    // While a JACK server runs the built-in synthesizer plays out of the program's client:
    // its audio ports go to the hardware outputs, and a key is heard at a connected peer.
    void synthPlaysOutOfTheClient() {
        harness::Program program;
        QVERIFY2(program.start(), qPrintable(program.error()));
        const QString client = OwnClient();
        QVERIFY2(!client.isEmpty(), qPrintable(harness::jackLsp().join(' ')));
        const QString left = client + ":Synth out L";
        const QString right = client + ":Synth out R";
        QVERIFY2(WaitForConnection(left, "system:playback_1", true, 5000),
                 qPrintable(harness::jackLsp({"-c"}).join('\n')));
        QVERIFY(harness::jackConnections(right).contains("system:playback_2"));
        harness::JackPeer ear(Unique("studio-ear"));
        QVERIFY(ear.start());
        QVERIFY(ear.connect(left, ear.audioInPort(false)));
        QVERIFY(ear.connect(right, ear.audioInPort(true)));
        harness::Program::xdotool({"windowfocus", "--sync", program.windowId()});
        QTest::qWait(300);
        QCOMPARE(ear.audioPeak(false), 0.0f); // nothing plays yet
        Key("z");
        QTRY_VERIFY(ear.audioPeak(false) > 0.01f && ear.audioPeak(true) > 0.01f);
        QVERIFY(program.stop(SIGTERM));
    }

    // What a studio sends on channel 5 at "MIDI in" (notes, a bend, controllers with bank
    // select, all sound off and reset all controllers, key and channel pressure, a program
    // change) comes out on the keyboard's channel (1) in order, clock and active sensing stay
    // out, the key is drawn down while held, and the program change chooses the instrument as
    // the selector does, without the selector's own all sound off.
    void inputPlaysOnTheKeyboardsChannel() {
        harness::MidiDump target(Unique("studio-target"));
        QVERIFY2(target.start(), qPrintable(target.error()));
        harness::JackPeer source(Unique("studio-source"));
        QVERIFY(source.start());
        harness::Program program;
        QVERIFY2(
            program.start({"--midi-mapper", target.clientName(), "--midi-input", source.outPort()}),
            qPrintable(program.error()));
        const QString client = OwnClient();
        QVERIFY(!client.isEmpty());
        QVERIFY2(WaitForConnection(client + ":MIDI in", source.outPort(), true, 5000),
                 "the named source is not connected");
        target.waitForMessages(2, 3000);
        QTest::qWait(300);
        target.clear();
        const QImage keysUp = program.grabSkin(Keys);
        const QImage selector = program.grabSkin(Selector);

        source.send(QByteArray("\x94\x3c\x50", 3));
        QCOMPARE(harness::HexMessages(target.waitForMessages(1)), QStringList{"90 3c 50"});
        QVERIFY2(program.waitForLook(Keys, keysUp, true, 2000), "the held key is not drawn");
        source.send(QByteArray("\xf8\xfe", 1));
        source.send(QByteArray("\xfe", 1));
        source.send(QByteArray("\xe4\x00\x50", 3));
        source.send(QByteArray("\xb4\x01\x40", 3)); // modulation
        source.send(QByteArray("\xb4\x0a\x00", 3)); // pan
        source.send(QByteArray("\xb4\x00\x01", 3)); // bank select, MSB
        source.send(QByteArray("\xb4\x20\x02", 3)); // and LSB
        source.send(QByteArray("\xa4\x3c\x40", 3));
        source.send(QByteArray("\xd4\x40", 2));
        source.send(QByteArray("\xb4\x78\x00", 3)); // all sound off
        source.send(QByteArray("\xb4\x79\x00", 3)); // reset all controllers
        source.send(QByteArray("\x84\x3c\x00", 3));
        QVERIFY2(program.waitForLook(Keys, keysUp, false, 2000), "the key is not drawn up");
        source.send(QByteArray("\xc4\x0a", 2)); // program 11
        const QStringList want{"90 3c 50", "e0 00 50", "b0 01 40", "b0 0a 00",
                               "b0 00 01", "b0 20 02", "a0 3c 40", "d0 40",
                               "b0 78 00", "b0 79 00", "80 3c 00", "c0 0a"};
        const QStringList all = harness::HexMessages(target.waitForMessages(want.size()));
        QVERIFY2(all == want, qPrintable(all.join(" | ")));
        QVERIFY2(program.waitForLook(Selector, selector, true, 2000), "the selector is unchanged");
        QVERIFY(program.stop(SIGTERM));
        QVERIFY2(program.readSettings().contains("[Channel_Musical]\n1=11") ||
                     program.readSettings().contains("[Channel_Musical]\r\n1=11"),
                 program.readSettings().constData());
    }

    void inputSourcesFollowTheOption_data() {
        QTest::addColumn<QString>("option"); // "" leaves --midi-input out; "@" the source's name
        QTest::addColumn<bool>("physical");
        QTest::addColumn<bool>("connected");
        QTest::newRow("default: a hardware source") << "" << true << true;
        QTest::newRow("default: a software source") << "" << false << false;
        QTest::newRow("by name, appearing later") << "@" << false << true;
        QTest::newRow("none, a hardware source") << "none" << true << false;
    }

    // Every source starts after the program, so each case also shows a source that appears.
    void inputSourcesFollowTheOption() {
        QFETCH(QString, option);
        QFETCH(bool, physical);
        QFETCH(bool, connected);
        const QString name = Unique("studio-late");
        QStringList arguments;
        if (!option.isEmpty()) arguments << "--midi-input" << (option == "@" ? name : option);
        harness::Program program;
        QVERIFY2(program.start(arguments), qPrintable(program.error()));
        const QString in = OwnClient() + ":MIDI in";
        QVERIFY(in != ":MIDI in");
        harness::JackPeer source(name, physical);
        QVERIFY(source.start());
        QVERIFY2(WaitForConnection(in, source.outPort(), connected, 3000),
                 connected ? "the source is not connected" : "the source is connected");
        if (!connected) { // and stays so
            QTest::qWait(1000);
            QVERIFY(!harness::jackConnections(in).contains(source.outPort()));
        }
        QVERIFY(program.stop(SIGTERM));
    }
};

QTEST_MAIN(TestStudio)
#include "tst_studio.moc"
