// Files a hostile or unlucky user gives the program, through the real layers: each is refused
// with its reason or played, and none aborts the test or keeps it waiting.

#include "CdImage.h"
#include "platform/audio/SoundFile.h"
#include "platform/cd/CdDrive.h"
#include "platform/cd/CdDriveSheet.h"
#include "platform/cd/CdioImage.h"
#include "platform/media/WaveFileDevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <numbers>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// RIFF stores its numbers low byte first, so the shift starts at 0. The cast to char keeps the
// lowest eight bits of each shifted value: 44100 is 0xAC44 and becomes 44 AC 00 00.
void Append32(QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b += char(v >> (8 * i));
}
void Append16(QByteArray& b, quint16 v) {
    b += char(v);
    b += char(v >> 8);
}

// A PCM wave whose header claims the rate and channels, holding frames frames of 16 bits.
QByteArray Wave(quint32 rate, quint16 channels, quint32 frames) {
    // Only the bytes of the frames really asked for are written, so the files stay small whatever
    // the header claims: one frame of 1024 channels is 2048 bytes.
    const quint32 data = frames * channels * 2;
    QByteArray b("RIFF");
    // The RIFF size leaves out its own eight-byte header: 4 bytes of "WAVE", 8 + 16 of the format
    // chunk and 8 of the data chunk's header make 36, then come the samples.
    Append32(b, 36 + data);
    b += "WAVEfmt ";
    Append32(b, 16);
    Append16(b, 1);
    Append16(b, channels);
    Append32(b, rate);
    // Bytes per second, in unsigned arithmetic that wraps for the absurd rates: 2 GHz stereo needs
    // 8000000000 and stores 3705032704. The tests look for the rate itself in the error text, not
    // for this field.
    Append32(b, rate * channels * 2);
    Append16(b, quint16(channels * 2));
    Append16(b, 16);
    b += "data";
    Append32(b, data);
    return b + QByteArray(qsizetype(data), '\x10');
}

// An AIFF sound of 44.1 kHz mono, as a drum kit's samples are.
QByteArray Aiff(quint32 frames) {
    // AIFF is the big-endian counterpart of RIFF, so this shifts down from the high byte and can't
    // share Append32.
    auto be32 = [](QByteArray& b, quint32 v) {
        for (int i = 3; i >= 0; --i)
            b += char(v >> (8 * i));
    };
    QByteArray comm;
    comm += char(0);
    comm += char(1); // channels
    be32(comm, frames);
    comm += char(0);
    comm += char(16);                          // bits
    // The exponent 0x400E is 16383 + 15 and the mantissa begins with 0xAC44, whose top bit stands
    // for 2 to the 15th, so the value is exactly 0xAC44 = 44100.
    comm += QByteArray("\x40\x0e\xac\x44", 4); // 44100 as an 80-bit number...
    comm += QByteArray(6, '\0');               // ...its mantissa's low bytes
    // A sound chunk begins with two 32-bit numbers, offset and block size, before its samples;
    // both are zero here. They count in the chunk's size below.
    QByteArray ssnd(8, '\0');
    ssnd += QByteArray(qsizetype(frames) * 2, '\x20');
    QByteArray body("AIFF");
    body += "COMM";
    be32(body, quint32(comm.size()));
    body += comm + "SSND";
    be32(body, quint32(ssnd.size()));
    body += ssnd;
    QByteArray file("FORM");
    be32(file, quint32(body.size()));
    return file + body;
}

