#pragma once
// Test doubles of the platform layers: recorders that stand in for dialogs, beeps and MIDI
// ports in unit tests.

#include "platform/Alerts.h"
#include "platform/MidiOutput.h"
#include "platform/Services.h"
#include "platform/WaveSound.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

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

// A MIDI output with a given number of ports; records opens and messages.
class MidiRecorder : public platform::MidiOutput {
public:
    explicit MidiRecorder(int ports = 0) : ports_(ports) {}
    int deviceCount() override { return ports_; }
    QString deviceName(int device) override { return QString("Port %1").arg(device); }
    bool open(int device) override {
        opens.append(device);
        open_ = !failing.contains(device) && device < ports_;
        openDevice = open_ ? device : -2;
        return open_;
    }
    void close() override {
        open_ = false;
        ++closes;
    }
    void shortMsg(std::uint32_t message) override {
        if (failSends) throw std::runtime_error("the port went away");
        if (open_) sent.append(message);
    }

    void setPorts(int ports) { ports_ = ports; }
    QList<int> failing; // devices whose open fails
    bool failSends = false; // every send throws
    QList<int> opens;
    QList<std::uint32_t> sent;
    int closes = 0;
    int openDevice = -2;

private:
    int ports_;
    bool open_ = false;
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

// Services with recorders; the settings file lives in a folder the test owns.
struct TestServices {
    explicit TestServices(int ports = 0, const QString& settingsFile = {});
    platform::Services services;
    AlertRecorder* alerts = nullptr;
    MidiRecorder* midi = nullptr;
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
