#pragma once
// A sound file as a disc holds it: 44.1 kHz 16-bit stereo. A file of another rate (a 48 or
// 96 kHz rip) is resampled with libsamplerate as it is read.

#include "platform/audio/SoundFile.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SRC_STATE_tag;

namespace platform {

class DiscRateSound {
public:
    // The file's length must be known (SoundFile::measure).
    explicit DiscRateSound(std::unique_ptr<SoundFile> sound);
    ~DiscRateSound();
    DiscRateSound(const DiscRateSound&) = delete;
    DiscRateSound& operator=(const DiscRateSound&) = delete;

    // Null when the resampler cannot be made.
    bool valid() const { return sound_ && (!resampled() || state_); }
    qint64 frames() const { return frames_; } // at 44.1 kHz
    bool seek(qint64 frame);
    // Fewer than asked only at the end; 0 there or on a read error.
    qint64 read(std::int16_t* out, qint64 frames);

private:
    bool resampled() const { return sound_->rate() != DiscRate; }
    static long supply(void* self, float** data);

    static constexpr int DiscRate = 44100;
    std::unique_ptr<SoundFile> sound_;
    SRC_STATE_tag* state_ = nullptr;
    qint64 frames_ = 0;
    double ratio_ = 1; // output frames per input frame
    std::vector<float> input_, output_;
};

} // namespace platform
