// The CD player control on the CD layer's double: loading a disc, the commands, the play
// modes at the ends of tracks, switching on and off, the stored properties.

#include "CdDriveDouble.h"
#include "CdImage.h"
#include "Doubles.h"
#include "media/CDplayer.h"
#include "platform/Clock.h"
#include "platform/PropertyBag.h"
#include "platform/desktop/InstanceLock.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using platform::CdPosition;

namespace {
// Lengths go to the drive in frames, 75 to the second: 30 becomes 2250.
QList<qint64> Seconds(const QList<int>& seconds) {
    QList<qint64> frames;
    for (int s : seconds)
        frames << s * 75;
    return frames;
}
// Eight tracks of 30 seconds make 240 seconds, the 04:00:00 that the player reports as the length
// of the disc. Tests that place the drive must stay below 0:30 in a track.
const QList<qint64> EightTracks = Seconds({30, 30, 30, 30, 30, 30, 30, 30});
} // namespace

// Drives a CDplayer by hand: start() puts it over a disc, poll() moves time, and the tests compare
// what the player says with what the drive did. No test but the one without a drive waits for a
// real timer.
class TestCdPlayer : public QObject {
    Q_OBJECT

    std::unique_ptr<doubles::CdDriveDouble> drive;
    std::unique_ptr<doubles::AlertRecorder> alerts;
    // Holds plain pointers to drive and alerts, so it is declared last and thereby destroyed
    // first.
    std::unique_ptr<CDplayer> cd;

    // A player switched on over a disc, polled by the test instead of its timer.
    void start(QList<qint64> disc = EightTracks, bool autoplay = false) {
        // The previous drive is destroyed here, before cd is replaced. That works because
        // cleanup() has already reset cd, so no player is left with a pointer to it.
        drive = std::make_unique<doubles::CdDriveDouble>(disc);
        alerts = std::make_unique<doubles::AlertRecorder>();
        cd = std::make_unique<CDplayer>(drive.get(), alerts.get(), nullptr);
        // Has to be set before switching on, since OnCDPlayer loads the disc at once and decides
        // there whether it starts to play.
        cd->setAutoplay(autoplay);
        cd->OnCDPlayer(nullptr, 500);
        cd->tmrCDUpDate.stop();
    }
    // Time passes and the poll runs, as every 500 ms.
    void poll(int times = 1) {
        for (int i = 0; i < times; ++i) {
            // Time moves first, so the poll sees the place at the end of the half second. Three
            // rounds make 1.5 seconds, which the player shows as second 01.
            drive->advance(500);
            cd->UpdateCDStatus();
        }
    }
    // Playing from a place, with the poll having seen it.
    void playAt(int track, int minute, int second) {
        cd->CDPlay();
        // Placed after Play, so that the chosen spot is the last word on the position; the poll
        // then passes it to the player before the test gives its next command.
        drive->place(track, minute, second);
        cd->UpdateCDStatus();
    }
    CdPosition at() const { return drive->position(); }

private slots:
    void cleanup() {
        // The player goes while its drive still exists. The empty source takes out the fixed
        // second set by the random order test, which would otherwise reach the tests after it.
        cd.reset();
        platform::Clock::setSecondSource({});
    }

    void aDiscIsLoadedAndStartsWithAutoplay() {
        start(EightTracks, true);
        QVERIFY(cd->GetCDLoaded());
        QVERIFY(cd->GetPlaying());
        QCOMPARE(drive->mode(), QString("playing"));
        QCOMPARE(cd->GetNumTracks(), QString("08"));
        QCOMPARE(cd->GetCDLen(), QString("04:00:00"));
        QCOMPARE(cd->GetTrackLen(3), QString("00:30"));
        // Track 9 is not on the disc: the answer is an empty text, not a zero length.
        QCOMPARE(cd->GetTrackLen(9), QString());
        QCOMPARE(cd->PlayTrack(), 1);
        QCOMPARE(alerts->beeps, 0);
        poll(3);
        QCOMPARE(cd->GetTrack(), QString("01"));
        QCOMPARE(cd->GetSec(), QString("01"));
        QCOMPARE(cd->GetPlayTrackLen(), QString("00:30:00"));
    }

