#pragma once
// Mouse playing as an automatic drag: which key gets which drag-over state as the pointer moves.
// No widgets here.

#include <QList>

namespace MousePlay {

constexpr int NoKey = -1;

// Drag-over states.
constexpr int Enter = 0, Leave = 1, Over = 2;

struct DragOverStep {
    int key;
    int state;
    bool operator==(const DragOverStep&) const = default;
};

// Follows one drag from the left press to the release. Keys are key indexes, -1 when the
// pointer is over no key (outside the keys, or over a disabled one).
class DragTracker {
public:
    bool active() const { return active_; }

    // The press on `key` starts the drag; the pressed key gets the first drag-over, entering.
    QList<DragOverStep> start(int key);

    // The pointer is now over `key`: the key it left gets a leave, the key it reached an enter;
    // staying over a key gives it one more drag-over.
    QList<DragOverStep> moveTo(int key);

    // The button goes up over `key`: the drag ends and the key to drop on is returned, -1 when
    // it ended over no key.
    int finish(int key);

private:
    bool active_ = false;
    int over_ = NoKey;
};

} // namespace MousePlay
