#pragma once
// A keyboard control on recording services with a settings folder of its own, and what the
// tests of playing it ask of it.

#include "Doubles.h"
#include "KlavoraTestAccess.h"

#include <QStringList>

struct KeyboardRig {
    explicit KeyboardRig(int ports = 0) : t(ports), k(t.services) {}

    // Shows the control at the size the main window gives it, with key style `style`.
    void Show(int style);
    // Switches the keyboard on and forgets what that sent.
    void SwitchOn();
    // The messages sent since the last call, as texts.
    QStringList sent();
    // The key widget of the current KeyStyle, and its down-marker.
    PianoKey* key(int index) { return KlavoraTestAccess::CurrentKey(k, index); }
    bool down(int index) const { return KlavoraTestAccess::IsDown(k, index); }

    doubles::TestServices t;
    Klavora k;
};