// Counts through Linux's /proc. Whatever the listing itself opens is in each count alike, so only
// the difference between two calls means something.
int OpenDescriptors() {
    return int(QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

} // namespace

// The _data functions write their files into dir_ and pass on the paths; the test functions then
// open them through the platform layer. QtTest builds all rows of a test before it runs the first,
// so files made in a table need different names, while a sheet written inside a test function may
// reuse one.
class tst_HostileFiles : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Truncating lets a name be used again: sheet.cue is rewritten for each row, and no tail of a
    // longer sheet stays behind.
    QString put(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
        return path;
    }
    QString fifo(const QString& name) {
        const QString path = dir_.filePath(name);
        ::unlink(QFile::encodeName(path).constData());
        // mkfifo fails on a name that exists, hence the unlink before it. A plain open of a FIFO
        // for reading waits until someone writes, which is how such a name could hang the program.
        // An empty result tells the test that the setup failed.
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    }
    QString link(const QString& name, const QString& target) {
        const QString path = dir_.filePath(name);
        // QFile::link doesn't replace an existing name, so an old one goes first.
        QFile::remove(path);
        return QFile::link(target, path) ? path : QString();
    }
    QString sparse(const QString& name, qint64 size) {
        const QString path = put(name, {});
        // Growing the file by resize writes no data, so on a file system with sparse files 10 GB
        // cost next to no disk space or time.
        return QFile::resize(path, size) ? path : QString();
    }
    // A FLAC of 44.1 kHz stereo whose header says no length, as streaming encoders write it.
    QString flacOfUnknownLength(const QString& name, qint64 frames) {
        const QString path = dir_.filePath(name);
        if (!cdimage::WriteSound(path, frames, 440)) return {};
        QFile f(path);
        if (!f.open(QIODevice::ReadWrite)) return {};
        // 26 bytes reach just past the sample count: "fLaC" and the block header take 8, and the
        // count ends in STREAMINFO's byte 17, the file's byte 25.
        QByteArray head = f.read(26);
        // The upper half of byte 21 belongs to the bits per sample and must survive, so only the
        // lower four bits are cleared here and the other 32 in the next four bytes. A count of
        // zero means unknown in FLAC.
        head[21] = char(head[21] & 0xF0); // STREAMINFO's total samples: 36 bits from byte 21
        head.replace(22, 4, QByteArray(4, '\0'));
        f.seek(0);
        f.write(head);
        return path;
    }
    // A FLAC of 16-bit stereo at the rate, a tone of hz for the seconds.
    QString toneAt(const QString& name, int rate, double seconds, double hz) {
        const QString path = dir_.filePath(name);
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = 2;
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
        if (!file) return {};
        // Two samples for each frame, left and right interleaved: two seconds at 22050 Hz are
        // 44100 frames and 88200 samples.
        std::vector<std::int16_t> pcm(std::size_t(rate * seconds) * 2);
        for (std::size_t i = 0; i < pcm.size() / 2; ++i)
            pcm[2 * i] = pcm[2 * i + 1] =
                std::int16_t(12000 * std::sin(2 * std::numbers::pi * hz * double(i) / rate));
        // This call counts frames, not samples, hence half the vector's size.
        sf_writef_short(file, pcm.data(), sf_count_t(pcm.size() / 2));
        sf_close(file);
        return path;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The cue sheets name this file without a folder, so it has to lie beside them in dir_.
        // Its four seconds are what the expected track lengths add up to.
        QVERIFY(cdimage::WriteSound(dir_.filePath("four.wav"), cdimage::Msf(0, 4, 0), 440));
    }

    // ---- the jukebox's wave device ----

    void aWaveIsRefusedWithItsReasonOrPlays_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason"); // empty: it opens with a length
        QTest::newRow("192 MHz, 1024 channels")
            << put("wide.wav", Wave(192000000, 1024, 1)) << "a sample rate of 192000000 Hz";
        QTest::newRow("2 GHz stereo")
            << put("fast.wav", Wave(2000000000, 2, 4)) << "a sample rate of 2000000000 Hz";
        QTest::newRow("300 channels") << put("many.wav", Wave(44100, 300, 100)) << "300 channels";
        QTest::newRow("a FIFO") << fifo("fifo.wav") << "the name is not a file";
        QTest::newRow("a link to /dev/zero")
            << link("zero.wav", "/dev/zero") << "the name is not a file";
        // 4410 frames at 44100 Hz last a tenth of a second, the 100.0 the test expects as length.
        // The content decides here, not the ending.
        QTest::newRow("AIFF named .wav") << put("kick.wav", Aiff(4410)) << "";
    }
    void aWaveIsRefusedWithItsReasonOrPlays() {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        // An empty path comes from a helper that couldn't make its FIFO or link; without this
        // check the refusal would prove nothing.
        QVERIFY(!path.isEmpty());
        const auto device = platform::CreateWaveFileDevice({}, nullptr);
        const bool opened = device->open(path);
        if (reason.isEmpty()) {
            QVERIFY2(opened, qPrintable(device->errorText()));
            QCOMPARE(device->length(), 100.0);
        } else {
            QVERIFY(!opened);
            QVERIFY2(device->errorText().contains(reason), qPrintable(device->errorText()));
        }
    }

    // ---- cue sheets of sound files ----

    void aSheetIsRefusedOrGivesItsTracks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lengths"); // empty: no disc
        const QString file = "FILE \"four.wav\" WAVE\n";
        // At 75 frames a second this is 954438 * 4500 = 4294971000 frames, just above 2 to the
        // 32nd. Cut to 32 bits it would look like frame 3704, only 49 seconds in.
        QTest::newRow("an INDEX past any disc") << file + "TRACK 01 AUDIO\nINDEX 01 954438:00:00\n"
                                                << QStringList();
        QTest::newRow("a PREGAP past any disc")
            << file + "TRACK 01 AUDIO\nPREGAP 999999999:00:00\nINDEX 01 00:00:00\n"
            << QStringList();
        // Track 1 runs from 0 to 2 seconds in the file and gets the one-second gap on top, so it
        // is 3 seconds long; track 2 has the file's last 2.
        QTest::newRow("a POSTGAP, then the next INDEX in the same file")
            << file + "TRACK 01 AUDIO\nINDEX 01 00:00:00\nPOSTGAP 00:01:00\n"
                      "TRACK 02 AUDIO\nINDEX 01 00:02:00\n"
            << QStringList{"00:03:00", "00:02:00"};
        // The first INDEX 01 counts: track 1 lasts from 0 to 3 seconds. Had the second one moved
        // its start, it would be 2 seconds long.
        QTest::newRow("two INDEX 01 in a track")
            << file + "TRACK 01 AUDIO\nINDEX 01 00:00:00\nINDEX 01 00:01:00\n"
                      "TRACK 02 AUDIO\nINDEX 01 00:03:00\n"
            << QStringList{"00:03:00", "00:01:00"};
        QTest::newRow("one track") << file + "TRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                   << QStringList{"00:04:00"};
        QString many;
        for (int t = 1; t <= 100; ++t)
            many += file + QString("TRACK %1 AUDIO\nINDEX 01 00:00:00\n").arg(t);
        // A disc holds at most 99 tracks, so the hundredth makes the whole sheet refused;
        // aFileNamedAgainIsOpenOnce shows that 99 load.
        QTest::newRow("100 tracks") << many << QStringList();
    }
    void aSheetIsRefusedOrGivesItsTracks() {
        QFETCH(QString, text);
        QFETCH(QStringList, lengths);
        const auto reader = platform::CreateCdSheetReader();
        const std::optional<platform::CdToc> toc = reader->load(put("sheet.cue", text.toUtf8()));
        QCOMPARE(toc.has_value(), !lengths.isEmpty());
        if (!toc) return;
        QStringList got;
        for (int t = 1; t <= toc->tracks(); ++t)
            got << platform::CdMsf(toc->length(t));
        QCOMPARE(got, lengths);
    }

    // A sheet naming one file for each of its tracks keeps one decoder of it open.
    void aFileNamedAgainIsOpenOnce() {
        QString text;
        for (int t = 1; t <= 99; ++t)
            text += QString("FILE \"four.wav\" WAVE\nTRACK %1 AUDIO\nINDEX 01 00:00:00\n").arg(t);
        const int before = OpenDescriptors();
        const auto reader = platform::CreateCdSheetReader();
        const std::optional<platform::CdToc> toc = reader->load(put("again.cue", text.toUtf8()));
        QVERIFY(toc);
        QCOMPARE(toc->tracks(), 99);
        // The reader is still alive here and holds what it opened. A decoder for each track would
        // add 99 descriptors; the limit of 2 leaves room for one more than the single sound file.
        QVERIFY2(OpenDescriptors() - before <= 2, qPrintable(QString::number(OpenDescriptors())));
    }

    // Measured by decoding it once: the length its header leaves out.
    void aFlacOfUnknownLengthGetsItsLength() {
        const QString flac = flacOfUnknownLength("stream.flac", cdimage::Msf(0, 3, 0));
        QVERIFY(!flac.isEmpty());
        QString error;
        const auto sound = platform::SoundFile::open(flac, &error);
        QVERIFY2(sound, qPrintable(error));
        // Makes sure the patched header really hides the length (-1 is unknown); otherwise the
        // sheet's 00:03:00 could come straight from the header.
        QCOMPARE(sound->frames(), qint64(-1));
        const auto reader = platform::CreateCdSheetReader();
        const auto toc = reader->load(
            put("stream.cue", "FILE \"stream.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"));
        QVERIFY(toc);
        QCOMPARE(platform::CdMsf(toc->leadout), QString("00:03:00"));
    }

    // A rip at another rate than the disc's plays resampled: its length and its pitch hold.
    void aSheetOfAnotherRateIsResampled_data() {
        QTest::addColumn<int>("rate");
        QTest::newRow("48 kHz") << 48000;
        QTest::newRow("96 kHz") << 96000;
        QTest::newRow("22.05 kHz") << 22050;
    }
    void aSheetOfAnotherRateIsResampled() {
        QFETCH(int, rate);
        const QString name = QString("tone-%1.flac").arg(rate);
        QVERIFY(!toneAt(name, rate, 2, 1000).isEmpty());
        const auto reader = platform::CreateCdSheetReader();
        const auto toc = reader->load(put(
            "rate.cue",
            QString("FILE \"%1\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n").arg(name).toUtf8()));
        QVERIFY(toc);
        QCOMPARE(platform::CdMsf(toc->leadout), QString("00:02:00"));
        // A second from the middle: 1000 rising zero crossings.
        std::vector<std::int16_t> pcm(std::size_t(75) * platform::CdSamplesPerFrame * 2);
        // Reads 75 frames from frame 37, about 0.5 to 1.5 seconds into the 2-second tone, clear of
        // both ends.
        QVERIFY(reader->read(37, 75, reinterpret_cast<char*>(pcm.data())));
        int rising = 0;
        // Steps over the left channel only and compares each sample with the one a frame earlier,
        // so it starts at the second frame.
        for (std::size_t i = 2; i < pcm.size(); i += 2)
            rising += pcm[i - 2] < 0 && pcm[i] >= 0;
        // Played without resampling, the 48 kHz tone would give about 919 crossings and the 22.05
        // kHz one 2000. The tolerance of 2 covers waves cut at the window's edges.
        QVERIFY2(std::abs(rising - 1000) <= 2, qPrintable(QString::number(rising)));
    }

    // ---- disc images and what stands in for them ----

    // Each image that crashes libcdio in-process (kept from fuzzing) is no disc here.
    void libcdiosCrashesAreNoDisc_data() {
        QTest::addColumn<QString>("path");
        const QDir crashes(MELOTRIX_SOURCE_DIR "/tests/fuzz/crashes/cdimage");
        const char* endings[] = {"cue", "toc", "nrg"};
        for (const QString& name : crashes.entryList(QDir::Files)) {
            QFile f(crashes.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            QVERIFY(!bytes.isEmpty());
            // A crash file's first byte chooses the format and the rest is the image. The cast
            // matters where char is signed: 0x80 gives 128 % 3 = 2, "nrg", but as -128 it would
            // give -2 and index before the array.
            const QString ending = endings[static_cast<unsigned char>(bytes[0]) % 3];
            QTest::newRow(qPrintable(name)) << put(name + "." + ending, bytes.mid(1));
        }
    }
    void libcdiosCrashesAreNoDisc() {
        QFETCH(QString, path);
        const auto reader = platform::CreateCdioImageReader();
        QVERIFY(!reader->load(path));
    }

    // "opens" and "tracks" are separate because a drive can open and still hold no disc, as with
    // the huge sparse files; a FIFO or a link to a device doesn't even open.
    void aDevicePathOpensOnlyWhatItNames_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("tracks"); // of the disc it then holds
        QTest::newRow("a FIFO named .cue") << fifo("fifo.cue") << false << 0;
        QTest::newRow("a FIFO named .toc") << fifo("fifo.toc") << false << 0;
        QTest::newRow("a link to /dev/zero named .toc")
            << link("zero.toc", "/dev/zero") << false << 0;
        // The LL is needed: 10 << 30 is 10737418240, too big for an int.
        QTest::newRow("a sparse .toc of 10 GB") << sparse("big.toc", 10LL << 30) << true << 0;
        QTest::newRow("a sparse .cue of 10 GB") << sparse("big.cue", 10LL << 30) << true << 0;
        QTest::newRow("a sparse .nrg of 10 GB") << sparse("big.nrg", 10LL << 30) << true << 0;
        // A sheet anywhere under /dev/ is a sheet, not a drive.
        const QString shm = "/dev/shm/melotrix-test-" + QString::number(::getpid());
        QDir().mkpath(shm);
        // QFile::copy doesn't overwrite, so a file left by an earlier run with the same id must go
        // first.
        QFile::remove(shm + "/four.wav");
        QFile::copy(dir_.filePath("four.wav"), shm + "/four.wav");
        QFile sheet(shm + "/disc.cue");
        if (sheet.open(QIODevice::WriteOnly))
            sheet.write("FILE \"four.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                        "TRACK 02 AUDIO\nINDEX 01 00:02:00\n");
        // The sheet is flushed and closed when its QFile leaves scope at the end of this function,
        // before the first row runs.
        QTest::newRow("a sheet in /dev/shm") << sheet.fileName() << true << 2;
    }
    void aDevicePathOpensOnlyWhatItNames() {
        QFETCH(QString, path);
        QFETCH(bool, opens);
        QFETCH(int, tracks);
        QVERIFY(!path.isEmpty());
        const auto drive = platform::CreateSystemCdDrive({path});
        QCOMPARE(drive->open(), opens);
        if (tracks > 0)
            QTRY_COMPARE(drive->trackCount(), tracks);
        else
            QCOMPARE(drive->mediaPresent(), false);
    }

    // This folder lies outside dir_, whose destructor would not remove it. The path must be built
    // exactly as in the table above.
    void cleanupTestCase() {
        QDir("/dev/shm/melotrix-test-" + QString::number(::getpid())).removeRecursively();
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_HostileFiles)
#include "tst_hostilefiles.moc"
