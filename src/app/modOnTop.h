#pragma once
// modOnTop: puts a window into the band of windows that stay above all others, and back.

class QWidget;

namespace modOnTop {

// The window stays above other windows from now on; it keeps its place, its size and its
// visibility. Non-zero on success (0 for a widget that is not a window).
int SetTopMost(QWidget& form);
// The window leaves that band and stacks like any other window again.
int SetNotTopMost(QWidget& form);

} // namespace modOnTop
