// The popup menu's CD part on the CD layer's double: the tree and its captions, the enabled
// states and check marks, the track list, the commands, the CD state in the tip bar. The
// popup is the main window's, over the options form.

#include "CdDriveDouble.h"
#include "CdImage.h"
#include "Doubles.h"
#include "app/MainMenu.h"
#include "media/CDplayer.h"
#include "media/frmOption.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

namespace {
// A CD second has 75 frames, so {30, 200} becomes 2250 and 15000. An empty list stays empty, and
// start() takes it as a drive with no disc in it.
QList<qint64> Seconds(const QList<int>& seconds) {
    QList<qint64> frames;
    for (int s : seconds)
        frames << s * 75;
    return frames;
}
// Separators come out as "-", so a single list comparison checks the order of the entries and the
// place of each dividing line. The "&" of a shortcut letter stays in the caption.
QStringList Captions(const QMenu* menu) {
    QStringList captions;
    for (const QAction* a : menu->actions())
        captions << (a->isSeparator() ? "-" : a->text());
    return captions;
}
} // namespace

class TestCdMenu : public QObject {
    Q_OBJECT

    std::unique_ptr<doubles::TestServices> t;
    // Owned by t->services.cd once start() has moved the double there. The tests steer the drive
    // through this pointer, which is good only until t is replaced.
    doubles::CdDriveDouble* drive = nullptr;
    // Built from t's services, with the popup in turn built from the form. Members are destroyed
    // in reverse order of declaration, so keep t, form and popup in this sequence.
    std::unique_ptr<frmOption> form;
    std::unique_ptr<MainMenu> popup; // mnuFile
    CDplayer* cd() const { return form->CDplayer1; }

    // Sets up the whole chain on one disc: services, drive, form, popup, then the CD switched on.
    // An empty list means no disc. The drive's address is taken before the move, as d is null
    // afterwards.
    void start(QList<qint64> disc) {
        t = std::make_unique<doubles::TestServices>();
        auto d = std::make_unique<doubles::CdDriveDouble>(disc);
        drive = d.get();
        t->services.cd = std::move(d);
        form = std::make_unique<frmOption>(t->services, nullptr);
        popup = std::make_unique<MainMenu>(*form, nullptr);
        form->tmrCDUpdate.stop(); // the test ticks it
        form->StartCD(500);
        // Stopped after StartCD, so that a timer started by switching on is caught too. From here
        // the player learns of a changed disc or place when a test calls UpdateCDStatus.
        cd()->tmrCDUpDate.stop();
    }
    // Joins the captions of the enabled commands in menu order and leaves the separators out, so
    // each row of enabledStates can name its result in one string such as "Eject Close".
    QString enabledItems() const {
        QStringList on;
        for (QAction* a : form->mnuCDPlay)
            if (!a->isSeparator() && a->isEnabled()) on << a->text();
        return on.join(' ');
    }

private slots:
    // Runs after every test and data row. The popup goes before its form, and both go before the
    // next start() replaces t, or the old form would outlive the services it was built from.
    void cleanup() {
        popup.reset();
        form.reset();
    }

    void theTreeHasItsCaptions() {
        start({});
        QCOMPARE(form->windowTitle(), QString("Melotrix preferences..."));
        QCOMPARE(popup->title(), QString("&File"));
        QCOMPARE(Captions(popup.get()),
                 (QStringList{"CD Playback", "Jukebox", "&About Melotrix...", "-", "&Close"}));
        // The positions here are the indexes into mnuCDPlay used by the other tests, separators
        // counted: Play 0, Next 4, Tracks 7, InFront 9, Random 11, Eject 13, Close 14. Moving an
        // entry means changing those numbers as well.
        QCOMPARE(Captions(form->mnuCDPlayback),
                 (QStringList{"Play", "Pause", "Stop", "-", "Next", "Prev", "-", "Tracks", "-",
                              "InFront", "Repeat", "Random", "-", "Eject", "Close"}));
        QVERIFY(form->mnuCDPlay[7]->menu() == form->mnuCDTracksMenu);
        QVERIFY(cd()->Autoplay()); // as the form stores its player
        QVERIFY(cd()->ReCycle());
    }