    void aDataDiscIsNeverLoaded() {
        // The braces make a list with one length of 300 frames, four seconds, not a list of 300
        // entries. Autoplay is on, yet neither switching on nor three polls load or start such a
        // disc.
        start({300}, true);
        poll(3);
        QVERIFY(!cd->GetCDLoaded());
        QVERIFY(!cd->GetPlaying());
        QCOMPARE(cd->GetCDLen(), QString("00:00:00"));
        QCOMPARE(drive->mode(), QString("stopped"));
    }

    void removingTheDiscEmptiesTheStateAndANewOneLoads() {
        start(EightTracks, true);
        cd->CDPause();
        drive->remove();
        poll();
        QVERIFY(!cd->GetCDLoaded());
        QVERIFY(!cd->GetPlaying());
        QVERIFY(cd->GetPause()); // left as it was
        QCOMPARE(cd->GetNumTracks(), QString("00"));
        QCOMPARE(cd->GetTrack(), QString("00"));
        QCOMPARE(cd->GetTrackLen(1), QString());
        drive->insert(Seconds({20, 20, 20}));
        poll();
        QVERIFY(cd->GetCDLoaded());
        QVERIFY(cd->GetPlaying());
        // The pause flag outlasts the removal and is cleared when the new disc loads and autoplay
        // starts it.
        QVERIFY(!cd->GetPause());
        QCOMPARE(cd->GetNumTracks(), QString("03"));
    }

    // Up to second 5 the command goes to the track before, at second 7 it restarts the current
    // one, so the limit lies between them. From track 1 the way back leads to the last track, 8.
    void prevTrack_data() {
        QTest::addColumn<int>("track");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("expected");
        QTest::newRow("0:03 of track 4") << 4 << 3 << 3;
        QTest::newRow("0:05 of track 4") << 4 << 5 << 3;
        QTest::newRow("0:07 of track 4") << 4 << 7 << 4;
        QTest::newRow("0:02 of track 1") << 1 << 2 << 8;
    }
    void prevTrack() {
        QFETCH(int, track);
        QFETCH(int, second);
        QFETCH(int, expected);
        start();
        playAt(track, 0, second);
        cd->PrevTrack();
        QCOMPARE(at(), (CdPosition{expected, 0, 0, 0}));
        QCOMPARE(drive->mode(), QString("playing")); // a move keeps a playing disc playing
        QCOMPARE(cd->PlayTrack(), expected);
    }

    void prevTrackInALaterMinuteRestartsTheTrack() {
        start(Seconds({30, 200}));
        // The second alone, 2, would send the player back to track 1; the minute has to count as
        // well. Track 2 is 200 seconds long so that 1:02 exists.
        playAt(2, 1, 2);
        cd->PrevTrack();
        QCOMPARE(at(), (CdPosition{2, 0, 0, 0}));
    }

    void nextTrackOnTheLastGoesToTrackOne() {
        start();
        playAt(8, 0, 12);
        cd->NextTrack();
        QCOMPARE(at(), (CdPosition{1, 0, 0, 0}));
        QVERIFY(cd->GetPlaying());
        // A second step from track 1 shows that the player's own track number wrapped along with
        // the drive.
        cd->NextTrack();
        QCOMPARE(at().track, 2);
    }

    void pauseThenNextLeavesTheDiscStoppedAtTheNextTrack() {
        start();
        playAt(3, 0, 12);
        cd->CDPause();
        QVERIFY(cd->GetPause());
        QCOMPARE(drive->mode(), QString("paused"));
        // Unlike a move on a playing disc, which keeps playing, a move on a paused one ends the
        // pause and leaves the disc stopped at the new track.
        cd->NextTrack();
        QCOMPARE(at(), (CdPosition{4, 0, 0, 0}));
        QCOMPARE(drive->mode(), QString("stopped"));
        QVERIFY(!cd->GetPause());
        QVERIFY(!cd->GetPlaying());
    }

