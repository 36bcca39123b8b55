#pragma once
// modFormAni: the animated opening and closing of a window. A caption bar flies between a
// point of the screen and the window's place, and on opening the window's place fills with
// growing rectangles before the window shows. Both are drawn by transient frameless overlay
// windows; the rectangle arithmetic is plain functions below.
//
// Each animation keeps the whole sequence of its steps but is timed to stay short: the
// caption flight takes CaptionMs, the rectangles ExplodeMs however many steps they have.
// Pending events keep being processed while an animation runs.

#include <QPoint>
#include <QRect>

#include <optional>

class QWidget;

namespace modFormAni {

constexpr int Opening = 0;
constexpr int Closing = 1;
constexpr int DefaultSteps = 900; // for a step count of 0 or less, and the tray animation
constexpr int CaptionOpenMs = 90;
constexpr int CaptionCloseMs = 130;
constexpr int ExplodeMs = 110;
constexpr int FrameMs = 10; // the overlays are redrawn at most this often

// A rectangle given by its edges, right and bottom exclusive, as the drawing steps compute
// it: left may lie right of right (and top below bottom) while a rectangle grows from its
// right or bottom edge.
struct Edges {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Edges&) const = default;
    static Edges of(const QRect& r) {
        return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
    }
    QRect normalized() const; // the pixels it covers
};

// The rectangle that ExplodeForm draws at step i (1..steps) of style 0..9 over the window's
// rectangle, with f = i / steps and each edge rounded to a whole pixel, halves to the even
// neighbour. Nothing for any other style.
std::optional<Edges> ExplodeRect(int style, int step, int steps, const Edges& window);

// Where the pointer is, which window is active and where the tray is, for the origins.
struct Surroundings {
    QRect screen;                       // the whole screen, in screen pixels
    QPoint cursor;                      // the mouse pointer
    std::optional<QPoint> activeWindow; // top-left corner of the active window, if any
};

// The origin point of AnimateForm: 0 top-left, 1 top centre, 2 top-right, 3 left middle,
// 4 and 9 centre, 5 right middle, 6 bottom-left, 7 bottom centre, 8 bottom-right, 12 the
// pointer, 13 the active window's top-left corner (the screen's when none is active), any
// other the top-left corner. Origins 10 and 11 are the tray's: see TrayTarget.
QPoint OriginPoint(int origin, const Surroundings& around);
bool IsTrayOrigin(int origin);

// The target of the tray animation: one pixel wide and as high as the notification area
// (platform::WindowSystem::TrayArea), at its horizontal centre; without a tray, the screen's
// bottom-right pixel.
Edges TrayTarget(const std::optional<QRect>& notificationArea, const QRect& screen);

// The caption bar's rectangle at progress p (0..1) of a flight from one rectangle to another.
QRect CaptionRect(const QRect& from, const QRect& to, double p);
// How many steps of steps are drawn after elapsedMs of durationMs (all of them at the end).
int StepsDone(int steps, double elapsedMs, int durationMs);

// The procedures. mode: Opening or Closing; flag is passed along and has no effect.
// Opening ends with the window shown and active; closing ends with it hidden (AnimateTray
// also closes it, which for the main window runs its shutdown sequence).
void AnimateForm(QWidget& form, int origin, int mode, int steps, int style, int flag);
void AnimateTray(QWidget& form, int mode, int style, int flag); // part of the module's interface
void ExplodeForm(QWidget& form, int steps, int style, int flag);

} // namespace modFormAni
