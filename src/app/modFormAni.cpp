#include "modFormAni.h"

#include "platform/desktop/ProgramIcon.h"
#include "platform/desktop/WindowSystem.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace modFormAni {

namespace {

// To the nearest whole number, halves to the even neighbour.
int Round(double v) {
    return int(std::nearbyint(v));
}

// The system's menu-text colour: the palette's text colour of menus.
QColor MenuText() {
    return QApplication::palette("QMenu").color(QPalette::Active, QPalette::WindowText);
}

} // namespace

// ---- the arithmetic -----------------------------------------------------------------------

QRect Edges::normalized() const {
    return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                 QSize(std::abs(right - left), std::abs(bottom - top)));
}

std::optional<Edges> ExplodeRect(int style, int step, int steps, const Edges& w) {
    if (steps <= 0) return std::nullopt;
    const double left = w.left, top = w.top, right = w.right, bottom = w.bottom;
    const double width = right - left, height = bottom - top;
    const double f = double(step) / steps;
    const double wf = width * f, hf = height * f;
    const double middleTop = top + (height - hf) / 2;
    const double centreLeft = left + (width - wf) / 2;
    switch (style) {
    case 0:
        return Edges{Round(left), Round(middleTop), Round(left + width), Round(middleTop + hf)};
    case 1:
        return Edges{Round(left), Round(top), Round(left + wf), Round(top + height)};
    case 2:
        return Edges{Round(right), Round(top), Round(right - wf), Round(top + height)};
    case 3:
        return Edges{Round(right), Round(top), Round(right - wf), Round(top + hf)};
    case 4:
        return Edges{Round(right), Round(middleTop), Round(right - wf), Round(middleTop + hf)};
    case 5:
        return Edges{Round(left), Round(middleTop), Round(left + wf), Round(middleTop + hf)};
    case 6:
        return Edges{Round(left), Round(top), Round(left + wf), Round(top + hf)};
    case 7:
        return Edges{Round(centreLeft), Round(middleTop), Round(centreLeft + wf),
                     Round(middleTop + hf)};
    case 8:
        return Edges{Round(left), Round(top), Round(left + width), Round(top + hf)};
    case 9:
        return Edges{Round(left), Round(bottom - (height - hf) / 2), Round(left + width),
                     Round(bottom - hf)};
    default:
        return std::nullopt;
    }
}

bool IsTrayOrigin(int origin) {
    return origin == 10 || origin == 11;
}

QPoint OriginPoint(int origin, const Surroundings& around) {
    const QRect& s = around.screen;
    const int left = s.x(), top = s.y();
    const int right = s.x() + s.width() - 1, bottom = s.y() + s.height() - 1;
    const int midX = s.x() + Round(s.width() / 2.0), midY = s.y() + Round(s.height() / 2.0);
    switch (origin) {
    case 0:
        return {left, top};
    case 1:
        return {midX, top};
    case 2:
        return {right, top};
    case 3:
        return {left, midY};
    case 4:
    case 9:
        return {midX, midY};
    case 5:
        return {right, midY};
    case 6:
        return {left, bottom};
    case 7:
        return {midX, bottom};
    case 8:
        return {right, bottom};
    case 12:
        return around.cursor;
    case 13:
        return around.activeWindow.value_or(QPoint(left, top));
    default:
        return {left, top};
    }
}

Edges TrayTarget(const std::optional<QRect>& area, const QRect& screen) {
    if (!area || area->isEmpty()) {
        const int x = screen.x() + screen.width() - 1, y = screen.y() + screen.height() - 1;
        return {x, y, x + 1, y + 1};
    }
    const Edges e = Edges::of(*area);
    const int x = Round(e.right - (e.right - e.left) / 2.0);
    return {x, e.top, x + 1, e.bottom};
}

