#pragma once
// What the MIDI backends need to know about JACK beyond RtMidi: one client that tells whether
// a server runs, lists its MIDI input ports and sees it go, and a guard that tells whether an
// open port's buffer can take another message without waiting.

#include <QStringList>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

typedef struct _jack_client jack_client_t;

namespace platform {

// libjack was found in the process (RtMidi was built with JACK). Cheap; no client is opened.
bool jackLibraryPresent();

// True when a JACK server answers; never starts one. Opens and closes a client (some 20 ms):
// for a single look only, never on the window thread.
bool jackServerRunning();

// The one listing client of a MIDI output: opened on first use, reused for every listing,
// opened again after the server went away and a new one answers, or after release(). Used by one
// thread at a time (the layer's port watcher); alive() may be asked from any thread.
class JackMonitor {
public:
    JackMonitor() = default;
    ~JackMonitor();
    JackMonitor(const JackMonitor&) = delete;
    JackMonitor& operator=(const JackMonitor&) = delete;

    // The full names of the server's MIDI input ports ("client:port"); empty without a server.
    QStringList midiInputPorts();
    // Closes the client (it maps the server's shared memory); the next listing opens one.
    void release();
    // A server answered at the last listing and has not gone since.
    bool alive() const { return client_.load() != nullptr && !gone_.load(); }

private:
    bool connect();

    std::atomic<jack_client_t*> client_{nullptr};
    std::atomic<bool> gone_{false};
    std::int64_t lastTryMs_ = -1000000;
};

// A client of its own on the JACK server beside an RtMidi JACK output. RtMidi waits for room
// in its output buffer, which only the server's cycles empty: after the server died or while
// it is stopped, a send would wait forever. The guard counts the cycles and lets through only
// what the buffer surely has room for; once the server is gone or stuck, nothing.
class JackSendGuard {
public:
    // nullptr when no JACK server answers.
    static std::unique_ptr<JackSendGuard> start();
    ~JackSendGuard();
    JackSendGuard(const JackSendGuard&) = delete;
    JackSendGuard& operator=(const JackSendGuard&) = delete;

    // True when a message of that many bytes fits now, and counts it. One sending thread.
    bool admit(std::size_t messageBytes);
    // The server is there and has run a cycle lately. Asked now and then by the sending thread.
    bool healthy();

private:
    JackSendGuard() = default;

    jack_client_t* client_ = nullptr;
    std::atomic<bool> gone_{false};
    std::atomic<std::uint64_t> cycles_{0};
    std::uint64_t windowStart_ = 0; // cycle count when the current window began
    std::size_t windowBytes_ = 0;   // bytes admitted in it
    std::uint64_t seenCycles_ = 0;  // cycle count at the last health look
    std::int64_t seenAtMs_ = 0;     // when it last changed
};

} // namespace platform
