#pragma once
// modFrmMove: drags a window that has no caption bar by any point of its skin.

class QWidget;

namespace modFrmMove {

// Call from a left-button press on the form: the form follows the mouse until the button
// is released. The window manager runs the move when it offers one (QWindow's system move);
// otherwise the form follows the pointer's moves itself. Returns at once in both cases.
// True when the window manager took the move.
bool FormMove(QWidget& form);

} // namespace modFrmMove
