/*
 * Serves a sound file at 44.1 kHz. A file already at that rate passes straight through; for
 * another rate, read pulls from libsamplerate, which calls supply back for source frames and so
 * advances sound_ itself.
 */
#include "DiscRateSound.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr long InputFrames = 4096; // what the resampler is handed at a time

} // namespace

DiscRateSound::DiscRateSound(std::unique_ptr<SoundFile> sound) : sound_(std::move(sound)) {
    if (!resampled()) {
        frames_ = sound_->frames();
        return;
    }
    ratio_ = double(DiscRate) / sound_->rate();
    frames_ = qint64(std::floor(double(sound_->frames()) * ratio_));
    int error = 0;
    state_ = src_callback_new(supply, SRC_SINC_MEDIUM_QUALITY, 2, &error, this);
    input_.resize(std::size_t(InputFrames) * 2);
}

DiscRateSound::~DiscRateSound() {
    if (state_) src_delete(state_);
}

long DiscRateSound::supply(void* self, float** data) {
    auto* sound = static_cast<DiscRateSound*>(self);
    *data = sound->input_.data();
    return long(sound->sound_->readStereo(sound->input_.data(), InputFrames));
}

bool DiscRateSound::seek(qint64 frame) {
    if (!resampled()) return sound_->seek(frame);
    // The source counts its own frames, so the ratio is undone: for a 48 kHz file it is 0.91875,
    // and disc frame 441 lands near source frame 480.
    if (!sound_->seek(qint64(std::floor(double(frame) / ratio_)))) return false;
    // Clears the filter's history, or samples from before the jump would bleed into the new
    // position.
    return src_reset(state_) == 0;
}

qint64 DiscRateSound::read(std::int16_t* out, qint64 frames) {
    if (!resampled()) return sound_->readStereo(out, frames);
    output_.resize(std::size_t(frames) * 2);
    const long got = src_callback_read(state_, ratio_, long(frames), output_.data());
    if (got <= 0) return 0;
    src_float_to_short_array(output_.data(), out, int(got * 2));
    return got;
}

} // namespace platform
