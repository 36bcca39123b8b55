/*
 * Turns mouse events and requested values on the volume bars into entries of values_ and, through
 * keyboard_, into keyboard settings. A left press or drag changes only the value, the thumb and
 * the tip text; the keyboard gets the value on release, when ApplyVolumeBar runs. Calls that take
 * an index do nothing when no bar stands at it.
 */
#include "VolumeBars.h"

#include "platform/input/MouseCodes.h"

#include <QCursor>
#include <QLabel>
#include <cstdlib>

using platform::LeftButton;
using platform::RightButton;

// A null entry in bars is skipped and tipBar may be null, but keyboard must be set: refresh, apply
// and the timer use it unchecked.
VolumeBars::VolumeBars(const std::array<VolumeBar*, Count>& bars,
                       modVolumeLine::VolumeLineState& values,
                       std::unique_ptr<VolumeTarget> keyboard, QLabel* tipBar,
                       const QCursor& mouseUp, const QCursor& mouseDown, Hooks hooks,
                       QObject* parent)
    : QObject(parent), bars_(bars), values_(values), keyboard_(std::move(keyboard)),
      tipBar_(tipBar), mouseUp_(mouseUp), mouseDown_(mouseDown), hooks_(std::move(hooks)) {
    for (VolumeBar* b : bars_) {
        if (!b) continue;
        // The handlers look the bar up by the Index in the signal, so a bar's own index() has to
        // equal its place in bars_.
        connect(b, &VolumeBar::MouseDown, this, &VolumeBars::picPianoVolume_MouseDown);
        connect(b, &VolumeBar::MouseMove, this, &VolumeBars::picPianoVolume_MouseMove);
        connect(b, &VolumeBar::MouseUp, this, &VolumeBars::picPianoVolume_MouseUp);
    }
}

VolumeBar* VolumeBars::bar(int index) const {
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
    if (VolumeBar* b = bar(index)) modVolumeLine::RefreshVolumeBar(values_, index, *b, *keyboard_);
}

void VolumeBars::ApplyVolumeBar(int index) {
    if (VolumeBar* b = bar(index)) modVolumeLine::ApplyVolumeBar(values_, index, *b, *keyboard_);
}

void VolumeBars::setValue(int index, int value) {
    VolumeBar* b = bar(index);
    if (!b || !b->isEnabled()) return;
    using namespace modVolumeLine;
    // What the bar would show at p, snap included, so the search compares values the bar can
    // really take: bender positions 22 and 23 (65 and 62) both count as 64.
    const auto shown = [index](int p) {
        const std::int16_t v = ValueFromPosition(index, p);
        return index == BenderBar ? SnapBender(v) : v;
    };
    // Only a strictly closer position replaces best, so the topmost of equals stays. Velocity 100
    // finds 99 at position 11; 102 at position 10 is farther off.
    int best = TopPosition;
    for (int p = TopPosition; p <= BottomPosition; ++p)
        if (std::abs(shown(p) - value) < std::abs(shown(best) - value)) best = p;
    // A value between two of the bar's steps still moves it: the top is the largest value.
    const std::int16_t now = values_.valueOf(index);
    const int way = value > now ? -1 : value < now ? 1 : 0;
    // Steps past positions that show the current value until one differs or the bar ends. With
    // velocity at 99, asking for 100 finds 99 again, so it goes on from position 11 to 10 and
    // gives 102.
    while (way != 0 && shown(best) == now && best + way >= TopPosition &&
           best + way <= BottomPosition)
        best += way;
    // showText has to be true here, because the bender snaps only along with the text.
    SetVolumeBarFromY(index, float(best), true, false);
    ApplyVolumeBar(index);
}

void VolumeBars::picPianoVolume_MouseDown(int Index, std::int16_t Button, std::int16_t, float,
                                          float Y) {
    VolumeBar* b = bar(Index);
    if (!b || Button != LeftButton) return;
    b->setCursor(mouseDown_);
    // Until release the dragged value is only in values_; a tmrMidiVolumeSet_Timer tick during a
    // drag of the MIDI bar would see a difference and pull the bar back to the keyboard's value.
    run(hooks_.stopRefresh);
    if (hooks_.confinePointer) hooks_.confinePointer(b);
    SetVolumeBarFromY(Index, Y, true, true);
}

void VolumeBars::picPianoVolume_MouseMove(int Index, std::int16_t Button, std::int16_t, float,
                                          float Y) {
    if (!bar(Index)) return;
    if (Button == LeftButton)
        SetVolumeBarFromY(Index, Y, true, true);
    else if (Button == 0 && tipBar_ && hooks_.barName)
        tipBar_->setText(hooks_.barName(Index));
}

void VolumeBars::picPianoVolume_MouseUp(int Index, std::int16_t Button, std::int16_t, float,
                                        float) {
    VolumeBar* b = bar(Index);
    if (!b) return;
    if (Button == LeftButton) {
        b->setCursor(mouseUp_);
        run(hooks_.startRefresh);
        run(hooks_.freePointer);
        // The release position is not used: the value of the last press or move is applied, and
        // the redraw ends the lit look.
        ApplyVolumeBar(Index);
    } else if (Button == RightButton) {
        run(hooks_.showMainMenu);
    }
}

// Follows MIDI volume changes made elsewhere. The refresh stores the value it read, so the bar is
// redrawn only after a change; the hover hook runs on every tick.
void VolumeBars::tmrMidiVolumeSet_Timer() {
    if (values_.MidiVolumeValue != keyboard_->midiVolume())
        RefreshVolumeBar(modVolumeLine::MidiVolumeBar);
    run(hooks_.clearHoverOutside);
}
