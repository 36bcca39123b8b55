#pragma once
// What arrives at the "MIDI in" ports of the program's lasting clients, as packed short
// messages (status | data1 << 8 | data2 << 16). This layer only delivers: what a message
// plays is the keyboard's to decide.

#include <QObject>
#include <memory>

namespace platform {

struct MidiClients;

class MidiInput : public QObject {
    Q_OBJECT
public:
    ~MidiInput() override = default;

signals:
    // One short message from a source; clock, active sensing and system exclusive are left
    // out. Queued: it arrives on the thread that created the input, in its event loop.
    void received(quint32 message);
};

// Listens to the "MIDI in" port of each of the clients until it is destroyed; nothing is
// delivered after that. A client has one input handler, so one such input at a time.
std::unique_ptr<MidiInput> CreateMidiInput(std::shared_ptr<MidiClients> clients);

} // namespace platform
