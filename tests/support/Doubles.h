#pragma once
// Test doubles of the platform layers: recorders that stand in for dialogs, beeps and MIDI
// ports in unit tests.

#include "TempSettings.h"
#include "platform/Services.h"
#include "platform/audio/WaveSound.h"
#include "platform/desktop/Alerts.h"
#include "platform/midi/MidiInput.h"
#include "platform/midi/MidiOutput.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace doubles {

// Records every message box and beep instead of showing them.
class AlertRecorder : public platform::Alerts {
public:
    struct Message {
        QString text, title;
        platform::AlertIcon icon;
    };
    void message(const QString& text, const QString& title, platform::AlertIcon icon) override {
        messages.append({text, title, icon});
        events.append("message:" + text);
    }
    void beep() override {
        ++beeps;
        events.append("beep");
    }
    QList<Message> messages;
    int beeps = 0;
    QStringList events; // messages and beeps in order
};

// A MIDI output with a given number of ports that records opens and messages. It refuses
// what the real output refuses, quietly: an open of a device that is not there (or listed in
// `failing`) fails and leaves nothing open, and a message with nothing open, or one that has
// no wire form, is lost.
class MidiRecorder : public platform::MidiOutput {
public:
    explicit MidiRecorder(int ports = 0) : ports_(ports) {}
    int deviceCount() override { return ports_; }
    QString deviceName(int device) override;
    bool open(int device) override;
    void close() override {
        open_ = false;
        ++closes;
    }
    void shortMsg(std::uint32_t message) override;
    bool deviceHealthy() override { return healthy; }

    void setPorts(int ports) { ports_ = ports; }
    bool healthy = true; // what deviceHealthy() says; tests emit events() to go with it
    QList<int> failing;  // devices whose open fails
    QList<int> opens;
    QList<std::uint32_t> sent;
    int closes = 0;
    int openDevice = -2;

private:
    int ports_;
    bool open_ = false;
};

// A MIDI input that delivers what the test plays into it, at once.
class MidiInputDouble : public platform::MidiInput {
public:
    void inject(quint32 message) { emit received(message); }
};

// Records the sounds played instead of playing them.
class SoundRecorder : public platform::WaveSound {
public:
    bool play(const QByteArray& wave, Clock::time_point) override {
        played.append(wave);
        return true;
    }
    QList<QByteArray> played;
};

// Services with recorders. The settings file is the one of `settings`, a folder of their own,
// unless a test hands in a file it shares between several.
struct TestServices {
    explicit TestServices(int ports = 0, const QString& settingsFile = {});
    support::TempSettings settings;
    platform::Services services;
    AlertRecorder* alerts = nullptr;
    MidiRecorder* midi = nullptr;
    MidiInputDouble* midiIn = nullptr;
    SoundRecorder* sound = nullptr;
};

// "90 3c 40" style text of a packed message, for readable comparisons.
QString MessageText(std::uint32_t message);
QStringList MessageTexts(const QList<std::uint32_t>& messages);
// The texts of a note on and a key pressure at velocity 64 and of a note off, on channel 1.
QString NoteOn(int note);
QString NoteOff(int note);
QString Pressure(int note);

} // namespace doubles
