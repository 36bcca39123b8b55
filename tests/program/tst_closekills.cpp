// The real program killed at random moments of its close: the settings file is always the
// old one or the new one, byte for byte, and no temporary file stays behind: the only one a
// kill can leave is the killed writer's own, named for the instant before its rename, and
// the next close sweeps it away.

#include "Harness.h"
#include "Program.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>
#include <csignal>

namespace {
// Every key as the close writes them, so only the change makes the new file differ.
const QByteArray Old = "[Melotrix]\nOnTop=False\nLeft=100\nTop=100\nKeyUse=True\nTempo=120\n"
                       "Time=4\nChannel=0\n[Jukebox]\nAutoplay=False\nRepeat=False\n"
                       "Random=False\n[Channel_Musical]\n1=1\n2=1\n3=1\n4=40\n5=1\n6=1\n7=1\n"
                       "8=1\n9=1\n10=1\n11=1\n12=1\n13=1\n14=1\n15=1\n16=1\n";

// What a writer killed between its link and its rename leaves; the next write removes it.
const QRegularExpression TempOfKilledWriter(QStringLiteral("^\\.Melotrix\\.ini\\.\\d+\\.tmp$"));

// Starts the program on the old file and changes one setting: Ctrl+P, played notes no
// longer move the keys (KeyUse).
bool StartAndChange(harness::Program& program) {
    program.writeSettings(Old);
    if (!program.start()) return false;
    QTest::qWait(300);
    harness::Program::xdotool({"windowfocus", "--sync", program.windowId()});
    harness::Program::xdotool({"keydown", "ctrl"});
    harness::Program::xdotool({"key", "p"});
    harness::Program::xdotool({"keyup", "ctrl"});
    QTest::qWait(200);
    return true;
}
} // namespace

class TestCloseKills : public QObject {
    Q_OBJECT
private slots:
    void oldOrNewFileWhateverTheMoment() {
        HARNESS_REQUIRE("DISPLAY");
        harness::Program program;
        const auto files = [&program] {
            QStringList names = QDir(program.folder()).entryList(QDir::Files | QDir::Hidden);
            names.sort();
            return names;
        };
        QStringList expected = files() << QStringLiteral("Melotrix.ini");
        expected.sort();

        // A close that runs to the end gives the new file.
        QVERIFY2(StartAndChange(program), qPrintable(program.error()));
        QElapsedTimer close;
        close.start();
        QVERIFY(program.stop(SIGTERM));
        const qint64 closeMs = close.elapsed();
        const QByteArray New = program.readSettings();
        QVERIFY2(New != Old && New.contains("KeyUse=False"), New.constData());

        int olds = 0, news = 0, temps = 0;
        for (int run = 0; run < 30; ++run) {
            QVERIFY2(StartAndChange(program), qPrintable(program.error()));
            const int delay = QRandomGenerator::global()->bounded(int(closeMs) + 20);
            ::kill(pid_t(program.process().processId()), SIGTERM);
            QTest::qWait(delay);
            QVERIFY(program.stop(SIGKILL));
            const QByteArray now = program.readSettings();
            QVERIFY2(now == Old || now == New,
                     qPrintable(QString("run %1, killed %2 ms into the close:\n%3")
                                    .arg(run)
                                    .arg(delay)
                                    .arg(QString::fromUtf8(now))));
            (now == Old ? olds : news)++;
            QStringList left = files();
            temps += int(left.removeIf(
                [](const QString& name) { return TempOfKilledWriter.match(name).hasMatch(); }));
            QVERIFY2(left == expected, qPrintable(QString("run %1, killed %2 ms into the close: %3")
                                                      .arg(run)
                                                      .arg(delay)
                                                      .arg(files().join(u' '))));
        }
        // A close that runs to the end leaves no temporary file, whatever the kills left.
        QVERIFY2(StartAndChange(program), qPrintable(program.error()));
        QVERIFY(program.stop(SIGTERM));
        QVERIFY2(files() == expected, qPrintable(files().join(u' ')));
        qInfo("close %lld ms; after the kills %d old files, %d new ones, %d temporary files",
              closeMs, olds, news, temps);
    }
};

QTEST_MAIN(TestCloseKills)
#include "tst_closekills.moc"
