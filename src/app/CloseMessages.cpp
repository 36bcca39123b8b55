/*
 * Picks one outlet for each message: standard error, after the program's name, or an exclamation
 * alert; an empty text reaches neither.
 */
#include "CloseMessages.h"

#include "platform/desktop/Alerts.h"

#include <cstdio>

namespace CloseMessages {

void Say(const QString& message, platform::Alerts& alerts, bool closedBySignal) {
    if (message.isEmpty()) return;
    if (closedBySignal)
        std::fprintf(stderr, "melotrix: %s\n", qUtf8Printable(message));
    else
        alerts.message(message, "Melotrix", platform::AlertIcon::Exclamation);
}

} // namespace CloseMessages