QRect CaptionRect(const QRect& from, const QRect& to, double p) {
    p = std::clamp(p, 0.0, 1.0);
    const auto mix = [p](int a, int b) { return Round(a + (b - a) * p); };
    const Edges a = Edges::of(from), b = Edges::of(to);
    const int left = mix(a.left, b.left), top = mix(a.top, b.top);
    const int right = std::max(mix(a.right, b.right), left + 1);
    const int bottom = std::max(mix(a.bottom, b.bottom), top + 1);
    // A caption bar: the rectangle's top strip, at most a title bar high.
    constexpr int CaptionHeight = 18;
    return QRect(left, top, right - left, std::min(bottom - top, CaptionHeight));
}

int StepsDone(int steps, double elapsedMs, int durationMs) {
    if (steps <= 0) return 0;
    if (durationMs <= 0 || elapsedMs >= durationMs) return steps;
    return std::clamp(int(std::ceil(steps * std::max(elapsedMs, 0.0) / durationMs)), 1, steps);
}

// ---- the tray -----------------------------------------------------------------------------

// ---- drawing ------------------------------------------------------------------------------

namespace {

// A window of its own above everything, that takes no input, no focus and no place in the
// task list, and is gone when the animation ends.
class Overlay : public QWidget {
public:
    Overlay()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
        setWindowTitle("Melotrix animation"); // not to be taken for the main window
        // Nothing lists it: the smallest picture is all it sends to the X server.
        setWindowIcon(platform::ProgramIcon(16));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_DeleteOnClose, false);
        setFocusPolicy(Qt::NoFocus);
    }
};

// The flying caption bar, in the active caption colour.
class CaptionOverlay final : public Overlay {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QColor caption = palette().color(QPalette::Active, QPalette::Highlight);
        p.fillRect(rect(), caption);
        p.setPen(caption.darker(150));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// The rectangles over the window's place. Like drawing on the screen, every rectangle stays
// where it was drawn; the window's shape is the union drawn so far, so what lies under the
// rest still shows without any compositor.
class ExplodeOverlay final : public Overlay {
public:
    explicit ExplodeOverlay(const QRect& place) : canvas_(place.size()) {
        setGeometry(place);
        canvas_.fill(Qt::transparent);
    }

    void draw(const Edges& e) {
        const QRect r = e.normalized().translated(-pos());
        if (r.isEmpty()) return;
        QPainter p(&canvas_);
        p.setPen(Qt::black); // the outline pen stays the default one
        p.setBrush(MenuText());
        p.drawRect(r.adjusted(0, 0, -1, -1));
        shape_ += r;
        dirty_ = true;
    }

    // Shows what was drawn; the window appears with its first rectangle (an empty mask
    // would mean no mask at all).
    void present() {
        if (!dirty_) return;
        dirty_ = false;
        setMask(shape_);
        if (!isVisible()) show();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, canvas_); }

private:
    QPixmap canvas_;
    QRegion shape_;
    bool dirty_ = false;
};

// Runs frame(elapsedMs) about every FrameMs for durationMs in a local event loop, so that
// pending events keep being processed, and once more at the end. Ends early when the loop
// is told to quit (the program ending).
void RunFrames(int durationMs, const std::function<void(double)>& frame) {
    QElapsedTimer clock;
    clock.start();
    frame(0);
    if (durationMs <= 0) {
        frame(durationMs);
        return;
    }
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(FrameMs);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const double elapsed = double(clock.nsecsElapsed()) / 1e6;
        frame(std::min(elapsed, double(durationMs)));
        if (elapsed >= durationMs) loop.quit();
    });
    tick.start();
    loop.exec();
}

void ProcessPendingEvents() {
    QCoreApplication::processEvents();
}

// Each animation of a window takes a new number; an animation whose number is no longer
// the newest (a close that began while it ran) leaves the window alone.
constexpr const char* Generation = "modFormAni.generation";

int NextGeneration(QWidget& form) {
    const int next = form.property(Generation).toInt() + 1;
    form.setProperty(Generation, next);
    return next;
}

bool IsCurrent(const QPointer<QWidget>& form, int generation) {
    return form && form->property(Generation).toInt() == generation;
}

// The animated-rectangle call: a caption bar flies from one rectangle to the other.
void DrawAnimatedRects(const QRect& from, const QRect& to, int durationMs) {
    CaptionOverlay bar;
    bar.setGeometry(CaptionRect(from, to, 0));
    bar.show();
    RunFrames(durationMs, [&](double elapsed) {
        bar.setGeometry(CaptionRect(from, to, elapsed / durationMs));
    });
    bar.hide();
}

