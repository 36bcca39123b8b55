// Every PulseAudio stream of the program names the program, its icon and its role, read back
// from the harness's server with pactl: the synth's, the CD's, a wave file's, and Qt's sound
// effects stream.

#include "CdImage.h"
#include "Harness.h"
#include "MediaDoubles.h"
#include "platform/audio/ProgramStreams.h"
#include "platform/audio/PulseSynthStream.h"
#include "platform/audio/WaveSound.h"
#include "platform/cd/CdDrive.h"
#include "platform/media/MediaDevice.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

using Properties = QMap<QString, QString>;

// The properties of this process's playback streams, one map per stream.
QList<Properties> OurStreams() {
    QProcess pactl;
    pactl.start("pactl", {"list", "sink-inputs"});
    pactl.waitForFinished(5000);
    QList<Properties> streams;
    for (const QString& block :
         QString::fromUtf8(pactl.readAllStandardOutput()).split("Sink Input #")) {
        Properties p;
        for (const QString& line : block.split('\n')) {
            const qsizetype eq = line.indexOf(" = \"");
            if (eq > 0) p[line.left(eq).trimmed()] = line.mid(eq + 4).chopped(1);
        }
        if (p.value("application.process.id") ==
            QString::number(QCoreApplication::applicationPid()))
            streams << p;
    }
    return streams;
}

void Silence(void*, float* out, int frames) {
    std::memset(out, 0, std::size_t(frames) * 2 * sizeof(float));
}

} // namespace

class TestProgramStreams : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // One stream of ours is there, and it says who it is.
    void verifyTheOneStream(const QString& mediaName) {
        QList<Properties> streams;
        QTRY_VERIFY((streams = OurStreams()).size() == 1);
        const Properties& p = streams.front();
        QCOMPARE(p.value("application.name"), QString("Melotrix"));
        QCOMPARE(p.value("application.icon_name"), QString("melotrix"));
        QCOMPARE(p.value("media.role"), QString("music"));
        if (!mediaName.isEmpty()) QCOMPARE(p.value("media.name"), mediaName);
    }

private slots:
    void initTestCase() {
        HARNESS_REQUIRE("MELOTRIX_TEST_SINK");
        platform::ExportProgramStreamProperties(); // as the program does first of all
    }

    void synth() {
        auto stream = platform::PulseSynthStream::open({}, Silence, nullptr);
        QVERIFY(stream);
        verifyTheOneStream("Keyboard");
    }

    void waveFile() {
        auto devices = platform::CreateSystemMediaDevices({});
        auto device = devices->create("WaveAudio");
        QVERIFY(device->open(doubles::WriteWave(dir_.path(), "tone.wav", 2.0)));
        device->play();
        verifyTheOneStream("Wave sound");
    }

    void cdAudio() {
        auto drive = platform::CreateSystemCdDrive(
            {cdimage::WriteCue(dir_.path(), "disc", cdimage::Disc({3}))});
        QVERIFY(drive->open());
        QVERIFY(drive->playFrom(platform::CdPlace::track(1)));
        verifyTheOneStream("CD audio");
    }

    // Qt's own stream, named through the environment the program sets.
    void soundEffects() {
        platform::AudioSinkWaveSound sound;
        QFile click(doubles::WriteWave(dir_.path(), "click.wav", 2.0));
        QVERIFY(click.open(QIODevice::ReadOnly));
        QVERIFY(sound.play(click.readAll()));
        verifyTheOneStream({});
    }
};

QTEST_GUILESS_MAIN(TestProgramStreams)
#include "tst_programstreams.moc"
