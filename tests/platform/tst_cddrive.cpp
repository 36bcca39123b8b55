// The CD layer: one contract run against the test double and against the real libcdio layer
// on images the test writes (.cue/.bin and .toc), and what only the real layer can show:
// single-track and cut-off images, and the sound of a track at the audio server.

#include "CdDriveDouble.h"
#include "CdImage.h"
#include "Harness.h"
#include "platform/cd/CdDrive.h"
#include "platform/cd/CdDriveCdio.h"
#include "platform/cd/CdDriveSheet.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using platform::CdPlace;
using platform::CdPosition;

namespace {

// Turns CD frames into milliseconds, at 75 frames to the second. The multiplication comes first so
// that only the last step truncates: one frame gives 13 ms, not 0, and the whole disc, 04:14:12 or
// 19062 frames, gives exactly 254160 ms.
qint64 Ms(qint64 frames) {
    return frames * 1000 / 75;
}

// Keeps only the track lengths, in disc order, so index 0 is track 1 and the sum of the first n
// entries is the start of track n + 1.
QList<qint64> Frames(const QList<cdimage::Track>& tracks) {
    QList<qint64> frames;
    for (const cdimage::Track& t : tracks)
        frames << t.frames;
    return frames;
}

} // namespace

// Contract slots take a backend name from their _data slot, build the subject with make() and let
// time pass through wait(), so the same checks hold for the double and for the images. Slots for
// the real layer alone build a local drive with real() instead and leave the members drive and
// fake untouched.
class TestCdDrive : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Paths inside the temporary folder, filled once by initTestCase() and shared by the slots
    // after it. A test that damages an image has to write one of its own.
    QString cue, toc, data, cut, waveSheet, flacSheet;
    // Lengths in frames of the same tone disc the images are written from. The double is built
    // from this list too, so places worked out from it hold for every backend.
    QList<qint64> disc = Frames(cdimage::ToneDisc());
    std::unique_ptr<platform::CdDrive> drive;
    // Not owned: it points into drive while the subject is the double, and is null for an image,
    // which is how wait() tells the two apart.
    doubles::CdDriveDouble* fake = nullptr;

    // The subject of one row: the double, or the real layer on an image.
    bool make(const QString& backend) {
        // cleanup() destroys the double of the row before but leaves this pointer, so it must be
        // cleared before anything calls wait() on an image row.
        fake = nullptr;
        if (backend == "double") {
            auto d = std::make_unique<doubles::CdDriveDouble>(disc);
            // Taken before the move, because d is empty afterwards and drive knows the object only
            // by its base class.
            fake = d.get();
            drive = std::move(d);
        } else {
            drive = platform::CreateSystemCdDrive({image(backend)});
        }
        return drive->open();
    }
    // Time passes: for the double only when told.
    void wait(int ms) {
        // The double's clock moves by exactly ms, while the real layer plays in real time and may
        // start late. The checks on elapsed time therefore accept a range.
        if (fake)
            fake->advance(ms);
        else
            QThread::msleep(ulong(ms));
    }
    // A name that is none of the first three falls through to the FLAC sheet, so a new row in
    // backends() or images() needs its own line here.
    QString image(const QString& backend) const {
        if (backend == "cue") return cue;
        if (backend == "toc") return toc;
        return backend == "wave sheet" ? waveSheet : flacSheet;
    }
    void backends() {
        QTest::addColumn<QString>("backend");
        QTest::newRow("double") << "double";
        QTest::newRow("cue") << "cue";
        QTest::newRow("toc") << "toc";
        QTest::newRow("wave sheet") << "wave sheet"; // a file per track
        QTest::newRow("flac sheet") << "flac sheet"; // one file for the disc
    }
    // The rows for the listening test: only subjects that read an image, since the double has no
    // samples to send to a server.
    void images() {
        QTest::addColumn<QString>("backend");
        QTest::newRow("cue") << "cue";
        QTest::newRow("wave sheet") << "wave sheet";
        QTest::newRow("flac sheet") << "flac sheet";
    }
    // Writes into the same folder as the sound files, so relative FILE names in the text resolve
    // there. An earlier sheet of that name is replaced, and the file is closed by the time the
    // caller gets the path.
    QString sheet(const QString& name, const QString& text) {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
        return path;
    }
    std::unique_ptr<platform::CdDrive> real(const QString& image) {
        return platform::CreateSystemCdDrive({image});
    }

