/*
 * Builds the device, channel and key menus once, then keeps them in step with the KeyboardState it
 * was given. State flows in through ShowState, which runs at the end of the constructor and again
 * whenever one of the three top menus is about to open. Choices flow out as signals carrying the
 * entry's index, and nothing here writes to the state. A click makes Qt flip a checkable entry's
 * tick by itself, so the next ShowState is what brings the tick back in line with the state.
 */
#include "frmUDeviceMenu.h"

#include "Chords.h"
#include "KeyboardState.h"
#include "platform/desktop/TextFonts.h"

#include <QAction>
#include <QFont>
#include <QMenu>

frmUDeviceMenu::frmUDeviceMenu(const KeyboardState& state) : state_(state) {
    setWindowTitle("Devidce channel key change form");
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint);
    BuildDeviceMenus();
    BuildKeyMenu();
    // The submenus under mnuKey have no connection of their own: opening mnuKey refreshes their
    // ticks too.
    for (QMenu* menu : {midi_device, channelOption, mnuKey})
        connect(menu, &QMenu::aboutToShow, this, &frmUDeviceMenu::ShowState);
    ShowState();
}

frmUDeviceMenu::~frmUDeviceMenu() = default;

void frmUDeviceMenu::BuildDeviceMenus() {
    midi_device = new QMenu("Midi Device", this);
    for (int i = 0; i < int(device.size()); ++i) {
        // Created without text; ShowState supplies the caption, so it has to run before the menu
        // is of use.
        device[i] = midi_device->addAction(QString());
        device[i]->setCheckable(true);
        connect(device[i], &QAction::triggered, this, [this, i] { emit device_Click(i); });
    }
    channelOption = new QMenu("Channel", this);
    for (int i = 0; i < int(chan.size()); ++i) {
        // Captions count from 1 but the signal counts from 0: the entry "10" emits chan_Click(9).
        chan[i] = channelOption->addAction(QString::number(i + 1));
        chan[i]->setCheckable(true);
        connect(chan[i], &QAction::triggered, this, [this, i] { emit chan_Click(i); });
    }
}

void frmUDeviceMenu::BuildKeyMenu() {
    mnuKey = new QMenu("Key", this);
    const QStringList pianoCaptions{"Keyboard Layout", "Piano Code", "Piano Play", "Key Change"};
    for (int i = 0; i < 4; ++i) {
        mnuPiano[i] = mnuKey->addMenu(pianoCaptions[i]);
        // Hiding the menu's own action removes the submenu from mnuKey while its entries still
        // exist, so ShowState can set ticks in all of them.
        mnuPiano[i]->menuAction()->setVisible(i < 2);
    }

    const QStringList layouts{"&1 : <--", "&2 :   \\", "DrumSet"};
    for (int i = 0; i < 3; ++i) {
        mnuKeyboard[i] = mnuPiano[0]->addAction(layouts[i]);
        mnuKeyboard[i]->setCheckable(true);
        mnuKeyboard[i]->setVisible(i < 2);
        connect(mnuKeyboard[i], &QAction::triggered, this,
                [this, i] { emit mnuKeyboard_Click(i); });
    }

    for (int i = 0; i < 15; ++i) {
        mnuPianoCode[i] = mnuPiano[1]->addAction(Chords::MenuCaption(i));
        mnuPianoCode[i]->setCheckable(true);
        connect(mnuPianoCode[i], &QAction::triggered, this,
                [this, i] { emit mnuPianoCode_Click(i); });
    }

    // Playing styles that were planned but never given an action.
    const QStringList plays{"&None", QString::fromUtf8("아르페지오주법(&A)"),
                            QString::fromUtf8("리듬 코드주법(&R)"),
                            QString::fromUtf8("베이식주법(&B)")};
    for (int i = 0; i < 4; ++i) {
        mnuPianoPlay[i] = mnuPiano[2]->addAction(plays[i]);
        mnuPianoPlay[i]->setCheckable(true);
    }
    // Set once here, because ShowState leaves this group alone.
    mnuPianoPlay[0]->setChecked(true);

    mnuKeySetting[0] = mnuPiano[3]->addAction("Key &Setting");
    mnuKeySetting[1] = mnuPiano[3]->addSeparator();
    const QStringList sets{"&Defalut", "User &1", "User &2", "User &3"};
    for (int i = 0; i < 4; ++i) {
        mnuKeySet[i] = mnuPiano[3]->addAction(sets[i]);
        mnuKeySet[i]->setCheckable(true);
        connect(mnuKeySet[i], &QAction::triggered, this, [this, i] { emit mnuKeySet_Click(i); });
    }

    // Some captions are Korean; popups do not inherit their parent's font, so each gets the
    // Latin face first (the backslash of layout 2) and the Hangul face behind it.
    const QFont font = platform::TextFonts::WithLatinFirst(mnuKey->font());
    mnuKey->setFont(font);
    for (QMenu* menu : mnuPiano)
        menu->setFont(font);
}

// The loops run over the menu arrays, so the state must hold at least 11 devices and device ticks,
// and 16 channel ticks.
void frmUDeviceMenu::ShowState() {
    for (int i = 0; i < int(device.size()); ++i) {
        const DeviceEntry& entry = state_.devices[i];
        device[i]->setText(entry.caption);
        device[i]->setVisible(entry.shown);
        device[i]->setEnabled(entry.enabled);
        device[i]->setChecked(state_.deviceTicks[i]);
    }
    for (int i = 0; i < int(chan.size()); ++i)
        chan[i]->setChecked(state_.channelTicks[i]);
    // These three groups compare with one number, so at most one entry is ticked; a value outside
    // the group ticks none.
    for (int i = 0; i < int(mnuKeyboard.size()); ++i)
        mnuKeyboard[i]->setChecked(i == state_.layoutTick);
    for (int i = 0; i < int(mnuPianoCode.size()); ++i)
        mnuPianoCode[i]->setChecked(i == state_.ChordMode);
    for (int i = 0; i < int(mnuKeySet.size()); ++i)
        mnuKeySet[i]->setChecked(i == state_.keySetTick);
}