    void stopInTrackSevenStopsAtItsStart() {
        start();
        playAt(7, 0, 20);
        cd->CDStop();
        // Stop goes back to the start of the current track, not to the start of the disc.
        QCOMPARE(at(), (CdPosition{7, 0, 0, 0}));
        QCOMPARE(drive->mode(), QString("stopped"));
        QVERIFY(!cd->GetPlaying());
        QVERIFY(!cd->GetPause());
    }

    void introScanPlaysTenSecondsOfEachTrackAndWraps() {
        start(Seconds({30, 30, 30}));
        cd->setInFrontPlay(true);
        cd->CDPlay();
        QList<int> order{1};
        int longest = 0;
        // Five entries cover all three tracks and the wrap to 1 and 2. The limit of 200 polls, 100
        // seconds of disc time, ends the loop if the scan gets stuck, and the comparison of the
        // order then fails.
        for (int i = 0; i < 200 && order.size() < 5; ++i) {
            poll();
            const CdPosition p = at();
            // Read from the player, not the drive, as the poll moves the drive on when the ten
            // seconds are up. A longest value of exactly 10 shows that the default time is neither
            // cut short nor passed.
            longest = std::max(longest, cd->GetSec().toInt()); // what the poll saw
            if (p.track != order.last()) {
                order << p.track;
                QCOMPARE(p.second, 0); // from its start
            }
        }
        QCOMPARE(order, (QList<int>{1, 2, 3, 1, 2}));
        QCOMPARE(longest, 10);
        QVERIFY(cd->GetPlaying());
    }

    void introScanSwitchedOnLateRestartsTheTrack() {
        start();
        // Second 25 is already past the ten seconds of the scan. The next poll restarts track 5 so
        // that its opening is heard, where going on to track 6 would skip it.
        playAt(5, 0, 25);
        cd->setInFrontPlay(true);
        poll();
        QCOMPARE(at(), (CdPosition{5, 0, 0, 0}));
    }

    // The end is the second before the length's whole seconds, its frames ignored: 04:00:12 ends
    // at 3:59, 02:15:40 at 2:14. Borrowing from the minute is the case to watch. At 4:00 it is no
    // longer the end, and an empty length has none.
    void atTrackEnd_data() {
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("length");
        QTest::addColumn<bool>("end");
        QTest::newRow("last second of a whole minute") << 3 << 59 << "04:00:12" << true;
        QTest::newRow("a second before") << 3 << 58 << "04:00:12" << false;
        QTest::newRow("the few frames over") << 4 << 0 << "04:00:12" << false;
        QTest::newRow("short track") << 0 << 29 << "00:30:00" << true;
        QTest::newRow("mid minute") << 2 << 14 << "02:15:40" << true;
        QTest::newRow("no length") << 0 << 0 << "" << false;
    }
    void atTrackEnd() {
        QFETCH(int, minute);
        QFETCH(int, second);
        QFETCH(QString, length);
        QFETCH(bool, end);
        QCOMPARE(CDplayer::AtTrackEnd(minute, second, length), end);
    }

    void aWholeMinuteTrackEndsTheDiscAndPlayGoesOnFromTrackOne() {
        start({cdimage::Msf(0, 30, 0), cdimage::Msf(4, 0, 12)});
        cd->setReCycle(true);
        playAt(2, 3, 57);
        // Eight polls are four seconds. The end second 3:59 comes with the fourth, and the other
        // four play about two seconds of track 1, hence the limit of 3 below.
        poll(8);
        QCOMPARE(at().track, 1);
        QVERIFY(at().second <= 3);
        QCOMPARE(drive->mode(), QString("playing"));
        QCOMPARE(cd->PlayTrack(), 1);
    }

