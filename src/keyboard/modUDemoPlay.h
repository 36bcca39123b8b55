#pragma once
// modUDemoPlay: the keyboard's built-in tune and the player that steps through it. The player
// knows no window: it works the keyboard through DemoKeyboard, which the keyboard control
// implements, so the keys move and sound exactly as when a player presses them.

#include <QString>
#include <array>
#include <cstdint>

namespace modUDemoPlay {

// One note event of the tune. The base note, velocity, instrument and interval of every event
// are the same (DemoBaseNote, DemoVelocity, the drawn instrument, DemoInterval).
struct TuneEvent {
    const char* name = "";
    std::int32_t stopFlag = 0; // 0 start the note, 1 stop it
    std::int16_t octave = 0;
};

// One step: up to four events in order; the last step ends the tune instead.
struct TuneStep {
    std::int16_t count = 0;
    std::array<TuneEvent, 4> events{};
    bool end = false;
};

constexpr int StepCount = 195;
constexpr std::int16_t DemoBaseNote = 60;
constexpr std::int16_t DemoVelocity = 127;
constexpr std::int16_t DemoInterval = 200;
constexpr float StartPauseSeconds = 1.0f;

const std::array<TuneStep, StepCount>& DemoTune();

// Semitone of a note name within its octave ("Do" 0 .. "Si" 11, with the sharps and flats);
// -1 for a name the table does not hold. Names are compared exactly.
int Semitone(const QString& name);
// The on-screen key an event presses: 12 x octave + semitone; -1 for an unknown name.
int KeyIndex(const QString& name, int octave);

// The instrument the demo plays for a draw of 0..9. Instruments count from 1, so a draw of 0
// plays instrument 1 (a program change needs a valid program number).
std::int16_t DemoInstrument(int draw);

// What the player needs from the keyboard. Every call is on the window thread; none throws
// (a failed send is the keyboard's to swallow, and does not stop the demo).
class DemoKeyboard {
public:
    virtual ~DemoKeyboard() = default;
    virtual bool PianoOn() const = 0; // switched on by OnPiano and not off since
    virtual bool DemoPlay() const = 0;
    virtual void SetDemoPlay(bool on) = 0;

    virtual std::int16_t Volume() const = 0;
    virtual void SetVolume(std::int16_t velocity) = 0;
    virtual std::int16_t BaseNote() const = 0;
    virtual void SetBaseNote(std::int16_t note) = 0;
    virtual std::int16_t ChannelIndex() const = 0; // 0..15
    virtual void SetChannelIndex(std::int16_t index) = 0;
    virtual std::int16_t ChannelMusical(std::int16_t index) const = 0;
    virtual void SetChannelMusical(std::int16_t index, std::int16_t musical) = 0;
    virtual void RefreshMusicalName() = 0; // from the current channel's instrument
    virtual void SendProgramChange() = 0;  // current channel and its instrument

    virtual void PauseSeconds(float seconds) = 0; // window events run meanwhile
    virtual bool DemoTimerEnabled() const = 0;
    virtual void SetDemoTimerEnabled(bool enabled) = 0;
    virtual void DemoTimerInterval(std::int32_t interval) = 0;

    virtual bool KeyIsDown(std::int16_t key) const = 0; // marked down in the current style
    virtual void DemoStartNote(std::int16_t key) = 0;   // the played-key path
    virtual void DemoStopNote(std::int16_t key) = 0;
    virtual void ReleaseAllKeys() = 0; // look and marker, both key styles, no note off
    virtual void PianoSetFocus() = 0;
};

// The demo's own state and its four algorithms: start, one tick, one note event, stop.
class DemoPlayer {
public:
    explicit DemoPlayer(DemoKeyboard& keyboard) : kb_(keyboard) {}

    void OnDemoPlay();
    void OffDemoPlay();
    void DemoPlayStop() { OffDemoPlay(); }
    void PlayDemoStep(); // the tick of the demo timer
    void PlayDemoNote(const QString& name, std::int32_t stopFlag, std::int16_t octave,
                      std::int16_t baseNote, std::int16_t velocity, std::int16_t instrument,
                      std::int16_t interval);

    std::int16_t DemoStep() const { return demoStep_; }
    std::int16_t DemoMusical() const { return demoMusical_; }

private:
    void SaveSettings();
    void SendNoteOffsOfDownKeys();
    void RestoreSettings();

    DemoKeyboard& kb_;
    std::int16_t demoStep_ = 0;
    std::int16_t demoMusical_ = 0;
    // Velocity, base note, channel index, that channel's instrument.
    std::array<std::int16_t, 4> demoSaved_{};
    // Channel 1's own instrument: the demo stores its draw there, and the user's is put back.
    std::int16_t savedChannel1Musical_ = 1;
};

} // namespace modUDemoPlay
