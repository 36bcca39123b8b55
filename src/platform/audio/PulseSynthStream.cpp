/*
 * Plays audio that a render callback produces whenever the server asks for more. Opening blocks
 * the caller while the state callbacks, on the loop's thread, signal each change; after that the
 * write callback does the work alone. The loop's lock guards the PulseAudio objects, and an atomic
 * flag carries a broken connection to other threads.
 */
#include "PulseSynthStream.h"

#include "ProgramStreams.h"

#include <pulse/pulseaudio.h>

#include <cstdint>

namespace platform {

namespace {
constexpr int Channels = 2;
constexpr std::size_t FrameBytes = Channels * sizeof(float);
} // namespace

std::unique_ptr<PulseSynthStream> PulseSynthStream::open(const Format& format, Render render,
                                                         void* data) {
    std::unique_ptr<PulseSynthStream> stream(new PulseSynthStream(render, data));
    // On failure the destructor releases whatever connect had made so far.
    if (!stream->connect(format)) return nullptr;
    return stream;
}

bool PulseSynthStream::connect(const Format& format) {
    const Proplist props = ProgramProplist();
    bool ok = ConnectProgramContext(loop_, context_, &PulseSynthStream::onContextState, this);
    if (!ok) return false;
    pa_threaded_mainloop_lock(loop_);
    if (ok) {
        const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32NE, std::uint32_t(format.sampleRate),
                                          std::uint8_t(Channels)};
        stream_ = pa_stream_new_with_proplist(context_, format.streamName, &sampleFormat, nullptr,
                                              props.get());
        ok = stream_ != nullptr;
    }
    if (ok) {
        pa_stream_set_state_callback(stream_, &PulseSynthStream::onStreamState, this);
        pa_stream_set_write_callback(stream_, &PulseSynthStream::onWrite, this);
        pa_buffer_attr attr{};
        attr.maxlength = std::uint32_t(-1);
        // Sizes are in bytes: 288 frames of 8 bytes are 2304, and a request of 16 frames is 128.
        // Fields set to -1 leave the choice to the server.
        attr.tlength = std::uint32_t(format.bufferFrames * FrameBytes);
        attr.prebuf = std::uint32_t(-1);
        attr.minreq = std::uint32_t(format.requestFrames * FrameBytes);
        attr.fragsize = std::uint32_t(-1);
        ok = pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_NOFLAGS, nullptr,
                                        nullptr) >= 0;
    }
    // The lock is free during the wait, so onWrite may call render before open has returned: data
    // must be ready by then.
    while (ok && pa_stream_get_state(stream_) != PA_STREAM_READY) {
        ok = PA_STREAM_IS_GOOD(pa_stream_get_state(stream_));
        if (ok) pa_threaded_mainloop_wait(loop_);
    }
    // The server may grant another length than was asked for; without an answer the count stays 0.
    if (ok)
        if (const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_))
            bufferFrames_ = int(granted->tlength / FrameBytes);
    pa_threaded_mainloop_unlock(loop_);
    return ok;
}

PulseSynthStream::~PulseSynthStream() {
    // Null only if the loop itself could not be made. Otherwise the release stops the thread, so
    // render is not called once this returns.
    if (!loop_) return;
    pa_threaded_mainloop_lock(loop_);
    ReleaseProgramContext(loop_, context_, stream_);
}

void PulseSynthStream::onContextState(pa_context* context, void* data) {
    auto* self = static_cast<PulseSynthStream*>(data);
    // Set once and never cleared: a broken stream has to be replaced by a new one.
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) self->failed_.store(true);
    pa_threaded_mainloop_signal(self->loop_, 0);
}

void PulseSynthStream::onStreamState(pa_stream* stream, void* data) {
    auto* self = static_cast<PulseSynthStream*>(data);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) self->failed_.store(true);
    pa_threaded_mainloop_signal(self->loop_, 0);
}

// Renders straight into the server's memory block: no copy, no allocation.
void PulseSynthStream::onWrite(pa_stream* stream, std::size_t bytes, void* data) {
    auto* self = static_cast<PulseSynthStream*>(data);
    void* buffer = nullptr;
    // The call may lower bytes to what the block holds, so the frames are counted only afterwards.
    if (pa_stream_begin_write(stream, &buffer, &bytes) < 0 || !buffer) return;
    const int frames = int(bytes / FrameBytes);
    self->render_(self->data_, static_cast<float*>(buffer), frames);
    pa_stream_write(stream, buffer, std::size_t(frames) * FrameBytes, nullptr, 0, PA_SEEK_RELATIVE);
}

} // namespace platform
