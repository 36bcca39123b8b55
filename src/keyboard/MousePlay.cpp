/*
 * Remembers the last key in over_ to turn pointer positions into drag steps, so a change of key
 * gives Leave for the old one before Enter for the new.
 */
#include "keyboard/MousePlay.h"

namespace MousePlay {

QList<DragOverStep> DragTracker::start(int key) {
    active_ = true;
    over_ = key;
    // The drag still runs, so a key reached later is entered.
    if (key == NoKey) return {};
    return {{key, Enter}};
}

QList<DragOverStep> DragTracker::moveTo(int key) {
    if (!active_) return {};
    if (key == over_) {
        if (key == NoKey) return {};
        return {{key, Over}};
    }
    QList<DragOverStep> steps;
    if (over_ != NoKey) steps.append({over_, Leave});
    if (key != NoKey) steps.append({key, Enter});
    over_ = key;
    return steps;
}

int DragTracker::finish(int key) {
    if (!active_) return NoKey;
    active_ = false;
    over_ = NoKey;
    return key;
}

} // namespace MousePlay
