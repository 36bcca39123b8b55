/*
 * Plays PCM frames through a PulseAudio stream and falls back to pacing by the clock when no
 * server can be reached. A non-null loop_ marks the connected mode: write() then blocks until the
 * server has taken the frames, while without a server it only counts them and now and then tries
 * to connect. written_ counts frames in both modes, so latency() can answer in either. The
 * callbacks do nothing but signal the main loop, which wakes the waits in connect(), write() and
 * drain() to look at the state again.
 */
#include "PcmStream.h"

#include "ProgramStreams.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {
constexpr int RequestMs = 20; // the server asks for this much at a time: a write's longest wait
// How often a stream without a server looks for it again: a refused connection is cheap, and
// the sound comes back this soon after the server.
constexpr std::chrono::milliseconds RejoinInterval{250};
} // namespace

int PcmStream::frameBytes() const {
    return format_.channels * (format_.sample == Sample::Float ? 4 : 2);
}

PcmStream::Clock::duration PcmStream::duration(qint64 frames) const {
    // Multiplying before dividing keeps fractions of a second: 441 frames at 44100 Hz give 10000
    // microseconds.
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::microseconds(frames * 1000000 / format_.rate));
}

void PcmStream::begin() {
    close();
    if (!connect()) release();
    // Taken after the connection attempt, so the time spent connecting does not count as playing
    // time.
    start_ = Clock::now();
    nextRejoin_ = start_ + RejoinInterval;
    written_ = 0;
}

// Paced by the clock, the stream looks for the server now and then; found, the frames from
// here on play there, the ones written meanwhile counted as heard.
void PcmStream::rejoin() {
    const Clock::time_point now = Clock::now();
    if (now < nextRejoin_) return;
    // Set before the attempt, so a failed one also waits a full interval before the next.
    nextRejoin_ = now + RejoinInterval;
    if (!connect()) release();
}

// On failure this can leave a partly built connection behind; each caller follows a false result
// with release().
bool PcmStream::connect() {
    const Proplist props = ProgramProplist();
    bool ok = ConnectProgramContext(loop_, context_, &PcmStream::onContextState, this);
    if (!ok) return false;
    pa_threaded_mainloop_lock(loop_);
    if (ok) {
        const pa_sample_spec sampleFormat{
            format_.sample == Sample::Float ? PA_SAMPLE_FLOAT32NE : PA_SAMPLE_S16NE,
            std::uint32_t(format_.rate), std::uint8_t(format_.channels)};
        stream_ = pa_stream_new_with_proplist(context_, format_.name, &sampleFormat, nullptr,
                                              props.get());
        ok = stream_ != nullptr;
    }
    if (ok) {
        pa_stream_set_state_callback(stream_, &PcmStream::onStreamEvent, this);
        pa_stream_set_write_callback(stream_, &PcmStream::onWritable, this);
        pa_stream_set_latency_update_callback(stream_, &PcmStream::onStreamEvent, this);
        const auto bytes = [this](int ms) {
            // The division comes before frameBytes(), so the size is a whole number of frames: 20
            // ms at 44100 Hz is 882 frames, 3528 bytes in 16-bit stereo.
            return std::uint32_t(qint64(format_.rate) * ms / 1000 * frameBytes());
        };
        pa_buffer_attr attr{};
        // The value -1 in a field leaves the choice to the server.
        attr.maxlength = std::uint32_t(-1);
        attr.tlength = bytes(format_.bufferMs);
        attr.prebuf = std::uint32_t(-1);
        attr.minreq = bytes(RequestMs);
        attr.fragsize = std::uint32_t(-1);
        const auto flags = pa_stream_flags_t(
            PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
        ok = pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) >= 0;
    }
    // The wait gives up the loop's lock while it sleeps, letting the state change; the state is
    // tested before each wait, so a failed stream ends the loop instead of sleeping on.
    while (ok && pa_stream_get_state(stream_) != PA_STREAM_READY) {
        ok = PA_STREAM_IS_GOOD(pa_stream_get_state(stream_));
        if (ok) pa_threaded_mainloop_wait(loop_);
    }
    pa_threaded_mainloop_unlock(loop_);
    return ok;
}