    void enabledStates_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("enabled");
        QTest::newRow("no disc") << "none"
                                 << "Eject Close";
        QTest::newRow("playing") << "playing"
                                 << "Pause Stop Next Prev Tracks InFront Repeat Random Eject";
        QTest::newRow("paused") << "paused"
                                << "Play Stop Next Prev Tracks InFront Repeat Random Eject";
        QTest::newRow("stopped") << "stopped"
                                 << "Play Next Prev Tracks InFront Repeat Random Eject";
    }
    void enabledStates() {
        QFETCH(QString, state);
        QFETCH(QString, enabled);
        // The "playing" row needs no command of its own: the form's player has Autoplay on, so the
        // disc runs as soon as StartCD has loaded it.
        start(state == "none" ? QList<qint64>{} : Seconds({30, 30, 30}));
        if (state == "paused") cd()->CDPause();
        if (state == "stopped") cd()->CDStop();
        // Emitted by hand, the signal brings the states up to date as a real opening would, with
        // no popup on the screen that has to be closed again.
        emit popup->aboutToShow();
        QCOMPARE(enabledItems(), enabled);
    }

    void marksFollowTheModesAlsoWithoutADisc_data() {
        QTest::addColumn<int>("item");
        QTest::newRow("InFront") << 9;
        QTest::newRow("Repeat") << 10;
        QTest::newRow("Random") << 11;
    }
    void marksFollowTheModesAlsoWithoutADisc() {
        QFETCH(int, item);
        start({});
        form->mnuCDPlay_Click(item);
        emit popup->aboutToShow();
        QVERIFY(form->mnuCDPlay[item]->isChecked());
        // With item 10, Repeat must be on and the other two modes off, which shows that a click
        // changes its own mode alone. The second click switches it off again, so no mark is left.
        QCOMPARE(cd()->InFrontPlay(), item == 9);
        QCOMPARE(cd()->Repeat(), item == 10);
        QCOMPARE(cd()->RandomPlay(), item == 11);
        form->mnuCDPlay_Click(item);
        emit popup->aboutToShow();
        for (int i : {9, 10, 11})
            QVERIFY(!form->mnuCDPlay[i]->isChecked());
    }

    void theTrackListFollowsTheDisc() {
        QList<qint64> twelve = Seconds({61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72});
        // The last track gets 4 minutes, 35 seconds and 20 frames; its caption drops the frames
        // and reads 04:35. The first, 61 seconds, reads 01:01.
        twelve[11] = cdimage::Msf(4, 35, 20);
        start(twelve);
        emit popup->aboutToShow();
        QStringList list = Captions(form->mnuCDTracksMenu);
        QCOMPARE(list.size(), 12);
        QCOMPARE(list.first(), QString("Track 1 - 01:01"));
        QCOMPARE(list.last(), QString("Track 12 - 04:35"));
        drive->remove();
        // Polled between the removal and the insertion, so that the player sees the empty drive
        // before the new disc. Going from twelve tracks to eight then shows that the surplus
        // entries disappear.
        cd()->UpdateCDStatus();
        drive->insert(Seconds({10, 20, 30, 40, 50, 60, 70, 80}));
        cd()->UpdateCDStatus();
        emit popup->aboutToShow();
        list = Captions(form->mnuCDTracksMenu);
        QCOMPARE(list.size(), 8);
        QCOMPARE(list.last(), QString("Track 8 - 01:20"));
        QCOMPARE(form->mnuCDTracks.size(), 8);
    }

    void choosingATrackPlaysIt() {
        start(Seconds({30, 30, 30, 30}));
        emit popup->aboutToShow();
        QSignalSpy attach(form.get(), &frmOption::AttachMusicalComboRequested);
        form->mnuCDTracks[2]->trigger();
        // The entries count from 0 and the tracks from 1, so entry 2 plays track 3 from its start.
        QCOMPARE(drive->position(), (platform::CdPosition{3, 0, 0, 0}));
        QCOMPARE(drive->mode(), QString("playing"));
        QCOMPARE(attach.count(), 1);
    }

    void everyCdCommandGivesTheKeyboardBack() {
        start(Seconds({30, 30, 30}));
        QSignalSpy attach(form.get(), &frmOption::AttachMusicalComboRequested);
        int expected = 0;
        // Left out are the separators 3, 6, 8 and 12, and Tracks at 7, which opens a submenu and
        // is covered by its aboutToShow below. Comparing after each step proves one signal per
        // command.
        for (int i : {0, 1, 2, 4, 5, 9, 10, 11, 13, 14}) {
            form->mnuCDPlay[i]->trigger();
            QCOMPARE(attach.count(), ++expected);
        }
        emit form->mnuCDTracksMenu->aboutToShow();
        QCOMPARE(attach.count(), ++expected);
    }

    void commandsReachThePlayer() {
        // The steps build on each other: Next leaves track 1, Pause needs the running disc, and
        // Close can load again only because Eject has unloaded. No beep at the end means that no
        // command failed on the way.
        start(Seconds({30, 30, 30}));
        form->mnuCDPlay[4]->trigger(); // Next
        QCOMPARE(drive->position().track, 2);
        form->mnuCDPlay[1]->trigger(); // Pause
        QCOMPARE(drive->mode(), QString("paused"));
        form->mnuCDPlay[0]->trigger(); // Play
        QCOMPARE(drive->mode(), QString("playing"));
        form->mnuCDPlay[13]->trigger(); // Eject
        QVERIFY(!cd()->GetCDLoaded());
        form->mnuCDPlay[14]->trigger(); // Close
        QVERIFY(cd()->GetCDLoaded());
        QCOMPARE(t->alerts->beeps, 0);
    }

    void theTipBarShowsTheStateAndIsClearedOnce() {
        // The third track lasts 200 seconds so that 1:27 lies inside it. UpdateCDStatus has to run
        // before the form's tick, which shows the place the player last saw.
        start(Seconds({30, 30, 200}));
        QSignalSpy tips(form.get(), &frmOption::TipText);
        drive->place(3, 1, 27);
        cd()->UpdateCDStatus();
        form->tmrCDUpdate_Timer();
        cd()->CDPause();
        form->tmrCDUpdate_Timer();
        cd()->CDStop();
        form->tmrCDUpdate_Timer();
        drive->remove();
        cd()->UpdateCDStatus();
        form->tmrCDUpdate_Timer();
        form->tmrCDUpdate_Timer(); // once only: later tips stay
        QStringList shown;
        for (const QList<QVariant>& tip : tips)
            shown << tip.at(0).toString();
        // Five ticks give four tips. Pause keeps the time, Stop goes back to the start of track 3,
        // and the empty text comes once although two ticks follow the removal.
        QCOMPARE(shown,
                 (QStringList{"CD Playing - track 03 [01:27]", "CD Paused - track 03 [01:27]",
                              "CD Stoped - track 03 [00:00]", ""}));
    }

    void withoutServicesTheFormLeavesTheCdAlone() {
        // A form built without services still has its player and its menu, so the commands must
        // cope with having no drive behind them.
        frmOption bare;
        MainMenu barePopup(bare, nullptr);
        bare.StartCD(500);
        QVERIFY(!bare.CDplayer1->tmrCDUpDate.isActive());
        emit barePopup.aboutToShow();
        QVERIFY(bare.mnuCDPlay[13]->isEnabled());
        bare.mnuCDPlay[13]->trigger(); // nothing to eject, nothing breaks
        QVERIFY(!bare.CDplayer1->GetCDLoaded());
    }
};

QTEST_MAIN(TestCdMenu)
#include "tst_cdmenu.moc"