    void theEndOfTheDiscStopsAtTrackOneWithoutReCycle() {
        start(Seconds({30, 30}));
        playAt(2, 0, 27);
        poll(8);
        // The end second 0:29 is reached halfway through the polls. The place is still exactly
        // zero after the rest, so the disc really stands still at track 1.
        QCOMPARE(at(), (CdPosition{1, 0, 0, 0}));
        QCOMPARE(drive->mode(), QString("stopped"));
        QVERIFY(!cd->GetPlaying());
    }

    void repeatReplaysTheTrackMovedToWithNextTrack() {
        start();
        cd->setRepeat(true);
        playAt(4, 0, 10);
        // Repeat does not hold back a move asked for by command. From then on track 5 is the one
        // repeated, not track 4 where play began.
        cd->NextTrack();
        QCOMPARE(at().track, 5);
        drive->place(5, 0, 27);
        poll(8);
        QCOMPARE(at().track, 5);
        QVERIFY(at().second < 5);
        QVERIFY(cd->GetPlaying());
    }

    // Tries every track and every digit on five disc sizes, 1240 cases. Two tracks make the digits
    // wrap several times, and 99 is the most an audio CD can hold.
    void randomTrackStaysOnTheDisc() {
        for (int tracks : {2, 3, 8, 12, 99})
            for (int current = 1; current <= tracks; ++current)
                for (int digit = 0; digit <= 9; ++digit) {
                    const int r = CDplayer::RandomTrackFor(tracks, current, digit);
                    QVERIFY2(r >= 1 && r <= tracks, qPrintable(QString("%1 of %2, digit %3: %4")
                                                                   .arg(current)
                                                                   .arg(tracks)
                                                                   .arg(digit)
                                                                   .arg(r)));
                }
    }

    // An even digit goes forward and an odd one back, wrapping by the number of tracks: 7 + 6 =
    // 13, less 8, is 5; 3 - 5 = -2, plus 8, is 6. On two tracks 1 - 9 = -8 has to be raised by 2
    // until it reaches 2.
    void randomTrackFor_data() {
        QTest::addColumn<int>("tracks");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("digit");
        QTest::addColumn<int>("expected");
        QTest::newRow("even forward") << 8 << 3 << 4 << 7;
        QTest::newRow("even wraps over the top") << 8 << 7 << 6 << 5;
        QTest::newRow("odd back") << 8 << 7 << 5 << 2;
        QTest::newRow("odd wraps under track 1") << 8 << 3 << 5 << 6;
        QTest::newRow("odd wraps twice") << 2 << 1 << 9 << 2;
        QTest::newRow("zero keeps the track") << 8 << 3 << 0 << 3;
    }
    void randomTrackFor() {
        QFETCH(int, tracks);
        QFETCH(int, current);
        QFETCH(int, digit);
        QFETCH(int, expected);
        QCOMPARE(CDplayer::RandomTrackFor(tracks, current, digit), expected);
    }

    void randomOrderJumpsAtTheEndByTheClock() {
        start();
        platform::Clock::setSecondSource([] { return 37; }); // digit 7
        cd->setRandomPlay(true);
        playAt(3, 0, 28);
        // From 0:28 the end second 0:29 comes with the second poll, where the jump is due; the
        // third shows that play stays on the new track.
        poll(3);
        QCOMPARE(at().track, 4); // 3 - 7 + 8
        QCOMPARE(cd->PlayTrack(), 4);
    }

    void rewindAndFastForwardMoveBySeconds() {
        start();
        playAt(2, 0, 20);
        cd->FastForwardCD(5);
        QCOMPARE(at(), (CdPosition{2, 0, 25, 0}));
        // Counts across the track border: 0:25 of track 2 is 55 seconds into the disc, and 30 less
        // is 0:25 of track 1. Going back 100 from there would land before the disc, so the place
        // stays.
        cd->RewindCD(30);
        QCOMPARE(at(), (CdPosition{1, 0, 25, 0}));
        QCOMPARE(drive->mode(), QString("playing"));
        cd->RewindCD(100); // before the disc: refused without a beep
        QCOMPARE(at(), (CdPosition{1, 0, 25, 0}));
        QCOMPARE(alerts->beeps, 0);
    }

