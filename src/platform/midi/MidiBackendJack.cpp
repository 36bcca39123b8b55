#include "MidiBackendJack.h"

#include <dlfcn.h>
#include <jack/jack.h>

#include <chrono>

namespace platform {

namespace {

void quietJack(const char*) {}

// RtMidi's JACK output buffer holds 16 KiB, each message taking 4 bytes more than its own,
// and RtMidi's client empties it every cycle. A message admitted when the guard had counted
// n cycles is out once it counts n + 3, so at most two windows are ever in the buffer: 8 KiB.
// A window is some 580 three-byte messages per 16 ms (256 frames at 48 kHz), far more than
// any player sends.
constexpr std::size_t kWindowBytes = 4096;
constexpr std::uint64_t kDrainedAfterCycles = 3;
constexpr std::size_t kRtMidiSizeField = sizeof(int);
// A server that ran no cycle for this long is stuck (stopped, or starved): its ports count as
// lost until it runs again. Far longer than any period JACK allows.
constexpr std::int64_t kStuckAfterMs = 700;
// Without a server, a new listing client is tried this often.
constexpr std::int64_t kReconnectEveryMs = 2000;

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void markGone(jack_status_t, const char*, void* gone) {
    static_cast<std::atomic<bool>*>(gone)->store(true, std::memory_order_relaxed);
}

int countCycle(jack_nframes_t, void* cycles) {
    static_cast<std::atomic<std::uint64_t>*>(cycles)->fetch_add(1, std::memory_order_release);
    return 0;
}

// libjack is in the process whenever RtMidi was built with JACK; we look up the few calls
// we need there rather than link it a second time. Without it, there is no JACK.
struct JackCalls {
    decltype(&jack_client_open) clientOpen = nullptr;
    decltype(&jack_client_close) clientClose = nullptr;
    decltype(&jack_on_info_shutdown) onInfoShutdown = nullptr;
    decltype(&jack_set_process_callback) setProcessCallback = nullptr;
    decltype(&jack_activate) activate = nullptr;
    decltype(&jack_get_ports) getPorts = nullptr;
    decltype(&jack_free) free = nullptr;
};

template <typename F> F lookUp(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

const JackCalls& jackCalls() {
    static const JackCalls calls = [] {
        JackCalls c;
        c.clientOpen = lookUp<decltype(&jack_client_open)>("jack_client_open");
        c.clientClose = lookUp<decltype(&jack_client_close)>("jack_client_close");
        c.onInfoShutdown = lookUp<decltype(&jack_on_info_shutdown)>("jack_on_info_shutdown");
        c.setProcessCallback =
            lookUp<decltype(&jack_set_process_callback)>("jack_set_process_callback");
        c.activate = lookUp<decltype(&jack_activate)>("jack_activate");
        c.getPorts = lookUp<decltype(&jack_get_ports)>("jack_get_ports");
        c.free = lookUp<decltype(&jack_free)>("jack_free");
        // Without a server libjack prints several lines per attempt; a desktop program
        // that merely looks for ports should not.
        if (auto setError = lookUp<decltype(&jack_set_error_function)>("jack_set_error_function"))
            setError(quietJack);
        if (auto setInfo = lookUp<decltype(&jack_set_info_function)>("jack_set_info_function"))
            setInfo(quietJack);
        if (!c.clientOpen || !c.clientClose || !c.onInfoShutdown || !c.setProcessCallback ||
            !c.activate || !c.getPorts || !c.free)
            c = {};
        return c;
    }();
    return calls;
}

} // namespace

bool jackLibraryPresent() {
    return jackCalls().clientOpen != nullptr;
}

bool jackServerRunning() {
    const JackCalls& jack = jackCalls();
    if (!jack.clientOpen) return false;
    jack_status_t status{};
    jack_client_t* client = jack.clientOpen("Melotrix probe", JackNoStartServer, &status);
    if (!client) return false;
    jack.clientClose(client);
    return true;
}

JackMonitor::~JackMonitor() {
    if (jack_client_t* client = client_.load()) jackCalls().clientClose(client);
}

bool JackMonitor::connect() {
    const JackCalls& jack = jackCalls();
    if (!jack.clientOpen) return false;
    if (jack_client_t* old = client_.load()) {
        if (!gone_.load()) return true;
        // The server went away: its client is a shell; a new server needs a new client.
        client_.store(nullptr);
        jack.clientClose(old);
    }
    if (nowMs() - lastTryMs_ < kReconnectEveryMs) return false;
    lastTryMs_ = nowMs();
    jack_status_t status{};
    jack_client_t* client = jack.clientOpen("Melotrix ports", JackNoStartServer, &status);
    if (!client) return false;
    gone_.store(false);
    // Heard also by a client that is not active, so the listing needs no process cycles.
    jack.onInfoShutdown(client, markGone, &gone_);
    client_.store(client);
    return true;
}

void JackMonitor::release() {
    if (jack_client_t* client = client_.exchange(nullptr)) jackCalls().clientClose(client);
    gone_.store(false);
    lastTryMs_ = -1000000; // a listing asked for later tries at once
}

QStringList JackMonitor::midiInputPorts() {
    QStringList names;
    if (!connect()) return names;
    const JackCalls& jack = jackCalls();
    if (const char** ports =
            jack.getPorts(client_.load(), nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput)) {
        for (const char** p = ports; *p; ++p)
            names << QString::fromUtf8(*p);
        jack.free(ports);
    }
    if (gone_.load()) names.clear(); // gone during the listing
    return names;
}

std::unique_ptr<JackSendGuard> JackSendGuard::start() {
    const JackCalls& jack = jackCalls();
    if (!jack.clientOpen) return nullptr;
    std::unique_ptr<JackSendGuard> guard(new JackSendGuard);
    jack_status_t status{};
    guard->client_ = jack.clientOpen("Melotrix guard", JackNoStartServer, &status);
    if (!guard->client_) return nullptr;
    jack.onInfoShutdown(guard->client_, markGone, &guard->gone_);
    jack.setProcessCallback(guard->client_, countCycle, &guard->cycles_);
    if (jack.activate(guard->client_) != 0) return nullptr;
    guard->seenAtMs_ = nowMs();
    return guard;
}

JackSendGuard::~JackSendGuard() {
    if (client_) jackCalls().clientClose(client_);
}

bool JackSendGuard::admit(std::size_t messageBytes) {
    if (gone_.load(std::memory_order_relaxed)) return false;
    const std::uint64_t now = cycles_.load(std::memory_order_acquire);
    if (now >= windowStart_ + kDrainedAfterCycles) {
        windowStart_ = now;
        windowBytes_ = 0;
    }
    const std::size_t cost = messageBytes + kRtMidiSizeField;
    if (windowBytes_ + cost > kWindowBytes) return false;
    windowBytes_ += cost;
    return true;
}

bool JackSendGuard::healthy() {
    if (gone_.load(std::memory_order_relaxed)) return false;
    const std::uint64_t cycles = cycles_.load(std::memory_order_acquire);
    const std::int64_t now = nowMs();
    if (cycles != seenCycles_) {
        seenCycles_ = cycles;
        seenAtMs_ = now;
    }
    return now - seenAtMs_ < kStuckAfterMs;
}

} // namespace platform
