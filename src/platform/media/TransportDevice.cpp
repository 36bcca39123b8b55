/*
 * Maps the shared commands onto the engine hooks of a derived device. Nothing calls back when the
 * media ends, so the commands, mode() and position() run settle() before they trust state_. While
 * playing, the engine holds the position; halt() or settle() writes it back to position_ before
 * state_ leaves Playing.
 */
#include "TransportDevice.h"

#include <algorithm>
#include <cmath>

namespace platform {

void TransportDevice::play() {
    if (!loaded()) return;
    settle();
    if (playing()) return;
    if (position_ >= length_) {
        state_ = MediaState::Stopped;
        return;
    }
    if (startEngine(position_)) state_ = MediaState::Playing;
}

void TransportDevice::pause() {
    if (!loaded()) return;
    settle();
    if (!playing()) return;
    halt();
    state_ = MediaState::Paused;
}

void TransportDevice::stop() {
    if (!loaded()) return;
    settle();
    if (playing()) halt();
    state_ = MediaState::Stopped;
}

bool TransportDevice::seek(double position) {
    // Negating the whole range test also refuses NaN, for which both comparisons are false.
    if (!loaded() || !(position >= 0 && position <= length_)) return false;
    settle();
    if (playing()) halt();
    position_ = std::round(position);
    engineMoved(position_);
    state_ = MediaState::Stopped;
    return true;
}

QString TransportDevice::mode() {
    const bool open = loaded();
    if (open) settle();
    return ModeWord(open, state_);
}

double TransportDevice::position() {
    if (!loaded()) return 0;
    settle();
    if (playing()) return std::min(enginePosition(), length_);
    return position_;
}

double TransportDevice::length() {
    return loaded() ? length_ : 0;
}

void TransportDevice::opened(double length) {
    length_ = length;
    position_ = 0;
    state_ = MediaState::Stopped;
}

void TransportDevice::closed() {
    length_ = position_ = 0;
    state_ = MediaState::Stopped;
}

void TransportDevice::settle() {
    if (!playing() || !engineEnded()) return;
    finishEngine();
    position_ = length_;
    state_ = MediaState::Stopped;
}

// Leaves state_ to the caller. The clamp matters because an engine may report a place past the
// end, and position_ must stay within length_.
void TransportDevice::halt() {
    position_ = std::min(haltEngine(), length_);
}

} // namespace platform
