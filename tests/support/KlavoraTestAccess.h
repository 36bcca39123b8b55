#pragma once
// The keyboard control's test seam: its instrument, key view and menu form, for tests that
// check what the keys and menus show.

#include "keyboard/KeyView.h"
#include "keyboard/KeyboardInstrument.h"
#include "keyboard/Klavora.h"
#include "keyboard/frmUDeviceMenu.h"

#include <QAction>
#include <QList>

struct KlavoraTestAccess {
    static const KeyboardState& State(const Klavora& k) { return k.instrument_->state(); }
    static KeyView& View(Klavora& k) { return *k.view_; }
    // The menu form showing the state of now, as it does when it opens.
    static frmUDeviceMenu& Menu(Klavora& k) {
        k.menu_->ShowState();
        return *k.menu_;
    }
    // Key widget `key` of a key set (KeyLooks::CheckBoxKeys or PictureKeys), or of the set the
    // current KeyStyle shows.
    static PianoKey* Key(Klavora& k, int keySet, int key) {
        return k.view_->keyWidget(keySet, key);
    }
    static PianoKey* CurrentKey(Klavora& k, int key) {
        return Key(k, State(k).KeyStyle == 1 ? KeyLooks::PictureKeys : KeyLooks::CheckBoxKeys, key);
    }
    // The down-marker of a key in one set, or in the set of the current KeyStyle.
    static bool IsDown(const Klavora& k, int keySet, int key) {
        return State(k).keysDown[keySet][key];
    }
    static bool IsDown(const Klavora& k, int key) { return k.instrument_->isKeyDown(key); }
    // The demo's flag, for tests of what the demo guards.
    static void SetDemoPlay(Klavora& k, bool on) { k.instrument_->s_.DemoPlay = on; }
    // The demo's timer, its step counter and one of its ticks, so a test plays the tune
    // without waiting 39 seconds.
    static const QTimer& DemoTimer(const Klavora& k) { return k.instrument_->demoTimer_; }
    static std::int16_t DemoStep(const Klavora& k) { return k.instrument_->demo_.DemoStep(); }
    static void PlayDemoStep(Klavora& k) { k.instrument_->demo_.PlayDemoStep(); }

    // The entries of a menu array that are ticked.
    template <typename Actions> static QList<int> Ticked(const Actions& actions) {
        QList<int> result;
        for (int i = 0; i < int(actions.size()); ++i)
            if (actions[i]->isChecked()) result << i;
        return result;
    }
};