QRect FormRectangle(const QWidget& form) {
    return form.frameGeometry();
}

QRect ScreenOf(const QWidget& form) {
    QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1, 1);
}

Surroundings Around(const QWidget& form) {
    Surroundings around;
    around.screen = ScreenOf(form);
    around.cursor = QCursor::pos();
    if (QWidget* active = QApplication::activeWindow())
        around.activeWindow = active->frameGeometry().topLeft();
    return around;
}

void ShowActive(QWidget& form) {
    form.show();
    form.raise();
    form.activateWindow();
}

void ExplodeFormAs(QWidget& form, int steps, int style, int generation) {
    const QPointer<QWidget> guard(&form);
    const QRect place = FormRectangle(form);
    if (ExplodeRect(style, 1, std::max(steps, 1), Edges::of(place)) && steps > 0 &&
        !place.isEmpty()) {
        ExplodeOverlay overlay(place);
        int drawn = 0;
        RunFrames(ExplodeMs, [&](double elapsed) {
            const int upTo = StepsDone(steps, elapsed, ExplodeMs);
            for (; drawn < upTo; ++drawn)
                overlay.draw(*ExplodeRect(style, drawn + 1, steps, Edges::of(place)));
            overlay.present();
        });
        ProcessPendingEvents();
        // The window covers the rectangles before they go, so nothing flashes between.
        if (IsCurrent(guard, generation)) ShowActive(form);
        overlay.hide();
        return;
    }
    ProcessPendingEvents();
    if (IsCurrent(guard, generation)) ShowActive(form);
}

void AnimateTrayAs(QWidget& form, int mode, int style, int generation) {
    const QPointer<QWidget> guard(&form);
    const QRect target =
        TrayTarget(platform::WindowSystem::TrayArea(), ScreenOf(form)).normalized();
    if (mode == Closing) {
        DrawAnimatedRects(FormRectangle(form), target, CaptionCloseMs);
        ProcessPendingEvents();
        if (!IsCurrent(guard, generation)) return;
        form.hide();
        ProcessPendingEvents();
        if (guard) form.close(); // unloading: the main window's shutdown sequence
        return;
    }
    DrawAnimatedRects(target, FormRectangle(form), CaptionOpenMs);
    if (!IsCurrent(guard, generation)) return;
    ExplodeFormAs(form, DefaultSteps, style, generation);
    ProcessPendingEvents();
    ProcessPendingEvents();
}

} // namespace

// ---- the procedures -----------------------------------------------------------------------

void AnimateForm(QWidget& form, int origin, int mode, int steps, int style, int /*flag*/) {
    const int generation = NextGeneration(form);
    if (mode == Closing && !form.isVisible()) return;
    if (IsTrayOrigin(origin)) {
        AnimateTrayAs(form, mode, style, generation);
        return;
    }
    const QPointer<QWidget> guard(&form);
    const QRect from(OriginPoint(origin, Around(form)), QSize(1, 1));
    const QRect place = FormRectangle(form);
    if (mode == Closing) {
        DrawAnimatedRects(place, from, CaptionCloseMs);
        ProcessPendingEvents();
        if (IsCurrent(guard, generation)) form.hide();
    } else {
        DrawAnimatedRects(from, place, CaptionOpenMs);
        if (steps <= 0) steps = DefaultSteps;
        if (IsCurrent(guard, generation)) ExplodeFormAs(form, steps, style, generation);
        ProcessPendingEvents();
    }
    ProcessPendingEvents();
}

void AnimateTray(QWidget& form, int mode, int style, int /*flag*/) {
    const int generation = NextGeneration(form);
    if (mode == Closing && !form.isVisible()) return;
    AnimateTrayAs(form, mode, style, generation);
}

void ExplodeForm(QWidget& form, int steps, int style, int /*flag*/) {
    ExplodeFormAs(form, steps, style, NextGeneration(form));
}

} // namespace modFormAni
