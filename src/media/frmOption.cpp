/*
 * Builds the CD submenu over a CDplayer child and reports that player's state as tip text. Both
 * constructors create the player before calling BuildMenu, which already uses it, then fill the
 * menu and start the one-second timer. Opening a popup given to AddCDMenuTo refreshes the entries
 * and track list from the player. Clicks travel the other way, by entry index, to the player, and
 * then a signal tells the host that a command has run.
 */
#include "frmOption.h"

#include "CDplayer.h"
#include "platform/PropertyBag.h"
#include "platform/Services.h"
#include "platform/desktop/TextFonts.h"

#include <QAction>
#include <QMenu>

namespace {
// An entry's place here is its index in mnuCDPlay and the number its click passes on, so the
// constants below must move with it: "Eject" stands at 13, which is EjectEntry. A "-" becomes a
// separator but still takes up an index.
const char* const CDPlayCaptions[15] = {"Play",   "Pause",  "Stop",   "-",     "Next",
                                        "Prev",   "-",      "Tracks", "-",     "InFront",
                                        "Repeat", "Random", "-",      "Eject", "Close"};
constexpr int PlayEntry = 0, PauseEntry = 1, StopEntry = 2, NextEntry = 4, PrevEntry = 5,
              TracksEntry = 7, InFrontEntry = 9, RepeatEntry = 10, RandomEntry = 11,
              EjectEntry = 13, CloseEntry = 14;
} // namespace

frmOption::frmOption(QWidget* parent) : QWidget(parent, Qt::Tool) {
    CDplayer1 = new CDplayer(nullptr, nullptr, nullptr, this);
    BuildMenu();
}

frmOption::frmOption(platform::Services& services, QWidget* parent) : QWidget(parent, Qt::Tool) {
    CDplayer1 =
        new CDplayer(services.cd.get(), services.alerts.get(), services.instance.get(), this);
    BuildMenu();
}

void frmOption::BuildMenu() {
    setWindowTitle("Melotrix preferences...");
    // The player as the form stores it: it starts a disc by itself and plays on from track 1.
    CDplayer1->ReadProperties(
        platform::PropertyBag(QVariantMap{{"Autoplay", true}, {"ReCycle", true}}));

    mnuCDPlayback = new QMenu("CD Playback", this);
    for (int i = 0; i < 15; ++i) {
        if (i == TracksEntry) {
            mnuCDTracksMenu = mnuCDPlayback->addMenu("Tracks");
            mnuCDPlay[i] = mnuCDTracksMenu->menuAction();
            // This first track item lives as long as the submenu; FillTrackMenu reuses it for
            // track 1 and adds or deletes only the items after it.
            mnuCDTracks << mnuCDTracksMenu->addAction(QString());
            connect(mnuCDTracks[0], &QAction::triggered, this, [this] { mnuCDTracks_Click(0); });
            connect(mnuCDTracksMenu, &QMenu::aboutToShow, this,
                    &frmOption::AttachMusicalComboRequested);
        } else if (QString(CDPlayCaptions[i]) == "-") {
            mnuCDPlay[i] = mnuCDPlayback->addSeparator();
        } else {
            mnuCDPlay[i] = mnuCDPlayback->addAction(CDPlayCaptions[i]);
            // The index is captured by value, so each action keeps its own number after the loop
            // has moved on.
            connect(mnuCDPlay[i], &QAction::triggered, this, [this, i] { mnuCDPlay_Click(i); });
        }
    }
    for (int i : {InFrontEntry, RepeatEntry, RandomEntry})
        mnuCDPlay[i]->setCheckable(true);
    // Popups do not inherit their parent's font: each menu gets the program's faces.
    for (QMenu* menu : {mnuCDPlayback, mnuCDTracksMenu})
        menu->setFont(platform::TextFonts::WithLatinFirst(menu->font()));

    tmrCDUpdate.setInterval(1000);
    connect(&tmrCDUpdate, &QTimer::timeout, this, &frmOption::tmrCDUpdate_Timer);
    tmrCDUpdate.start();
}

