#include "Doubles.h"

#include "platform/AudioVolume.h"

namespace doubles {

TestServices::TestServices(int ports, const QString& settingsFile) {
    auto a = std::make_unique<AlertRecorder>();
    auto m = std::make_unique<MidiRecorder>(ports);
    alerts = a.get();
    midi = m.get();
    services.alerts = std::move(a);
    services.midi = std::move(m);
    services.volume = std::make_unique<platform::OutputVolumes>();
    auto s = std::make_unique<SoundRecorder>();
    sound = s.get();
    services.sound = std::move(s);
    services.settingsFile = settingsFile;
}

QString MessageText(std::uint32_t message) {
    const int length = (message & 0xF0) == 0xC0 ? 2 : 3;
    QStringList bytes;
    for (int i = 0; i < length; ++i)
        bytes << QString("%1").arg((message >> (8 * i)) & 0xFF, 2, 16, QChar('0'));
    return bytes.join(' ');
}

QStringList MessageTexts(const QList<std::uint32_t>& messages) {
    QStringList texts;
    for (std::uint32_t m : messages) texts << MessageText(m);
    return texts;
}

namespace {
QString Hex(int value) { return QString("%1").arg(value, 2, 16, QChar('0')); }
} // namespace

QString NoteOn(int note) { return "90 " + Hex(note) + " 40"; }
QString NoteOff(int note) { return "80 " + Hex(note) + " 00"; }
QString Pressure(int note) { return "a0 " + Hex(note) + " 40"; }

} // namespace doubles
