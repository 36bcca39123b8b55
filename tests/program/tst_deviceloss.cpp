// The real program with its MIDI mapper on a port of a JACK server of the test's own, while
// that server goes away or freezes: the window keeps answering, the tip bar says the device
// no longer works and says it works again when the server is back, notes flow again, and
// SIGTERM ends the program at once, also while the server is frozen.

#include "Harness.h"
#include "PrivateJack.h"
#include "Program.h"

#include <QElapsedTimer>
#include <QImage>
#include <QtTest>
#include <csignal>

namespace {
// The tip bar and the octave display of the skin, in window coordinates.
const QRect TipBar{108, 29, 264, 12};
const QRect Octave{318, 18, 52, 9};

void TypeZ() {
    harness::Program::xdotool({"key", "--delay", "80", "z"});
}
} // namespace

class TestDeviceLoss : public QObject {
    Q_OBJECT
private slots:
    void lossIsSaidAndHealed_data() {
        QTest::addColumn<bool>("serverGoes");     // else it freezes (SIGSTOP)
        QTest::addColumn<bool>("closeWhileLost"); // else it comes back first
        QTest::newRow("server stopped, then back") << true << false;
        QTest::newRow("server frozen, then running again") << false << false;
        QTest::newRow("closed while the server is frozen") << false << true;
    }

    void lossIsSaidAndHealed() {
        QFETCH(bool, serverGoes);
        QFETCH(bool, closeWhileLost);
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        HARNESS_REQUIRE("DISPLAY");
        harness::PrivateJack jack;
        QVERIFY2(jack.start(), "the test's own JACK server did not start");
        const QString client = "loss-dump-" + QString::number(QCoreApplication::applicationPid());
        auto dump = std::make_unique<harness::MidiDump>(client);
        QVERIFY2(dump->start(), qPrintable(dump->error()));
        harness::Program program;
        QVERIFY2(program.start({"--midi-mapper", client}), qPrintable(program.error()));
        dump->waitForMessages(4, 3000); // the switch-on's program change and pan
        QTest::qWait(500);
        harness::Program::xdotool({"windowfocus", "--sync", program.windowId()});
        dump->clear();
        TypeZ();
        QCOMPARE(harness::HexMessages(dump->waitForMessages(3)),
                 (QStringList{"90 30 40", "a0 60 40", "80 30 00"}));
        const QImage ready = program.grabSkin(TipBar);

        if (serverGoes) {
            dump.reset();
            jack.stop();
        } else {
            jack.pause();
        }
        QVERIFY2(program.waitForLook(TipBar, ready, true, 10000),
                 "the tip bar still shows the device as ready");
        const QImage lost = program.grabSkin(TipBar);
        // The window answers: an octave step shows at once.
        const QImage base = program.grabSkin(Octave);
        QElapsedTimer answer;
        answer.start();
        harness::Program::xdotool({"key", "KP_Add"}); // no command: only the keyboard sees it
        harness::Program::xdotool({"key", "KP_5"});
        QVERIFY2(program.waitForLook(Octave, base, true, 1000), "the window does not answer");
        qInfo("octave step shown after %lld ms", answer.elapsed());
        TypeZ(); // into the void: dropped, never waiting

        if (closeWhileLost) {
            QElapsedTimer close;
            close.start();
            QVERIFY2(program.stop(SIGTERM, 2000), "SIGTERM did not end the program within 2 s");
            qInfo("closed %lld ms after SIGTERM", close.elapsed());
            return;
        }

        if (serverGoes) {
            QVERIFY2(jack.start(), "the test's own JACK server did not come back");
            dump = std::make_unique<harness::MidiDump>(client);
            QVERIFY2(dump->start(), qPrintable(dump->error()));
        } else {
            jack.resume();
        }
        QVERIFY2(program.waitForLook(TipBar, ready, false, 15000),
                 "the tip bar does not show the device as ready again");
        QVERIFY(lost != ready);
        dump->clear();
        harness::Program::xdotool({"key", "KP_2"}); // back to "BASE"
        TypeZ();
        const QStringList all = harness::HexMessages(dump->waitForMessages(6));
        QStringList notes; // the octave step's all sound off and key pressure aside
        for (const QString& m : all)
            if (m.startsWith('9') || m.startsWith('8')) notes << m;
        QVERIFY2(notes == (QStringList{"90 30 40", "80 30 00"}), qPrintable(all.join(" | ")));
        QElapsedTimer close;
        close.start();
        QVERIFY2(program.stop(SIGTERM, 2000), "SIGTERM did not end the program within 2 s");
    }
};

QTEST_MAIN(TestDeviceLoss)
#include "tst_deviceloss.moc"
