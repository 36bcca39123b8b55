#pragma once
// The pieces behind MidiOutput: a backend offers named destinations (the ports of a MIDI
// system, or a built-in synthesizer) and opens one of them as a MidiSink. The table of
// backends that this build has is MidiBackends() in MidiOutput.cpp.

#include "MidiOutput.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

// The role a backend plays: its destinations are system devices 0..n-1, or it is a
// synthesizer that serves as the MIDI mapper.
enum class MidiBackendKind { SystemPorts, Synthesizer };

// One MIDI system or synthesizer, created once per output while it is available.
class MidiBackend {
public:
    virtual ~MidiBackend() = default;
    // The names of its destinations now, in its own order; read afresh on every call. Called
    // by the output's port watcher thread only, so it may wait for its server.
    virtual QStringList portNames() = 0;
    // A quick look, on the caller's thread, whether opening that destination can work (its
    // SoundFont is there); the names were checked against the listing already.
    virtual bool canOpen(const QString&) { return true; }
    // Opens the destination of that name; nullptr when it does not open. Called on a thread
    // of the output's own, which may be left behind if it never returns.
    virtual std::unique_ptr<MidiSink> open(const QString& portName) = 0;
    // Lets go of what the listings keep open (a client of the MIDI system); the next
    // portNames() opens it again. Called by the port watcher once nobody asked for a while.
    virtual void releaseListing() {}
};

// One row of a backend table.
struct MidiBackendEntry {
    const char* name;
    MidiBackendKind kind;
    bool (*available)(); // asked once, when an output is created: cheap, no client opened
    std::unique_ptr<MidiBackend> (*create)(const MidiConfig& config);
};

// The backends compiled into this build, in order of preference.
std::span<const MidiBackendEntry> MidiBackends();

// A MidiOutput over any backend table: the system's, or a test's own.
// Devices 0..n-1 are the ports of the SystemPorts backends in table order, without the
// program's own ports; device -1 is the port named by config.mapperPort if set, else the
// first available Synthesizer.
//
// Threads: one port watcher lists the SystemPorts backends when asked by deviceCount or a
// mapper open, and every second while an open system port is watched, to see it go and come
// back; HoldListingMs after the last ask with no system port open it tells the backends their
// listings may go (the lasting clients keep theirs: their ports must stay), and sleeps until
// asked again. Each open gets a thread of its own
// that owns its sink: it connects, sends what waited for the connection, checks the sink's
// health, reopens it when it comes back and closes it. The caller's calls wait for none of
// them beyond ListingWaitMs; a thread stuck in its server is left behind at the end.
//
// Messages sent while an open still connects wait for it, the newest QueuedMessages of them;
// messages sent while the device is lost are dropped.
std::unique_ptr<MidiOutput> CreateMidiOutput(const MidiConfig& config,
                                             std::span<const MidiBackendEntry> backends);

inline constexpr int QueuedMessages = 1024;
// How long deviceCount() and a mapper open by name wait for a fresh listing: the first one
// after creation, then one asked for by the call. A server that stopped answering is not
// waited for again.
inline constexpr int FirstListingWaitMs = 100;
inline constexpr int ListingWaitMs = 20;
// How long the listing clients stay open after the last ask while no system port is open.
inline constexpr int HoldListingMs = 3000;
// How long the end of an output waits for its threads before it leaves them behind.
inline constexpr int CloseWaitMs = 500;

// Client names this program registers with MIDI and audio systems all start with this,
// so the device list can leave them out.
inline constexpr const char* OwnClientPrefix = "Melotrix";

// The bytes of a packed short message (status | data1 << 8 | data2 << 16) as they go on
// the wire: 1 to 3 bytes, data bytes cut to their seven bits. 0 for a value whose low byte
// is no status byte, or that needs more than 3 bytes (system exclusive).
int MidiMessageBytes(std::uint32_t message, unsigned char bytes[3]);

} // namespace platform