void frmOption::Form_Load(bool onTop) {
    // Changing a window flag hides a visible widget in Qt, so this belongs before any show. A
    // false onTop leaves the flags as they are.
    if (onTop) setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void frmOption::StartCD(int interval) {
    CDplayer1->OnCDPlayer(this, interval);
}

void frmOption::StopCD() {
    CDplayer1->OffCDPlayer();
}

void frmOption::AddCDMenuTo(QMenu& popup) {
    // The popup does not take ownership of an added menu; the submenu stays a child of this form
    // and goes with it.
    popup.addMenu(mnuCDPlayback);
    connect(&popup, &QMenu::aboutToShow, this, &frmOption::CDPlayControlEnabled);
}

void frmOption::CDPlayControlEnabled() {
    const CDplayer& cd = *CDplayer1;
    const bool loaded = cd.GetCDLoaded();
    const bool playing = loaded && cd.GetPlaying();
    // Playing wins over the pause flag, so at most one of the two holds. A paused disc offers Play
    // and Stop but not Pause.
    const bool paused = loaded && !cd.GetPlaying() && cd.GetPause();
    mnuCDPlay[PlayEntry]->setEnabled(loaded && !playing);
    mnuCDPlay[PauseEntry]->setEnabled(playing);
    mnuCDPlay[StopEntry]->setEnabled(playing || paused);
    for (int i : {NextEntry, PrevEntry, TracksEntry, InFrontEntry, RepeatEntry, RandomEntry})
        mnuCDPlay[i]->setEnabled(loaded);
    mnuCDPlay[EjectEntry]->setEnabled(true);
    mnuCDPlay[CloseEntry]->setEnabled(!loaded);
    // Without a disc the old track items remain, out of reach behind the disabled Tracks entry.
    if (loaded) FillTrackMenu();
    // A checkable action flips its own mark when clicked; setting the marks from the player at
    // each opening keeps them true to its state.
    mnuCDPlay[InFrontEntry]->setChecked(cd.InFrontPlay());
    mnuCDPlay[RepeatEntry]->setChecked(cd.Repeat());
    mnuCDPlay[RandomEntry]->setChecked(cd.RandomPlay());
}

void frmOption::FillTrackMenu() {
    // Runs from the end so that taking an item out does not shift those still to be visited.
    // Deleting an action also removes it from the submenu.
    for (int i = int(mnuCDTracks.size()) - 1; i >= 0; --i) {
        mnuCDTracks[i]->setText(QString());
        if (i > 0) delete mnuCDTracks.takeAt(i);
    }
    // Text that is not a number converts to 0, which leaves the single blank item.
    const int count = CDplayer1->GetNumTracks().toInt();
    for (int t = 1; t <= count; ++t) {
        if (t >= 2) {
            QAction* item = mnuCDTracksMenu->addAction(QString());
            // Items count from 0 and tracks from 1: with three tracks, track 1 reuses item 0,
            // tracks 2 and 3 get new items 1 and 2, and a click on item 2 seeks track 3.
            const int index = t - 1;
            connect(item, &QAction::triggered, this, [this, index] { mnuCDTracks_Click(index); });
            mnuCDTracks << item;
        }
        mnuCDTracks[t - 1]->setText(QString("Track %1 - %2").arg(t).arg(CDplayer1->GetTrackLen(t)));
    }
}

void frmOption::mnuCDPlay_Click(int index) {
    CDplayer& cd = *CDplayer1;
    switch (index) {
    case PlayEntry:
        cd.CDPlay();
        break;
    case PauseEntry:
        cd.CDPause();
        break;
    case StopEntry:
        cd.CDStop();
        break;
    case NextEntry:
        cd.NextTrack(1);
        break;
    case PrevEntry:
        cd.PrevTrack(1);
        break;
    case InFrontEntry:
        // The three switches negate the player's own value, not the action's check mark.
        cd.setInFrontPlay(!cd.InFrontPlay());
        break;
    case RepeatEntry:
        cd.setRepeat(!cd.Repeat());
        break;
    case RandomEntry:
        cd.setRandomPlay(!cd.RandomPlay());
        break;
    case EjectEntry:
        cd.EjectCD();
        break;
    case CloseEntry:
        cd.ClosedCD();
        break;
    default:
        break;
    }
    emit AttachMusicalComboRequested();
}

void frmOption::mnuCDTracks_Click(int index) {
    CDplayer1->SeekTrackCD(index + 1);
    emit AttachMusicalComboRequested();
}

void frmOption::ShowCDStatus() {
    const CDplayer& cd = *CDplayer1;
    const QString state = cd.GetPlaying() ? "CD Playing - "
                          : cd.GetPause() ? "CD Paused - "
                                          : "CD Stoped - ";
    emit TipText(state + "track " + cd.GetTrack() + " [" + cd.GetMin() + ":" + cd.GetSec() + "]");
}

// CDStatusShown remembers that a CD status was the last tip sent from here, so the first tick
// without a disc clears it and later ones send nothing.
void frmOption::tmrCDUpdate_Timer() {
    if (CDplayer1->GetCDLoaded()) {
        ShowCDStatus();
        CDStatusShown = true;
    } else if (CDStatusShown) {
        emit TipText(QString()); // once: later tips stay
        CDStatusShown = false;
    }
}
