#pragma once
// The MIDI output layer: numbered system output ports, device -1 the MIDI mapper,
// immediate short messages. The keyboard builds every message; this layer only delivers.
//
// Nothing a MIDI or sound server does can hold the caller: every connect, disconnect, listing
// and close of the real layer runs on threads of its own (see CreateSystemMidiOutput).

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace platform {

class OutputLevels;
class OutputReport;
class SharedSynth;
struct MidiClients;

// Where the MIDI mapper goes and how the built-in synthesizer is set up.
struct MidiConfig {
    QString soundFont;   // empty: the system's General MIDI SoundFont
    QString audioDriver; // empty: pulseaudio, then alsa, then jack
    QString mapperPort;  // non-empty: the mapper is the system port whose name contains this
    OutputLevels* synthLevels = nullptr; // left/right output level of the built-in synth
    // Outputs with the same shared synth play on one synthesizer, each on its own part
    // (0 or 1) of its channels; null: each open makes a synthesizer of its own.
    std::shared_ptr<SharedSynth> sharedSynth;
    int synthPart = 0;
    OutputReport* report = nullptr; // where a silent start says why; null: nowhere
    // The program's lasting clients of the MIDI systems; null: the output makes its own.
    std::shared_ptr<MidiClients> clients;
    // Everything sent also goes out of the clients' "MIDI out" ports, whatever the device is:
    // the keyboard's output, whose playing a patchbay can take from there.
    bool mirrorToClients = false;
};

// One open connection that takes packed short messages (status | data1 << 8 | data2 << 16).
class MidiSink {
public:
    virtual ~MidiSink() = default;
    virtual void send(std::uint32_t message) = 0;
    // False while the destination cannot take messages (its server stopped or went away);
    // asked now and then from the thread that sends.
    virtual bool healthy() { return true; }
    // True while healthy() cannot change until the next send(): its thread need not ask.
    virtual bool settled() { return false; }
    // True when send() of this message may wait (a connection, a preset to load): such a
    // message, and every one after it, goes through the output's own thread.
    virtual bool mayWait(std::uint32_t) const { return true; }
};

// Tells the window thread that the open device stopped working or works again. Queued
// signals: they arrive on the thread that created the output, in its event loop.
class MidiDeviceEvents : public QObject {
    Q_OBJECT
signals:
    // The open device went away (its port, its MIDI server or its audio server), or an open
    // that looked possible could not connect. Messages are dropped until deviceBack().
    void deviceLost();
    // The same device is there again and was reopened without being asked.
    void deviceBack();
};

// The five operations the keyboard relies on, and the health of the open device.
class MidiOutput {
public:
    virtual ~MidiOutput() = default;
    virtual int deviceCount() = 0;              // number of system output ports n
    virtual QString deviceName(int device) = 0; // product name of port 0..n-1
    // -1 = MIDI mapper; false when it surely fails. Returns at once: the connection is made
    // afterwards, messages sent meanwhile wait for it; a connection that then fails is a
    // deviceLost().
    virtual bool open(int device) = 0;
    virtual void close() = 0;                         // harmless when nothing is open
    virtual void shortMsg(std::uint32_t message) = 0; // lost silently when nothing is open

    // Whether the open device takes messages now: false after deviceLost(), true again after
    // deviceBack(); true while an open is still connecting, false with nothing open.
    // The keyboard shows a device that is not healthy as one whose open failed.
    virtual bool deviceHealthy() { return true; }
    MidiDeviceEvents& events() { return events_; }

private:
    MidiDeviceEvents events_;
};

// The real output: system ports from the backend table, the mapper as configured. It starts
// listing the ports at once on a thread of its own, so create it early.
std::unique_ptr<MidiOutput> CreateSystemMidiOutput(const MidiConfig& config);
// The same for a player that only ever opens the MIDI mapper: unless config.mapperPort names
// a system port, no system port is listed or watched for it.
std::unique_ptr<MidiOutput> CreateMapperMidiOutput(const MidiConfig& config);

} // namespace platform
