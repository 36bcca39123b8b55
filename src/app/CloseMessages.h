#pragma once
// What the close has to tell the user: in a message box when the user closed the window, on
// standard error when a signal did (a logout or a kill leaves no one to answer a box).

#include <QString>

namespace platform {
class Alerts;
}

namespace CloseMessages {

// Nothing for an empty message.
void Say(const QString& message, platform::Alerts& alerts, bool closedBySignal);

} // namespace CloseMessages
