#pragma once
// What the MIDI backends need to know about JACK beyond RtMidi: whether a server runs, and
// whether an open port's buffer can take another message without waiting.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

typedef struct _jack_client jack_client_t;

namespace platform {

// True when a JACK server answers; never starts one. Quiet: libjack's own messages are
// kept off the terminal once this has been called.
bool jackServerRunning();

// A client of its own on the JACK server beside an RtMidi JACK output. RtMidi waits for room
// in its output buffer, which only the server's cycles empty: after the server died, a send
// would wait forever. The guard counts the cycles and lets through only what the buffer
// surely has room for; once the server is gone, nothing.
class JackSendGuard {
public:
    // nullptr when no JACK server answers.
    static std::unique_ptr<JackSendGuard> start();
    ~JackSendGuard();
    JackSendGuard(const JackSendGuard&) = delete;
    JackSendGuard& operator=(const JackSendGuard&) = delete;

    // True when a message of that many bytes fits now, and counts it. One sending thread.
    bool admit(std::size_t messageBytes);

private:
    JackSendGuard() = default;

    jack_client_t* client_ = nullptr;
    std::atomic<bool> gone_{false};
    std::atomic<std::uint64_t> cycles_{0};
    std::uint64_t windowStart_ = 0; // cycle count when the current window began
    std::size_t windowBytes_ = 0;   // bytes admitted in it
};

} // namespace platform
