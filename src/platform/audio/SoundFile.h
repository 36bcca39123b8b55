#pragma once
// A sound file read with libsndfile: every encoding of WAVE (PCM, float, mu-law, A-law, ADPCM,
// EXTENSIBLE, RIFX, RF64), FLAC, and AIFF or AU named as a wave sound. A WAVE header whose sizes
// run past the end of the file (as streaming writers leave them) is read as "to the end of the
// file": libsndfile sees the file through a view whose RIFF and data sizes say what is there.

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct sf_private_tag;

namespace platform {

class SoundFile {
public:
    enum class Kind { Wave, Flac };

    // Null with error saying why: missing, empty, truncated, neither WAVE, FLAC, AIFF nor AU, or
    // "the file does not decode (libsndfile's reason)"; a sample rate or a channel count
    // beyond what any sound file has is refused so.
    static std::unique_ptr<SoundFile> open(const QString& path, QString* error);
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    Kind kind() const { return kind_; }
    int rate() const { return rate_; }
    int channels() const { return channels_; }
    // -1 when the file does not say (a FLAC stream's header may leave it out): measure().
    qint64 frames() const { return frames_; }
    // Decodes the whole file once to count its frames when it does not say them; false when
    // it does not decode to its end.
    bool measure();

    // Also in encodings libsndfile cannot seek in (GSM 6.10): decoded up to the frame.
    bool seek(qint64 frame);
    // Interleaved stereo: mono is doubled, more channels give their front pair. Fewer than
    // asked only at the end; 0 there or on a read error.
    qint64 readStereo(float* out, qint64 frames);
    qint64 readStereo(std::int16_t* out, qint64 frames);

    struct View; // the file as libsndfile sees it

private:
    SoundFile() = default;
    template <typename T, typename Read> qint64 stereo(T* out, qint64 frames, Read read);
    template <typename T, typename Read> qint64 stereoPart(T* out, qint64 frames, Read read);
    bool decode();

    std::unique_ptr<View> view_;
    sf_private_tag* file_ = nullptr; // SNDFILE
    Kind kind_ = Kind::Wave;
    int rate_ = 0;
    int channels_ = 0;
    qint64 frames_ = 0;
    qint64 at_ = 0;                    // the next frame a read gives
    std::vector<float> floats_;        // what a read of more than two channels gives
    std::vector<std::int16_t> shorts_; // the same
};

} // namespace platform
