#include "modOnTop.h"

#include <QWidget>
#include <QWindow>

namespace modOnTop {

namespace {

int SetStaysOnTop(QWidget& form, bool on) {
    if (!form.isWindow()) return 0;
    Qt::WindowFlags flags = form.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    if (on) flags.setFlag(Qt::WindowStaysOnBottomHint, false);
    if (QWindow* window = form.windowHandle()) {
        // The window exists: change the hint on it in place. QWidget::setWindowFlags would
        // re-create it on X11, which unmaps it; the native window instead keeps its place,
        // size and visibility and has its _NET_WM_STATE_ABOVE state changed by the window
        // manager.
        form.overrideWindowFlags(flags);
        window->setFlags(flags);
    } else {
        form.setWindowFlags(flags); // not created yet: the hint goes with its creation
    }
    if (on && form.isVisible()) form.raise();
    return form.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on ? 1 : 0;
}

} // namespace

int SetTopMost(QWidget& form) {
    return SetStaysOnTop(form, true);
}

int SetNotTopMost(QWidget& form) {
    return SetStaysOnTop(form, false);
}

} // namespace modOnTop
