#pragma once
// The pieces behind MidiOutput: a backend offers named destinations (the ports of a MIDI
// system, or a built-in synthesizer) and opens one of them as a MidiSink. The table of
// backends that this build has is midiBackends() in MidiOutput.cpp.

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

// One MIDI system or synthesizer, created while it is available.
class MidiBackend {
public:
    virtual ~MidiBackend() = default;
    // The names of its destinations now, in its own order; read afresh on every call.
    virtual QStringList portNames() = 0;
    // Opens the destination of that name; nullptr when it does not open.
    virtual std::unique_ptr<MidiSink> open(const QString& portName) = 0;
};

// One row of a backend table.
struct MidiBackendEntry {
    const char* name;
    MidiBackendKind kind;
    bool (*available)(); // cheap enough to ask each time the devices are listed
    std::unique_ptr<MidiBackend> (*create)(const MidiConfig& config);
};

// The backends compiled into this build, in order of preference.
std::span<const MidiBackendEntry> midiBackends();

// A MidiOutput over any backend table: the system's, or a test's own.
// Devices 0..n-1 are the ports of the SystemPorts backends in table order, without the
// program's own ports; device -1 is the port named by config.mapperPort if set, else the
// first available Synthesizer.
std::unique_ptr<MidiOutput> createMidiOutput(const MidiConfig& config,
                                             std::span<const MidiBackendEntry> backends);

// Client names this program registers with MIDI and audio systems all start with this,
// so the device list can leave them out.
inline constexpr const char* kOwnClientPrefix = "Melotrix";

// The bytes of a packed short message (status | data1 << 8 | data2 << 16) as they go on
// the wire: 1 to 3 bytes, data bytes cut to their seven bits. 0 for a value whose low byte
// is no status byte, or that needs more than 3 bytes (system exclusive).
int midiMessageBytes(std::uint32_t message, unsigned char bytes[3]);

} // namespace platform
