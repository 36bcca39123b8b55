#pragma once
// A tool tip whose text is asked for each time it is about to show: for a text that may still
// grow after the widget is set up, from any thread (the reasons a start is silent, which the
// sound's own threads find out).

#include <QString>

#include <functional>

class QWidget;

namespace platform {

// From now on the widget's tool tip is text() at the moment it shows; none while it is empty.
// text must stay callable for as long as the widget lives.
void SetLiveToolTip(QWidget& widget, std::function<QString()> text);

} // namespace platform