void PcmStream::write(const void* data, qint64 frames) {
    if (!loop_) rejoin();
    // Tested again because rejoin() may just have connected, in which case this block already
    // plays there.
    if (loop_) {
        const auto* bytes = static_cast<const char*>(data);
        std::size_t left = std::size_t(frames) * std::size_t(frameBytes());
        pa_threaded_mainloop_lock(loop_);
        bool ok = true;
        while (ok && left > 0) {
            ok = PA_STREAM_IS_GOOD(pa_stream_get_state(stream_));
            const std::size_t room = ok ? pa_stream_writable_size(stream_) : 0;
            if (ok && (room == 0 || room == std::size_t(-1))) {
                pa_threaded_mainloop_wait(loop_);
                continue;
            }
            // A block larger than the free room goes out in parts, with a wait whenever the room
            // is used up.
            const std::size_t n = std::min(left, room);
            ok = ok && pa_stream_write(stream_, bytes, n, nullptr, 0, PA_SEEK_RELATIVE) >= 0;
            bytes += n;
            left -= n;
        }
        pa_threaded_mainloop_unlock(loop_);
        if (!ok) lose();
    }
    // Frames count even when the stream was lost during this call, so the position never falls
    // behind what the caller has written.
    written_ += frames;
}

qint64 PcmStream::latency() {
    if (!loop_) {
        const auto ahead = due() - Clock::now();
        const qint64 frames = std::chrono::duration_cast<std::chrono::microseconds>(ahead).count() *
                              format_.rate / 1000000;
        // Kept between nothing pending and everything written, since the clock may already be past
        // the due time.
        return std::clamp<qint64>(frames, 0, written_);
    }
    pa_usec_t us = 0;
    int negative = 0;
    pa_threaded_mainloop_lock(loop_);
    // Before the server's first timing answer nothing counts as heard.
    const bool known = pa_stream_get_latency(stream_, &us, &negative) >= 0;
    pa_threaded_mainloop_unlock(loop_);
    if (!known) return written_;
    if (negative) return 0;
    // The server's delay can exceed what this stream has written, hence the limit: 50000
    // microseconds at 44100 Hz is 2205 frames, but 1000 if only 1000 were written.
    return std::min<qint64>(written_, qint64(us) * format_.rate / 1000000);
}

void PcmStream::drain() {
    if (!loop_) return;
    pa_threaded_mainloop_lock(loop_);
    pa_operation* op = pa_stream_drain(stream_, nullptr, nullptr);
    // A stream that fails also ends the wait, as its drain might never complete.
    while (op && pa_operation_get_state(op) == PA_OPERATION_RUNNING &&
           PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)))
        pa_threaded_mainloop_wait(loop_);
    if (op) pa_operation_unref(op);
    pa_threaded_mainloop_unlock(loop_);
}

// The polling counterpart of drain(): the first call starts the operation, later calls only check
// it, and it is kept until release(). A stream that failed counts as drained.
bool PcmStream::drained() {
    if (!loop_) return latency() == 0;
    pa_threaded_mainloop_lock(loop_);
    if (!draining_) draining_ = pa_stream_drain(stream_, nullptr, nullptr);
    const bool done = !draining_ || pa_operation_get_state(draining_) != PA_OPERATION_RUNNING ||
                      !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_));
    pa_threaded_mainloop_unlock(loop_);
    return done;
}

void PcmStream::close() {
    release();
}

void PcmStream::lose() {
    release();
    // Moves the start back so that all frames written so far end exactly now: with 48000 frames at
    // 48000 Hz it lies one second ago, and clock pacing goes on from there.
    start_ = Clock::now() - duration(written_);
    nextRejoin_ = Clock::now() + RejoinInterval;
}

void PcmStream::release() {
    if (!loop_) return;
    pa_threaded_mainloop_lock(loop_);
    // The pending drain belongs to the stream, so it is cancelled and dropped under the lock
    // before the stream is released.
    if (draining_) {
        pa_operation_cancel(draining_);
        pa_operation_unref(draining_);
        draining_ = nullptr;
    }
    ReleaseProgramContext(loop_, context_, stream_);
}

void PcmStream::onContextState(pa_context*, void* self) {
    pa_threaded_mainloop_signal(static_cast<PcmStream*>(self)->loop_, 0);
}

void PcmStream::onStreamEvent(pa_stream*, void* self) {
    pa_threaded_mainloop_signal(static_cast<PcmStream*>(self)->loop_, 0);
}

void PcmStream::onWritable(pa_stream*, std::size_t, void* self) {
    pa_threaded_mainloop_signal(static_cast<PcmStream*>(self)->loop_, 0);
}

} // namespace platform
