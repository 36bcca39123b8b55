#pragma once
// The MIDI output layer: numbered system output ports, device -1 the MIDI mapper,
// immediate short messages. The keyboard builds every message; this layer only delivers.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace platform {

class OutputLevels;

// Where the MIDI mapper goes and how the built-in synthesizer is set up.
struct MidiConfig {
    QString soundFont;   // empty: the system's General MIDI SoundFont
    QString audioDriver; // empty: pulseaudio, then alsa, then jack
    QString mapperPort;  // non-empty: the mapper is the system port whose name contains this
    OutputLevels* synthLevels = nullptr; // left/right output level of the built-in synth
};

// One open connection that takes packed short messages (status | data1 << 8 | data2 << 16).
class MidiSink {
public:
    virtual ~MidiSink() = default;
    virtual void send(std::uint32_t message) = 0;
};

// The five operations the keyboard relies on.
class MidiOutput {
public:
    virtual ~MidiOutput() = default;
    virtual int deviceCount() = 0;              // number of system output ports n
    virtual QString deviceName(int device) = 0; // product name of port 0..n-1
    virtual bool open(int device) = 0;          // -1 = MIDI mapper; false when it fails
    virtual void close() = 0;                   // closing when nothing is open is harmless
    virtual void shortMsg(std::uint32_t message) = 0; // lost silently when nothing is open
};

// The real output: system ports from the backend table, the mapper as configured.
std::unique_ptr<MidiOutput> createSystemMidiOutput(const MidiConfig& config);

} // namespace platform
