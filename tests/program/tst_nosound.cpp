// The real program without sound or without its MIDI port: one reason said once on standard
// error, with what to do, and none of the sound libraries' own error lines.

#include "Program.h"

#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

class TestNoSound : public QObject {
    Q_OBJECT
private slots:
    // Each row: the program's arguments and the one reason it must give, once.
    void saysWhyOnceAndNothingElse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("reason");
        QTest::newRow("alsa without a device")
            << QStringList{"--audio-driver", "alsa"}
            << "melotrix: no sound: no audio server answered (tried alsa)";
        QTest::newRow("every driver")
            << QStringList{} << "melotrix: no sound: no audio server answered (tried";
        QTest::newRow("not a SoundFont")
            << QStringList{"--soundfont", MELOTRIX_SOURCE_DIR "/README.md"}
            << "melotrix: no sound: the SoundFont " MELOTRIX_SOURCE_DIR
               "/README.md is missing or unreadable";
        QTest::newRow("no such port")
            << QStringList{"--midi-mapper", "no-such-port-anywhere"}
            << "melotrix: no MIDI output: no MIDI port matches --midi-mapper "
               "\"no-such-port-anywhere\"";
    }
    void saysWhyOnceAndNothingElse() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, reason);
        QTemporaryDir nowhere;
        QVERIFY(nowhere.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // No sound server answers, and ALSA knows no device, whatever this machine has.
        env.insert("PULSE_SERVER", "unix:" + nowhere.filePath("no-such-socket"));
        env.insert("ALSA_CONFIG_PATH", nowhere.filePath("no-such-asound.conf"));
        env.remove("JACK_DEFAULT_SERVER");
        env.insert("JACK_NO_START_SERVER", "1");
        harness::Program program;
        program.process().setProcessEnvironment(env);
        program.process().setProcessChannelMode(QProcess::SeparateChannels);
        QVERIFY2(program.start(arguments), qPrintable(program.error()));
        // The keyboard's switch-on tries the audio drivers on the output's own thread.
        QTest::qWait(1500);
        QVERIFY(program.stop(SIGTERM));
        const QString err = QString::fromLocal8Bit(program.process().readAllStandardError());
        QCOMPARE(program.process().exitCode(), 0);
        QVERIFY2(!err.contains("ALSA lib"), qPrintable(err));
        QVERIFY2(!err.contains("fluidsynth"), qPrintable(err));
        QVERIFY2(err.count(reason) == 1, qPrintable(err));
        // What to do comes right after it, on a line of its own.
        const QStringList lines = err.split('\n');
        int at = -1;
        for (int i = 0; i < lines.size() && at < 0; ++i)
            if (lines[i].startsWith(reason)) at = i;
        QVERIFY2(at >= 0 && at + 1 < lines.size() && lines[at + 1].startsWith("melotrix: "),
                 qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TestNoSound)
#include "tst_nosound.moc"
