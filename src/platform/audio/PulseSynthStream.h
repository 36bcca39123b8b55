#pragma once
// The built-in synth's way to PulseAudio: an asynchronous playback stream whose server
// asks for audio in small pieces, rendered on the spot in PulseAudio's own thread. A short
// buffer then costs one wake-up per request instead of the busy write loop of a blocking
// stream (see bench/synth_output_cost.cpp for the figures).

#include <atomic>
#include <memory>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace platform {

class PulseSynthStream {
public:
    // Fills frames of interleaved stereo float samples; runs on the stream's thread.
    using Render = void (*)(void* data, float* interleaved, int frames);

    struct Format {
        int sampleRate = 48000;
        int bufferFrames = 288; // the whole buffer the stream keeps ahead of the server
        int requestFrames = 16; // the server asks for at least this much at a time
        const char* streamName = "Keyboard";
    };

    // Connects and starts playing; nullptr when no server answers (none is spawned).
    // Waits for the server: not for the window thread.
    static std::unique_ptr<PulseSynthStream> open(const Format& format, Render render, void* data);
    ~PulseSynthStream(); // also waits for the server
    PulseSynthStream(const PulseSynthStream&) = delete;
    PulseSynthStream& operator=(const PulseSynthStream&) = delete;

    // The buffer the server granted, in frames.
    int bufferFrames() const { return bufferFrames_; }
    // The connection or the stream broke (the server went away).
    bool failed() const { return failed_.load(); }

private:
    PulseSynthStream(Render render, void* data) : render_(render), data_(data) {}
    bool connect(const Format& format);
    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onWrite(pa_stream* stream, std::size_t bytes, void* self);

    const Render render_;
    void* const data_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    int bufferFrames_ = 0;
    std::atomic<bool> failed_{false};
};

} // namespace platform
