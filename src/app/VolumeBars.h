#pragma once
// The three volume bars of the main window: reading their values from the keyboard control,
// applying them to it, and the bars' mouse handling and refresh tick (VolumeBars).

#include "SkinLayout.h"
#include "volume/VolumeBar.h"
#include "volume/modVolumeLine.h"

#include <QObject>
#include <QRect>
#include <array>
#include <cstdint>
#include <functional>

class Klavora;
class QCursor;
class QLabel;
class modClipCousor;

namespace modVolumeLine {

// Reads the bar's value from the keyboard (velocity, MIDI volume, bender) and draws the bar
// inactive; another index only draws.
void RefreshVolumeBar(VolumeLineState& values, int index, VolumeBar& bar, Klavora& keyboard);
// Applies the bar's value to the keyboard and draws the bar inactive. The MIDI volume bar
// also applies the velocity bar's value.
void ApplyVolumeBar(VolumeLineState& values, int index, VolumeBar& bar, Klavora& keyboard);

} // namespace modVolumeLine

// VolumeBars: drives the bars picPianoVolume(0..2) of the skin: a left drag sets a bar and
// shows its value in the tip bar, the release applies it; hovering names the bar; the
// refresh tick keeps the MIDI volume bar in step with the system.
class VolumeBars : public QObject {
    Q_OBJECT
public:
    static constexpr int Count = modVolumeLine::BarCount;
    // Places on the skin, in pixels of the skin, by bar index: the bender bar is leftmost.
    static constexpr QRect barGeometry(int index) { return SkinLayout::VolumeBars[index]; }

    // What the main window does for the bars. Any hook may be left empty.
    struct Hooks {
        std::function<void()> stopRefresh;       // tmrMidiVolumeSet off, for a drag
        std::function<void()> startRefresh;      // tmrMidiVolumeSet on again
        std::function<void()> showMainMenu;      // the popup menu at the pointer
        std::function<void()> clearHoverOutside; // the rest of the refresh tick
    };

    // The bars, the values and the other parts belong to the main window and outlive this.
    // The cursors are read at each press and release.
    VolumeBars(const std::array<VolumeBar*, Count>& bars, modVolumeLine::VolumeLineState& values,
               Klavora& keyboard, QLabel* tipBar, modClipCousor& clip, const QCursor& mouseUp,
               const QCursor& mouseDown, Hooks hooks, QObject* parent = nullptr);

    VolumeBar* bar(int index) const;

    // modVolumeLine's procedures on the bar of that index.
    void SetVolumeBarFromY(int index, float y, bool showText, bool active);
    void DrawVolumeBar(int index, bool active);
    void RefreshVolumeBar(int index);
    void ApplyVolumeBar(int index);

    // The bar's value; and a value given without the pointer (for assistive technologies),
    // set as a drag to it and its release would: the nearest value the bar can show, at least
    // one step from the old one towards it. A disabled bar takes none.
    std::int16_t value(int index) const { return values_.valueOf(index); }
    void setValue(int index, int value);

    // The bars' mouse events (connected to them by the constructor).
    void picPianoVolume_MouseDown(int Index, std::int16_t Button, std::int16_t Shift, float X,
                                  float Y);
    void picPianoVolume_MouseMove(int Index, std::int16_t Button, std::int16_t Shift, float X,
                                  float Y);
    void picPianoVolume_MouseUp(int Index, std::int16_t Button, std::int16_t Shift, float X,
                                float Y);

    // One tick of tmrMidiVolumeSet: bar 1 follows a MIDI volume changed elsewhere, then the
    // window's hover check runs.
    void tmrMidiVolumeSet_Timer();

private:
    static void run(const std::function<void()>& hook) {
        if (hook) hook();
    }

    std::array<VolumeBar*, Count> bars_;
    modVolumeLine::VolumeLineState& values_;
    Klavora& keyboard_;
    QLabel* tipBar_;
    modClipCousor& clip_;
    const QCursor& mouseUp_;
    const QCursor& mouseDown_;
    Hooks hooks_;
};