private slots:
    void initTestCase() {
        cue = cdimage::WriteCue(dir.path(), "tones", cdimage::ToneDisc());
        toc = cdimage::WriteToc(dir.path(), "tones", cdimage::ToneDisc());
        data = cdimage::WriteCue(dir.path(), "data", cdimage::DataDisc());
        cut = cdimage::WriteCue(dir.path(), "cut", cdimage::ToneDisc());
        // The sheet still lists five tracks, but the data now ends after 375 frames: the 300 of
        // track 1 and one second more.
        cdimage::Truncate(dir.path(), "cut", cdimage::Msf(0, 5, 0)); // into track 2
        waveSheet = cdimage::WriteSoundSheet(dir.path(), "tones-wave", cdimage::ToneDisc(),
                                             cdimage::SheetFiles::PerTrack, false);
        flacSheet = cdimage::WriteSoundSheet(dir.path(), "tones-flac", cdimage::ToneDisc(),
                                             cdimage::SheetFiles::PerDisc, true);
        QVERIFY(!cue.isEmpty() && !toc.isEmpty() && !waveSheet.isEmpty() && !flacSheet.isEmpty());
    }
    // Runs after every row, also a failed one, so no drive goes on playing into the next.
    void cleanup() { drive.reset(); }

    // ---- the contract ----

    void lengthsAndFirstPlace_data() { backends(); }
    void lengthsAndFirstPlace() {
        QFETCH(QString, backend);
        QVERIFY(make(backend));
        QVERIFY(drive->mediaPresent());
        QCOMPARE(drive->trackCount(), 5);
        QCOMPARE(drive->trackLength(1), QString("00:04:00"));
        QCOMPARE(drive->trackLength(4), QString("04:00:12"));
        // One past the last track gives an empty length, not an error or the length of track 5.
        QCOMPARE(drive->trackLength(6), QString());
        QCOMPARE(drive->discLength(), QString("04:14:12"));
        QCOMPARE(drive->mode(), QString("stopped"));
        QCOMPARE(drive->position(), (CdPosition{1, 0, 0, 0}));
    }

    void playFromATrackMovesOn_data() { backends(); }
    void playFromATrackMovesOn() {
        QFETCH(QString, backend);
        QVERIFY(make(backend));
        QVERIFY(drive->playFrom(CdPlace::track(3)));
        QCOMPARE(drive->mode(), QString("playing"));
        wait(1000);
        const CdPosition at = drive->position();
        QCOMPARE(at.track, 3);
        // Time since the start of track 3: the place on the disc less the lengths of tracks 1 and
        // 2. The double gives 1000 exactly; the lower bound of 600 leaves a real start 400 ms of
        // delay.
        const qint64 in = drive->positionMs() - Ms(disc[0] + disc[1]);
        QVERIFY2(in >= 600 && in <= 1100, qPrintable(QString::number(in)));
        // Minutes can be left out because the place is about one second into the track. The two
        // readings may differ by one frame, 13.3 ms, hence 14.
        QVERIFY(std::abs((at.second * 75 + at.frame) * 1000 / 75 - in) <= 14); // place and ms agree
    }

    void pauseHoldsThePlaceAndPlayGoesOn_data() { backends(); }
    void pauseHoldsThePlaceAndPlayGoesOn() {
        QFETCH(QString, backend);
        QVERIFY(make(backend));
        QVERIFY(drive->playFrom(CdPlace::track(2)));
        wait(600);
        QVERIFY(drive->pause());
        QCOMPARE(drive->mode(), QString("paused"));
        const qint64 held = drive->positionMs();
        wait(400);
        // Exact equality is meant: a paused place must not creep, even by the time the layer needs
        // to take note of the pause.
        QCOMPARE(drive->positionMs(), held);
        QVERIFY(drive->play());
        QCOMPARE(drive->mode(), QString("playing"));
        wait(500);
        const qint64 on = drive->positionMs() - held;
        // Counted from the held place, so a play() that started the track or the disc again would
        // give a negative number and fail.
        QVERIFY2(on > 200 && on <= 520, qPrintable(QString::number(on)));
        QVERIFY(drive->stop());
        QCOMPARE(drive->mode(), QString("stopped"));
        const qint64 stopped = drive->positionMs();
        wait(300);
        QCOMPARE(drive->positionMs(), stopped);
    }

    void seekLeavesTheDiscStopped_data() { backends(); }
    void seekLeavesTheDiscStopped() {
        QFETCH(QString, backend);
        QVERIFY(make(backend));
        QVERIFY(drive->playFrom(CdPlace::track(1)));
        // Sent while track 1 plays: a seek ends the playing and does not carry it on at the new
        // place.
        QVERIFY(drive->seekTo(CdPlace::track(5)));
        QCOMPARE(drive->mode(), QString("stopped"));
        QCOMPARE(drive->position(), (CdPosition{5, 0, 0, 0}));
        const qint64 into4 = Ms(disc[0] + disc[1] + disc[2]) + 61000; // 01:01 of track 4
        QVERIFY(drive->seekTo(CdPlace::ms(into4)));
        QCOMPARE(drive->position(), (CdPosition{4, 1, 1, 0}));
        QCOMPARE(drive->positionMs(), into4);
        QVERIFY(!drive->seekTo(CdPlace::track(6)));
        QVERIFY(!drive->playFrom(CdPlace::track(0)));
        // 254170 ms is less than one frame past the end, so a place just beyond the disc has to be
        // refused rather than rounded back onto it.
        QVERIFY(!drive->seekTo(CdPlace::ms(Ms(cdimage::Msf(4, 14, 12)) + 10)));
        QVERIFY(!drive->playFrom(CdPlace::ms(-1000)));
        QCOMPARE(drive->position(), (CdPosition{4, 1, 1, 0})); // a refusal moves nothing
    }

    void theEndOfTheDiscStops_data() { backends(); }
    void theEndOfTheDiscStops() {
        QFETCH(QString, backend);
        QVERIFY(make(backend));
        // Starts 300 ms before the end, at 253860 ms, and then waits 1200 ms, which leaves 900 ms
        // for a slow start and for the layer to notice the end.
        QVERIFY(drive->playFrom(CdPlace::ms(Ms(cdimage::Msf(4, 14, 12)) - 300)));
        wait(1200);
        QCOMPARE(drive->mode(), QString("stopped"));
        QCOMPARE(drive->position().track, 5);
    }

    void theDoorTakesTheDiscOutAndBack_data() { backends(); }
    void theDoorTakesTheDiscOutAndBack() {
        QFETCH(QString, backend);
        QVERIFY(make(backend));
        QVERIFY(drive->playFrom(CdPlace::track(2)));
        QVERIFY(drive->setDoor(true));
        QVERIFY(!drive->mediaPresent());
        QCOMPARE(drive->mode(), QString("open"));
        QCOMPARE(drive->trackCount(), 0);
        QCOMPARE(drive->discLength(), QString());
        QVERIFY(!drive->play());
        QVERIFY(drive->setDoor(false));
        QVERIFY(drive->mediaPresent());
        QCOMPARE(drive->trackCount(), 5);
        QCOMPARE(drive->mode(), QString("stopped"));
        // The place from before the door opened is forgotten: track 2 was playing, yet the disc
        // comes back at the start of track 1.
        QCOMPARE(drive->position(), (CdPosition{1, 0, 0, 0}));
    }

    void aClosedDeviceRefusesEverything_data() { backends(); }
    void aClosedDeviceRefusesEverything() {
        QFETCH(QString, backend);
        QVERIFY(make(backend));
        drive->close();
        QVERIFY(!drive->mediaPresent());
        // An empty mode marks a closed device. It differs from "open", which is an opened device
        // with its door out, and from "not ready", an opened one without a usable disc.
        QCOMPARE(drive->mode(), QString());
        QCOMPARE(drive->trackCount(), 0);
        QVERIFY(!drive->play());
        QVERIFY(!drive->seekTo(CdPlace::track(1)));
        QVERIFY(!drive->setDoor(true));
        QVERIFY(drive->open()); // and opens again
        QVERIFY(drive->mediaPresent());
    }

    // ---- the real layer only ----

    void aDataDiscHasOneTrack() {
        auto d = real(data);
        QVERIFY(d->open());
        QVERIFY(d->mediaPresent());
        QCOMPARE(d->trackCount(), 1);
    }

    void badImagesAreNoDisc_data() {
        QTest::addColumn<QString>("image");
        // Opening and having a disc are separate answers: a file that exists opens even when its
        // content is useless, and only a missing one fails to open.
        QTest::addColumn<bool>("opens");
        QTest::newRow("cut off") << "cut.cue" << true;
        QTest::newRow("missing") << "nothing.cue" << false;
        QTest::newRow("not an image") << "tones.toc.txt" << true;
    }
    void badImagesAreNoDisc() {
        QFETCH(QString, image);
        QFETCH(bool, opens);
        // Gives the "not an image" row its file. The temporary QFile closes at the end of the
        // statement, before the drive looks at it.
        QFile(dir.filePath("tones.toc.txt")).open(QIODevice::WriteOnly); // an empty file
        auto d = real(dir.filePath(image));
        QCOMPARE(d->open(), opens);
        QVERIFY(!d->mediaPresent());
        QCOMPARE(d->trackCount(), 0);
        QCOMPARE(d->mode(), opens ? QString("not ready") : QString());
        QVERIFY(!d->play());
        QVERIFY(!d->playFrom(CdPlace::track(1)));
    }

    // Only a block device is a drive: a missing name, a character device or a FIFO is nothing.
    void noDriveDoesNotOpen_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << "/dev/melotrix-no-such-drive";
        QTest::newRow("character device") << "/dev/null";
    }
    void noDriveDoesNotOpen() {
        QFETCH(QString, path);
        auto d = platform::CreateCdDrive({path}, platform::CdBackends());
        QVERIFY(!d->open());
        QVERIFY(!d->mediaPresent());
        QVERIFY(!d->setDoor(true));
    }

    // What a disc taken out while it plays looks like with an image: the sectors stop coming.
    void anImageCutWhilePlayingIsNoDisc() {
        const QString path = cdimage::WriteCue(dir.path(), "going", cdimage::ToneDisc());
        auto d = real(path);
        QVERIFY(d->open());
        QVERIFY(d->playFrom(CdPlace::track(2)));
        // The cut has to hit a disc that is already playing; otherwise the test would only repeat
        // the case of a cut-off image.
        QTRY_COMPARE(d->mode(), QString("playing"));
        cdimage::Truncate(dir.path(), "going", 0);
        // The loss shows only once the layer runs out of sectors, so the answer is polled for up
        // to three seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!d->mediaPresent(), 3000);
        QCOMPARE(d->mode(), QString("not ready"));
        QCOMPARE(d->trackCount(), 0);
        QVERIFY(!d->play());
    }

    // A block device that is no drive (or a drive without a disc): the drive side of the layer
    // answers at once, finds no disc, and takes door commands without waiting for a tray.
    void aDeviceWithoutADiscIsNoDisc() {
        // QDir leaves device nodes out unless System is given. The digit in the pattern keeps out
        // loop-control, which is a character device.
        const QStringList blocks = QDir("/dev").entryList({"loop[0-9]*"}, QDir::System);
        if (blocks.isEmpty()) QSKIP("this system has no loop block device to stand for a drive");
        auto d = platform::CreateCdDrive({"/dev/" + blocks.first()}, platform::CdBackends());
        QVERIFY(d->open());
        QVERIFY(!d->mediaPresent());
        QCOMPARE(d->mode(), QString("not ready"));
        QVERIFY(d->setDoor(true));
        QVERIFY(d->setDoor(false));
        QThread::msleep(1200); // the layer asks the drive once a second
        QVERIFY(!d->mediaPresent());
        QCOMPARE(d->trackCount(), 0);
        QVERIFY(!d->play());
    }

    // Sheets of sound files go to their own backend, binary ones stay on libcdio.
    void theSheetsFileTypesChooseTheBackend_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("sounds");
        QTest::newRow("WAVE") << "FILE \"a.wav\" WAVE\n" << true;
        QTest::newRow("FLAC, lower case") << "file \"a.flac\" flac\n" << true;
        QTest::newRow("BINARY") << "FILE \"a.bin\" BINARY\n" << false;
        // A single BINARY entry takes the whole sheet away from the sound backend, whatever the
        // other entries are.
        QTest::newRow("WAVE and BINARY") << "FILE \"a.wav\" WAVE\nFILE \"b.bin\" BINARY\n" << false;
        QTest::newRow("no FILE") << "TRACK 01 AUDIO\n" << false;
    }
    void theSheetsFileTypesChooseTheBackend() {
        QFETCH(QString, text);
        QFETCH(bool, sounds);
        // None of the named sound files is written here, so the answer comes from the sheet's text
        // alone.
        QCOMPARE(platform::CdSheetAvailable({sheet("choose.cue", text)}), sounds);
    }

    // Gaps as the sheet gives them: INDEX 00 inside the file belongs to the track before,
    // PREGAP is silence the file does not hold; an INDEX past the end of its file still gives
    // its track. Names are from the sheet's folder, a converted rip found by its other ending.
    void theSheetsTableGivesTheTracks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lengths");
        QTest::addColumn<QString>("disc");
        // With the 10 second gaps.wav: track 1 runs from 0 to 5, its end being the gap of track 2.
        // Track 2 runs from 5 to 8 plus 2 seconds of silence, track 3 from 8 to 10. The disc is 12
        // seconds, the file and the PREGAP.
        QTest::newRow("INDEX 00 and PREGAP")
            << "REM one file\nFILE \"gaps.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
               "  TRACK 02 AUDIO\n    INDEX 00 00:03:00\n    INDEX 01 00:05:00\n"
               "  TRACK 03 AUDIO\n    PREGAP 00:02:00\n    INDEX 01 00:08:00\n"
            << QStringList{"00:05:00", "00:05:00", "00:02:00"} << "00:12:00";
        // Track 2 has its INDEX 00 in the first file and its INDEX 01 in the second. Track 1 thus
        // keeps all 10 seconds of gaps.wav, and track 2 is the 3 seconds of two.flac.
        QTest::newRow("gaps appended to the track before, a file per track")
            << "FILE \"gaps.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
               "  TRACK 02 AUDIO\n    INDEX 00 00:09:00\nFILE \"sub/two.flac\" WAVE\n"
               "    INDEX 01 00:00:00\n"
            << QStringList{"00:10:00", "00:03:00"} << "00:13:00";
        // The start at 12 seconds lies 2 beyond the sound. Track 1 still reaches up to it, and
        // track 2 is given the least length there is, one frame.
        QTest::newRow("an INDEX past its file's end")
            << "FILE \"gaps.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
               "  TRACK 02 AUDIO\n    INDEX 01 00:12:00\n"
            << QStringList{"00:12:00", "00:00:01"} << "00:12:01";
        QTest::newRow("a converted rip") << "FILE \"sub/two.wav\" WAVE\n  TRACK 01 AUDIO\n"
                                            "    INDEX 01 00:00:00\n"
                                         << QStringList{"00:03:00"} << "00:03:00";
    }
    void theSheetsTableGivesTheTracks() {
        QFETCH(QString, text);
        QFETCH(QStringList, lengths);
        QFETCH(QString, disc);
        QVERIFY(cdimage::WriteSound(dir.filePath("gaps.wav"), cdimage::Msf(0, 10, 0), 440));
        QDir(dir.path()).mkpath("sub");
        QVERIFY(cdimage::WriteSound(dir.filePath("sub/two.flac"), cdimage::Msf(0, 3, 0), 660));
        auto d = real(sheet("gaps.cue", text));
        QVERIFY(d->open());
        QVERIFY(d->mediaPresent());
        QStringList got;
        // Collecting by the drive's own count makes a missing or extra track show up as a
        // difference between the lists.
        for (int t = 1; t <= d->trackCount(); ++t)
            got << d->trackLength(t);
        QCOMPARE(got, lengths);
        QCOMPARE(d->discLength(), disc);
    }

    void badSheetsAreNoDisc_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("a missing file")
            << "FILE \"gone.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
        QTest::newRow("a track without INDEX 01") << "FILE \"gaps.wav\" WAVE\n  TRACK 01 AUDIO\n";
        // Track 2 would start 4 seconds before track 1, which leaves track 1 no possible length.
        QTest::newRow("indexes going back")
            << "FILE \"gaps.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:05:00\n"
               "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n";
        // The sheet names itself: the file exists, so this row fails on its content and not on a
        // missing name.
        QTest::newRow("not a sound file")
            << "FILE \"gaps.cue\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    }
    void badSheetsAreNoDisc() {
        QFETCH(QString, text);
        // Written again here so that the rows depend on no other slot having run, and fail for the
        // sheet's fault rather than for want of gaps.wav.
        QVERIFY(cdimage::WriteSound(dir.filePath("gaps.wav"), cdimage::Msf(0, 10, 0), 440));
        auto d = real(sheet("gaps.cue", text));
        QVERIFY(d->open());
        QVERIFY(!d->mediaPresent());
        QCOMPARE(d->trackCount(), 0);
        QVERIFY(!d->play());
    }

    void trackThreeIsHeardAtTheAudioServer_data() { images(); }
    void trackThreeIsHeardAtTheAudioServer() {
        HARNESS_REQUIRE("MELOTRIX_TEST_SINK");
        QFETCH(QString, backend);
        auto d = real(image(backend));
        QVERIFY(d->open());
        QVERIFY(d->playFrom(CdPlace::track(3)));
        harness::Recorder recorder(QCoreApplication::applicationPid());
        QVERIFY2(recorder.start(), qPrintable(recorder.error()));
        recorder.recordFor(1000);
        const harness::Level level = recorder.stop();
        QVERIFY2(level.peak > 0.3, qPrintable(QString("peak %1").arg(level.peak)));
        const double hz = harness::Recorder::frequency(recorder.samples());
        // Loudness alone would pass with any track sounding; the measured pitch shows that it is
        // track 3.
        QVERIFY2(std::abs(hz - cdimage::ToneOf(3)) < 15, qPrintable(QString("%1 Hz").arg(hz)));
    }
};

QTEST_GUILESS_MAIN(TestCdDrive)
#include "tst_cddrive.moc"
