// The real program given hostile paths and files: a CD device that is a FIFO, a link to
// /dev/zero, a sparse file of 10 GB or an image that crashes libcdio still lets the window
// come up, the program lives on and SIGTERM ends it; a crafted wave in the jukebox is
// refused with a message, not an abort.

#include "Harness.h"
#include "Program.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>

namespace {

QStringList VisibleWindows(harness::Program& program, const QString& name) {
    const QByteArray found =
        harness::Program::xdotool({"search", "--all", "--onlyvisible", "--pid",
                                   QString::number(program.process().processId()), "--name", name});
    return found.isEmpty() ? QStringList{} : QString::fromLatin1(found).trimmed().split('\n');
}

// A PCM wave whose header claims 192 MHz and 1024 channels, with one frame of sound.
QByteArray CraftedWave() {
    QByteArray b;
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            b += char(v >> (8 * i));
    };
    auto u16 = [&](quint16 v) {
        b += char(v);
        b += char(v >> 8);
    };
    const quint16 channels = 1024;
    b += "RIFF";
    u32(36 + channels * 2);
    b += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(channels);
    u32(192000000);
    u32(0);
    u16(channels * 2);
    u16(16);
    b += "data";
    u32(channels * 2);
    return b + QByteArray(channels * 2, '\x10');
}

} // namespace

class TestHostileProgram : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString put(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
        return f.fileName();
    }

private slots:
    void aHostileCdDeviceDoesNotHoldTheProgram_data() {
        QTest::addColumn<QString>("device");
        const QString fifo = dir.filePath("fifo.cue");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QTest::newRow("a FIFO named .cue") << fifo;
        const QString zero = dir.filePath("zero.toc");
        QVERIFY(QFile::link("/dev/zero", zero));
        QTest::newRow("a link to /dev/zero named .toc") << zero;
        const QString sparse = put("big.toc", {});
        QVERIFY(QFile::resize(sparse, 10LL << 30));
        QTest::newRow("a sparse .toc of 10 GB") << sparse;
        QFile crash(MELOTRIX_SOURCE_DIR "/tests/fuzz/crashes/cdimage/nrg-194");
        QVERIFY(crash.open(QIODevice::ReadOnly));
        QTest::newRow("an .nrg that crashes libcdio") << put("crash.nrg", crash.readAll().mid(1));
    }
    void aHostileCdDeviceDoesNotHoldTheProgram() {
        QFETCH(QString, device);
        harness::Program program;
        QVERIFY2(program.start({"--cd-device", device}), qPrintable(program.error()));
        QTest::qWait(3000);
        QCOMPARE(program.process().state(), QProcess::Running);
        QVERIFY(program.stop(SIGTERM));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 0);
    }

    void aCraftedWaveIsRefusedInTheJukebox() {
        HARNESS_REQUIRE("MELOTRIX_TEST_SINK");
        const QString wave = put("crafted.wav", CraftedWave());
        harness::Program program;
        program.writeSettings("[Melotrix]\nLeft=40\nTop=40\n[Jukebox]\nAutoplay=True\n");
        QVERIFY2(program.start(), qPrintable(program.error()));
        program.chooseJukebox();
        program.clickSkin({20, 135}); // the open button
        QVERIFY(program.typeIntoOpenDialog(wave, 5000));
        // The refusal's message box carries the program's title beside the main window.
        QTRY_COMPARE_WITH_TIMEOUT(VisibleWindows(program, "^Melotrix$").size(), 2, 5000);
        QCOMPARE(program.process().state(), QProcess::Running);
        harness::Program::xdotool({"key", "Return"});
        QTRY_COMPARE_WITH_TIMEOUT(VisibleWindows(program, "^Melotrix$").size(), 1, 5000);
        QVERIFY(program.stop(SIGTERM));
        QCOMPARE(program.process().exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestHostileProgram)
#include "tst_hostileprogram.moc"
