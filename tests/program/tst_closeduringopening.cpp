// The real program: SIGTERM while the window flies in ends it there. The keyboard is never
// switched on, so nothing reaches the MIDI peer, and the program is gone.

#include "Harness.h"
#include "Program.h"

#include <QElapsedTimer>
#include <QtTest>
#include <csignal>

namespace {
QByteArray Visible(qint64 pid, const QString& name) {
    return harness::Program::xdotool(
        {"search", "--all", "--onlyvisible", "--pid", QString::number(pid), "--name", name});
}
} // namespace

class TestCloseDuringOpening : public QObject {
    Q_OBJECT
private slots:
    void sigtermDuringTheOpeningAnimationSendsNothing() {
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        // The animation lasts a fifth of a second: a run whose window was already up when the
        // program was caught proves nothing and is tried again.
        bool caught = false;
        for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
            harness::MidiDump dump;
            QVERIFY2(dump.start(), qPrintable(dump.error()));
            harness::Program program;
            QVERIFY2(program.launch({"--midi-mapper", dump.clientName()}),
                     qPrintable(program.error()));
            const qint64 pid = program.process().processId();

            // The first window of the program that shows is the animation's caption bar.
            QElapsedTimer clock;
            clock.start();
            while (Visible(pid, "").isEmpty() && clock.elapsed() < 15000)
                program.process().waitForFinished(5);
            ::kill(pid_t(pid), SIGSTOP); // held in the middle of the animation
            caught = Visible(pid, "^Melotrix$").isEmpty();
            ::kill(pid_t(pid), SIGTERM);
            ::kill(pid_t(pid), SIGCONT);

            QVERIFY2(program.process().waitForFinished(10000), "the program did not end");
            QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.process().exitCode(), 0);
            QVERIFY(program.readSettings().contains("[Jukebox]")); // the shutdown wrote them
            QTest::qWait(300); // anything still on its way to the peer
            const QList<QByteArray> sent = dump.messages();
            if (caught) {
                QStringList hex;
                for (const QByteArray& m : sent)
                    hex << QString::fromLatin1(m.toHex(' '));
                QVERIFY2(sent.isEmpty(), qPrintable(hex.join(" | ")));
            }
        }
        QVERIFY2(caught, "the animation was never caught running");
    }
};

QTEST_GUILESS_MAIN(TestCloseDuringOpening)
#include "tst_closeduringopening.moc"
