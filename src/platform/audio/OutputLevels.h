#pragma once
// Left and right output levels (0..65535) shared between the volume layer and an audio
// producer that reads them on its own thread, and the one way a producer applies them.

#include <atomic>
#include <cmath>
#include <cstdint>
#include <type_traits>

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

    // Scales a block of stereo samples by the levels: left[i * step] and right[i * step] for
    // i < frames; a side may be null. Interleaved frames are (data, data + 1, frames, 2), a
    // pair of planar buffers (l, r, frames, 1). At full level the samples are left as they are.
    template <typename Sample> void apply(Sample* left, Sample* right, int frames, int step) const {
        const float l = leftGain(), r = rightGain();
        if (l >= 1.0f && r >= 1.0f) return;
        for (int i = 0; i < frames; ++i) {
            if (left) left[i * step] = scaled(left[i * step], l);
            if (right) right[i * step] = scaled(right[i * step], r);
        }
    }

private:
    template <typename Sample> static Sample scaled(Sample sample, float gain) {
        if constexpr (std::is_integral_v<Sample>)
            return Sample(std::lrint(sample * gain));
        else
            return sample * gain;
    }

    std::atomic<std::uint16_t> left_{65535};
    std::atomic<std::uint16_t> right_{65535};
};

} // namespace platform