    void theDoorEmptiesAndRefills() {
        start(EightTracks, true);
        cd->EjectCD();
        QVERIFY(!cd->GetCDLoaded());
        QCOMPARE(drive->mode(), QString("open"));
        // Closing the door loads the disc and, with autoplay on, starts it within the command
        // itself; no poll is needed in between.
        cd->ClosedCD();
        QVERIFY(cd->GetCDLoaded());
        QVERIFY(cd->GetPlaying());
        QCOMPARE(alerts->beeps, 0);
    }

    void withoutADriveEveryCommandBeeps() {
        drive = std::make_unique<doubles::CdDriveDouble>();
        // Set before the player is switched on, as the first beep belongs to that failed opening.
        // Play and Eject add one beep each, which gives the counts 2 and 3.
        drive->failOpen = true;
        alerts = std::make_unique<doubles::AlertRecorder>();
        cd = std::make_unique<CDplayer>(drive.get(), alerts.get(), nullptr);
        cd->OnCDPlayer(nullptr, 500);
        QCOMPARE(alerts->beeps, 1);
        QVERIFY(!cd->tmrCDUpDate.isActive()); // an idle program is not woken for nothing
        QCOMPARE(cd->tmrCDUpDate.interval(), 500);
        cd->CDPlay();
        QVERIFY(cd->GetPlaying()); // set anyway, until the next poll
        QCOMPARE(alerts->beeps, 2);
        QVERIFY(cd->tmrCDUpDate.isActive());
        // The real timer does the work here, so the event loop has to run. Two seconds leave room
        // for several polls of 500 ms; the one that finds no drive clears the playing flag and
        // stops the timer again.
        QTRY_VERIFY_WITH_TIMEOUT(!cd->GetPlaying(), 2000); // the poll puts it right
        QVERIFY(!cd->tmrCDUpDate.isActive());
        cd->EjectCD();
        QCOMPARE(alerts->beeps, 3);
        QVERIFY(!cd->GetCDLoaded());
    }

    void aSecondInstanceLeavesTheCdAlone() {
        QTemporaryDir dir;
        // Two locks on one folder stand for two running programs. The first holds it, so the
        // player given the second sees another instance and must not make a single call to the
        // drive, not even to open it.
        platform::InstanceLock first(dir.path()), second(dir.path());
        QVERIFY(!first.otherInstanceRunning());
        drive = std::make_unique<doubles::CdDriveDouble>(EightTracks);
        alerts = std::make_unique<doubles::AlertRecorder>();
        cd = std::make_unique<CDplayer>(drive.get(), alerts.get(), &second);
        cd->OnCDPlayer(nullptr, 500);
        QVERIFY(drive->calls.isEmpty());
        QVERIFY(!cd->tmrCDUpDate.isActive());
        QVERIFY(!cd->GetCDLoaded());
    }

    // The lock goes with its holder, killed or not, and is shared with other programs' locks.
    void aLockIsFreeOnceItsHolderIsGone() {
        QTemporaryDir dir;
        QProcess holder; // flock(1) holds it while cat waits on its input
        // With -o, flock closes its lock file before starting cat, so the lock hangs on the flock
        // process alone. Without it cat would inherit the lock and could keep it after the kill.
        holder.start("flock", {"-o", dir.filePath("melotrix.lock"), "cat"});
        if (!holder.waitForStarted()) QSKIP("flock (util-linux) is not installed");
        // A started process need not hold the lock yet, so the check is repeated, each time with a
        // new InstanceLock.
        QTRY_VERIFY(platform::InstanceLock(dir.path()).otherInstanceRunning());
        holder.kill();
        QVERIFY(holder.waitForFinished());
        platform::InstanceLock next(dir.path());
        QVERIFY(!next.otherInstanceRunning());
        // While next lives it holds the lock, so a further instance on the same folder finds it
        // taken.
        QVERIFY(platform::InstanceLock(dir.path()).otherInstanceRunning());
    }

