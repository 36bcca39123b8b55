// The real program's jukebox under Xvfb: switched on from the popup menu, a file opened by
// typing its path into the open dialog, heard at the audio server, stopped, the next file
// of its folder; a MIDI file played to a JACK port named as the MIDI mapper.

#include "Harness.h"
#include "MediaDoubles.h"
#include "Program.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {
// The open button (25, at 12, 129 on the skin), then the file's path typed into the dialog.
bool OpenByTyping(harness::Program& program, const QString& file) {
    program.clickSkin({20, 135});
    return program.typeIntoOpenDialog(file, 5000);
}

struct Heard {
    double peak, hertz;
};
Heard Listen(int ms) {
    harness::Recorder recorder; // the sink's monitor: the keyboard's synth is off here
    if (!recorder.start()) return {-1, 0};
    recorder.recordFor(ms);
    const harness::Level level = recorder.stop();
    return {level.peak, harness::Recorder::frequency(recorder.samples())};
}

bool NoteOn(const QByteArray& m, int key) {
    return m.size() == 3 && (quint8(m[0]) & 0xF0) == 0x90 && m[1] == key && m[2] != 0;
}
} // namespace

class TestJukeboxProgram : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void aWaveIsHeardStoppedAndFollowed() {
        HARNESS_REQUIRE("MELOTRIX_TEST_SINK");
        const QString folder = dir.filePath("My Music");
        QVERIFY(QDir().mkpath(folder));
        const QString first = doubles::WriteWave(folder, "a tune.wav", 8, 440);
        doubles::WriteWave(folder, "b tune.wav", 8, 880);
        harness::Program program;
        program.writeSettings("[Melotrix]\nLeft=40\nTop=40\n[Jukebox]\nAutoplay=True\n");
        QVERIFY2(program.start(), qPrintable(program.error()));
        program.chooseJukebox();
        QVERIFY(OpenByTyping(program, first));
        QTest::qWait(500);
        Heard heard = Listen(1500);
        QVERIFY2(heard.peak > 0.2, qPrintable(QString("peak %1").arg(heard.peak)));
        QVERIFY2(std::abs(heard.hertz - 440) < 10, qPrintable(QString("%1 Hz").arg(heard.hertz)));

        program.clickSkin({60, 118}); // stop (20)
        QTest::qWait(300);
        heard = Listen(1000);
        QVERIFY2(heard.peak >= 0 && heard.peak < 0.01,
                 qPrintable(QString("peak %1").arg(heard.peak)));

        program.clickSkin({140, 118}); // next file (24): the folder's second tune
        QTest::qWait(500);
        heard = Listen(1500);
        QVERIFY2(heard.peak > 0.2, qPrintable(QString("peak %1").arg(heard.peak)));
        QVERIFY2(std::abs(heard.hertz - 880) < 15, qPrintable(QString("%1 Hz").arg(heard.hertz)));
        QVERIFY(program.stop(SIGTERM));
        QCOMPARE(program.process().exitCode(), 0);
    }

    void aMidiFilePlaysOnTheMapperPort() {
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        const QString tune =
            doubles::WriteFile(dir.path(), "tune.mid",
                               doubles::MidiFileBytes({{60, 0, 48}, {64, 48, 48}, {67, 96, 48}}));
        harness::MidiDump dump;
        QVERIFY2(dump.start(), qPrintable(dump.error()));
        harness::Program program;
        program.writeSettings("[Melotrix]\nLeft=40\nTop=40\n[Jukebox]\nAutoplay=True\n");
        QVERIFY2(program.start({"--midi-mapper", dump.clientName()}), qPrintable(program.error()));
        program.chooseJukebox();
        dump.clear(); // what the keyboard sent before it was switched off
        QVERIFY(OpenByTyping(program, tune));
        QList<int> keys;
        QElapsedTimer clock;
        clock.start();
        while (keys.size() < 3 && clock.elapsed() < 8000) {
            keys.clear();
            for (const QByteArray& m : dump.waitForMessages(1000, 200))
                for (int key : {60, 64, 67})
                    if (NoteOn(m, key) && !keys.contains(key)) keys << key;
        }
        QCOMPARE(keys, (QList<int>{60, 64, 67}));
        QVERIFY(program.stop(SIGTERM));
    }
};

QTEST_GUILESS_MAIN(TestJukeboxProgram)
#include "tst_jukeboxprogram.moc"
