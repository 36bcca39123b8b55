/*
 * Moves values between the three bars and the keyboard control and turns mouse events into those
 * moves. The shared VolumeLineState sits in the middle: a refresh copies the keyboard's value into
 * it, a drag changes it, and applying sends it to the keyboard. A left drag therefore runs in two
 * stages, with the keyboard hearing nothing until the release. The periodic tick runs between
 * drags and picks up a MIDI volume changed elsewhere.
 */
#include "VolumeBars.h"

#include "Tips.h"
#include "keyboard/Klavora.h"
#include "modClipCousor.h"
#include "platform/input/MouseCodes.h"

#include <QCursor>
#include <QLabel>
#include <cstdlib>

namespace modVolumeLine {

void RefreshVolumeBar(VolumeLineState& values, int index, VolumeBar& bar, Klavora& keyboard) {
    switch (index) {
    case PianoVolumeBar:
        values.PianoVolumeValue = keyboard.Volume();
        break;
    case MidiVolumeBar:
        values.MidiVolumeValue = keyboard.MidiVolume();
        break;
    case BenderBar:
        values.BenderValue = keyboard.Bender();
        break;
    default:
        break;
    }
    DrawVolumeBar(values, index, bar, false);
}

void ApplyVolumeBar(VolumeLineState& values, int index, VolumeBar& bar, Klavora& keyboard) {
    switch (index) {
    case PianoVolumeBar:
        keyboard.ChangeVolume(values.PianoVolumeValue);
        break;
    case MidiVolumeBar:
        keyboard.ChangeMidiVolume(values.MidiVolumeValue);
        // The velocity value is sent again after the new MIDI volume, so bar 0's setting is
        // applied on top of it.
        keyboard.ChangeVolume(values.PianoVolumeValue);
        break;
    case BenderBar:
        keyboard.ChangeBender(values.BenderValue);
        break;
    default:
        break;
    }
    DrawVolumeBar(values, index, bar, false);
}

} // namespace modVolumeLine

using platform::LeftButton;
using platform::RightButton;

VolumeBars::VolumeBars(const std::array<VolumeBar*, Count>& bars,
                       modVolumeLine::VolumeLineState& values, Klavora& keyboard, QLabel* tipBar,
                       modClipCousor& clip, const QCursor& mouseUp, const QCursor& mouseDown,
                       Hooks hooks, QObject* parent)
    : QObject(parent), bars_(bars), values_(values), keyboard_(keyboard), tipBar_(tipBar),
      clip_(clip), mouseUp_(mouseUp), mouseDown_(mouseDown), hooks_(std::move(hooks)) {
    for (VolumeBar* b : bars_) {
        if (!b) continue;
        connect(b, &VolumeBar::MouseDown, this, &VolumeBars::picPianoVolume_MouseDown);
        connect(b, &VolumeBar::MouseMove, this, &VolumeBars::picPianoVolume_MouseMove);
        connect(b, &VolumeBar::MouseUp, this, &VolumeBars::picPianoVolume_MouseUp);
    }
}

VolumeBar* VolumeBars::bar(int index) const {
    // A null result covers both an index outside 0..2 and an empty slot, so the callers below need
    // one check.
    return index >= 0 && index < Count ? bars_[index] : nullptr;
}

void VolumeBars::SetVolumeBarFromY(int index, float y, bool showText, bool active) {
    if (VolumeBar* b = bar(index))
        modVolumeLine::SetVolumeBarFromY(values_, index, y, *b, tipBar_, showText, active);
}

void VolumeBars::DrawVolumeBar(int index, bool active) {
    if (VolumeBar* b = bar(index)) modVolumeLine::DrawVolumeBar(values_, index, *b, active);
}

void VolumeBars::RefreshVolumeBar(int index) {
    if (VolumeBar* b = bar(index)) modVolumeLine::RefreshVolumeBar(values_, index, *b, keyboard_);
}

void VolumeBars::ApplyVolumeBar(int index) {
    if (VolumeBar* b = bar(index)) modVolumeLine::ApplyVolumeBar(values_, index, *b, keyboard_);
}

void VolumeBars::setValue(int index, int value) {
    VolumeBar* b = bar(index);
    if (!b || !b->isEnabled()) return;
    using namespace modVolumeLine;
    // The value the bar would show at position p. The bender is compared after snapping, so the
    // search sees what the bar would really show.
    const auto shown = [index](int p) {
        const std::int16_t v = ValueFromPosition(index, p);
        return index == BenderBar ? SnapBender(v) : v;
    };
    int best = TopPosition;
    // Tries the whole travel from the top. The strict comparison keeps the first, highest position
    // when several are equally near.
    for (int p = TopPosition; p <= BottomPosition; ++p)
        if (std::abs(shown(p) - value) < std::abs(shown(best) - value)) best = p;
    // A value between two of the bar's steps still moves it: the top is the largest value.
    const std::int16_t now = values_.valueOf(index);
    // Positions grow downwards while values grow upwards, so a larger value means a step of -1. If
    // now is 64, 65 is asked for and no position shows 65, the search may land on one showing 64;
    // the loop then climbs until the shown value changes or the bar ends. Asking for the present
    // value moves nothing.
    const int way = value > now ? -1 : value < now ? 1 : 0;
    while (way != 0 && shown(best) == now && best + way >= TopPosition &&
           best + way <= BottomPosition)
        best += way;
    SetVolumeBarFromY(index, float(best), true, false);
    ApplyVolumeBar(index);
}

void VolumeBars::picPianoVolume_MouseDown(int Index, std::int16_t Button, std::int16_t, float,
                                          float Y) {
    VolumeBar* b = bar(Index);
    if (!b || Button != LeftButton) return;
    b->setCursor(mouseDown_);
    // The tick must rest during a drag: the dragged MIDI volume is not applied yet, so it differs
    // from the keyboard's and a tick would pull the bar back to the old value.
    run(hooks_.stopRefresh);
    clip_.ClipCursorTo(b, b->parentWidget(), modClipCousor::OwnClientArea, true);
    SetVolumeBarFromY(Index, Y, true, true);
}

void VolumeBars::picPianoVolume_MouseMove(int Index, std::int16_t Button, std::int16_t, float,
                                          float Y) {
    if (!bar(Index)) return;
    if (Button == LeftButton)
        SetVolumeBarFromY(Index, Y, true, true);
    else if (Button == 0 && tipBar_)
        tipBar_->setText(Tips::TipText(Tips::FirstBarTip + Index, TipState{}));
}

void VolumeBars::picPianoVolume_MouseUp(int Index, std::int16_t Button, std::int16_t, float,
                                        float) {
    VolumeBar* b = bar(Index);
    if (!b) return;
    if (Button == LeftButton) {
        b->setCursor(mouseUp_);
        run(hooks_.startRefresh);
        clip_.FreeCursor();
        // Sends the value left by the last press or move; the release position itself is not read.
        ApplyVolumeBar(Index);
    } else if (Button == RightButton) {
        run(hooks_.showMainMenu);
    }
}

void VolumeBars::tmrMidiVolumeSet_Timer() {
    // Redraws when the two values differ, so an unchanged volume costs no drawing. The hover check
    // below runs on each tick either way.
    if (values_.MidiVolumeValue != keyboard_.MidiVolume())
        RefreshVolumeBar(modVolumeLine::MidiVolumeBar);
    run(hooks_.clearHoverOutside);
}
