#pragma once
// Left and right output levels (0..65535) shared between the volume layer and an audio
// producer that reads them on its own thread.

#include <atomic>
#include <cstdint>

namespace platform {

class OutputLevels {
public:
    void set(std::uint16_t left, std::uint16_t right) {
        left_.store(left, std::memory_order_relaxed);
        right_.store(right, std::memory_order_relaxed);
    }
    std::uint16_t left() const { return left_.load(std::memory_order_relaxed); }
    std::uint16_t right() const { return right_.load(std::memory_order_relaxed); }
    float leftGain() const { return left() / 65535.0f; }
    float rightGain() const { return right() / 65535.0f; }

private:
    std::atomic<std::uint16_t> left_{65535};
    std::atomic<std::uint16_t> right_{65535};
};

} // namespace platform
