// The real program with no audio server: none of the sound libraries' own error lines on
// standard error.

#include "Program.h"

#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

class TestNoSound : public QObject {
    Q_OBJECT
private slots:
    void noLibraryNoiseOnStandardError_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("alsa without a device") << QStringList{"--audio-driver", "alsa"};
        QTest::newRow("every driver") << QStringList{};
    }
    void noLibraryNoiseOnStandardError() {
        QFETCH(QStringList, arguments);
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
        const QByteArray err = program.process().readAllStandardError();
        QCOMPARE(program.process().exitCode(), 0);
        QVERIFY2(!err.contains("ALSA lib"), err.constData());
        QVERIFY2(!err.contains("fluidsynth"), err.constData());
    }
};

QTEST_GUILESS_MAIN(TestNoSound)
#include "tst_nosound.moc"