    void offStopsAPlayingDiscAtItsTrack() {
        start(EightTracks, true);
        drive->place(3, 0, 12);
        cd->UpdateCDStatus();
        // Cleared so that the list below holds nothing but the calls of OffCDPlayer. Their order
        // counts: stop, back to the start of the track the last poll saw, and only then close.
        drive->calls.clear();
        cd->OffCDPlayer();
        QCOMPARE(drive->calls, (QStringList{"stop", "seekTo 3", "close"}));
        QVERIFY(!cd->tmrCDUpDate.isActive());
    }

    void offWithClosedPlayLeavesItPlaying() {
        start(EightTracks, true);
        cd->setClosedPlay(true);
        drive->calls.clear();
        cd->OffCDPlayer();
        // Closing is the only call: with neither stop nor seek, the disc plays on after the player
        // has let go of the drive.
        QCOMPARE(drive->calls, (QStringList{"close"}));
    }

    // Values are held to 5 through 60, so 2 becomes 5 and 99 becomes 60. The setter and the stored
    // properties are both tried, as a value from a file must not get past the limits.
    void inFrontPlayTimeIsClamped_data() {
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("read");
        QTest::newRow("2") << 2 << 5;
        QTest::newRow("5") << 5 << 5;
        QTest::newRow("37") << 37 << 37;
        QTest::newRow("60") << 60 << 60;
        QTest::newRow("99") << 99 << 60;
    }
    void inFrontPlayTimeIsClamped() {
        QFETCH(int, set);
        QFETCH(int, read);
        // The properties need no drive, alerts or lock, so null pointers do for a player that is
        // never switched on.
        CDplayer player(nullptr, nullptr, nullptr);
        player.setInFrontPlayTime(set);
        QCOMPARE(player.InFrontPlayTime(), read);
        player.ReadProperties(platform::PropertyBag(QVariantMap{{"InFrontPlayTime", set}}));
        QCOMPARE(player.InFrontPlayTime(), read);
    }

    void propertiesSaveAndLoadUnderTheirKeys() {
        CDplayer player(nullptr, nullptr, nullptr);
        QSignalSpy changed(&player, &CDplayer::PropertyChanged);
        player.setAutoplay(true);
        player.setRepeat(true);
        player.setInFrontPlayTime(20);
        QCOMPARE(changed.at(0).at(0).toString(), QString("AutoPlay"));
        QCOMPARE(changed.at(1).at(0).toString(), QString("Repeat"));
        platform::PropertyBag bag;
        player.WriteProperties(bag);
        // Values at their default stay out of the bag, so reading has to fill them in: the second
        // player gets 10 seconds and no Repeat from keys that are absent. Keys are found whatever
        // their case, as "autoplay" and "RECYCLE" show.
        QCOMPARE(bag.values(), (QVariantMap{{"Autoplay", true},
                                            {"Repeat", true},
                                            {"InFrontPlayTime", 20}})); // defaults unwritten
        CDplayer loaded(nullptr, nullptr, nullptr);
        loaded.ReadProperties(platform::PropertyBag(
            QVariantMap{{"autoplay", true}, {"RECYCLE", true}, {"RandomPlay", true}}));
        QVERIFY(loaded.Autoplay());
        QVERIFY(loaded.ReCycle());
        QVERIFY(loaded.RandomPlay());
        QVERIFY(!loaded.Repeat());
        QCOMPARE(loaded.InFrontPlayTime(), 10);
    }
};

QTEST_MAIN(TestCdPlayer)
#include "tst_cdplayer.moc"
