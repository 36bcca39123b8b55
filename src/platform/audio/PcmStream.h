#pragma once
// One blocking playback stream of PCM to the audio server, for players that decode on a thread
// of their own (CD audio, wave files) and need to know what has been heard. With no server the
// stream only counts, and the player paces itself by due(); it joins the server again as soon
// as one answers (a restarted server), from the frame it has come to. One player thread uses
// it; a write returns once the server took the frames, so a short write is a short wait.

#include <QtGlobal>

#include <chrono>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_operation;

namespace platform {

class PcmStream {
public:
    using Clock = std::chrono::steady_clock;
    enum class Sample { Int16, Float };
    struct Format {
        Sample sample = Sample::Int16;
        int rate = 44100;
        int channels = 2;
        int bufferMs = 150; // what the server holds ahead
        const char* name = "Sound";
    };

    explicit PcmStream(const Format& format) : format_(format) {}
    ~PcmStream() { close(); }
    PcmStream(const PcmStream&) = delete;
    PcmStream& operator=(const PcmStream&) = delete;

    // Connects to the server (none is spawned); without one the stream counts at the clock.
    void begin();
    // Waits for room. A server that goes makes the stream a clock from what was written; one
    // that answers again takes the frames from then on.
    void write(const void* data, qint64 frames);
    // Frames written and not heard yet.
    qint64 latency();
    void drain(); // waits until everything written was heard
    // The same without waiting: asks the server once, then tells whether it has been heard.
    bool drained();
    void close(); // drops what was not heard yet
    bool paced() const { return loop_ == nullptr; }
    // When the clock-paced stream has played all that was written.
    Clock::time_point due() const { return start_ + duration(written_); }
    qint64 written() const { return written_; }
    int frameBytes() const;

private:
    bool connect();
    void release();
    void lose();   // the server went: from now on the clock
    void rejoin(); // a clock-paced stream tries the server again, at most every RejoinInterval
    Clock::duration duration(qint64 frames) const;
    static void onContextState(pa_context* context, void* self);
    static void onStreamEvent(pa_stream* stream, void* self);
    static void onWritable(pa_stream* stream, std::size_t bytes, void* self);

    const Format format_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_operation* draining_ = nullptr;
    Clock::time_point start_;
    Clock::time_point nextRejoin_;
    qint64 written_ = 0;
};

} // namespace platform
