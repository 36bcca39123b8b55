/*
 * Implements the recording MIDI output, assembles the full set of doubles for a test, and renders
 * MIDI messages as text. A packed message holds its status in the lowest byte and its data bytes
 * above it. Tests can compare the texts of what was sent with those built by NoteOn, NoteOff and
 * Pressure.
 */
#include "Doubles.h"

#include "platform/audio/AudioVolume.h"
#include "platform/midi/MidiBackend.h"

namespace doubles {

QString MidiRecorder::deviceName(int device) {
    if (device < 0 || device >= ports_) return {};
    return QString("Port %1").arg(device);
}

bool MidiRecorder::open(int device) {
    opens.append(device);
    // Device -1 counts as present even with no ports; -2 in openDevice means nothing is open.
    const bool present = device == -1 || (device >= 0 && device < ports_);
    open_ = present && !failing.contains(device); // an open replaces what was open
    openDevice = open_ ? device : -2;
    return open_;
}

void MidiRecorder::shortMsg(std::uint32_t message) {
    unsigned char bytes[3];
    if (open_ && platform::MidiMessageBytes(message, bytes) > 0) sent.append(message);
}

TestServices::TestServices(int ports, const QString& settingsFile) {
    auto a = std::make_unique<AlertRecorder>();
    auto m = std::make_unique<MidiRecorder>(ports);
    // The raw pointer is taken before the move empties the unique_ptr; services owns the object
    // from then on.
    alerts = a.get();
    midi = m.get();
    services.alerts = std::move(a);
    services.midi = std::move(m);
    auto in = std::make_unique<MidiInputDouble>();
    midiIn = in.get();
    services.midiIn = std::move(in);
    services.volume = std::make_unique<platform::OutputVolumes>();
    auto s = std::make_unique<SoundRecorder>();
    sound = s.get();
    services.sound = std::move(s);
    services.settingsFile = settingsFile.isEmpty() ? settings.path() : settingsFile;
}

QString MessageText(std::uint32_t message) {
    // The mask drops the channel. 0x403c90 has status 0x90, so three bytes are printed, lowest
    // first: "90 3c 40".
    const int length = (message & 0xF0) == 0xC0 ? 2 : 3;
    QStringList bytes;
    for (int i = 0; i < length; ++i)
        bytes << QString("%1").arg((message >> (8 * i)) & 0xFF, 2, 16, QChar('0'));
    return bytes.join(' ');
}

QStringList MessageTexts(const QList<std::uint32_t>& messages) {
    QStringList texts;
    for (std::uint32_t m : messages)
        texts << MessageText(m);
    return texts;
}

namespace {
QString Hex(int value) {
    return QString("%1").arg(value, 2, 16, QChar('0'));
}
} // namespace

QString NoteOn(int note) {
    return "90 " + Hex(note) + " 40";
}
QString NoteOff(int note) {
    return "80 " + Hex(note) + " 00";
}
QString Pressure(int note) {
    return "a0 " + Hex(note) + " 40";
}

} // namespace doubles
