#pragma once
// The main window's metronome: the tempo and beats-per-bar rules, the beat tick with its
// accented first beat, the tempo buttons' auto-repeat, and a beat timer whose beats land
// every 60 / Tempo seconds from the first, without drift, however long each click takes.

#include "ShellState.h"
#include "StripButtons.h"
#include "widgets/SystemColors.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>

namespace platform {
class WaveSound;
}

// The beats of a running metronome, as plain arithmetic on a monotonic clock: beat k
// (k = 1, 2, ...) is due at start + k × 60 / tempo seconds, each computed from the start, so
// no rounding adds up from beat to beat.
class BeatSchedule {
public:
    using Time = std::chrono::nanoseconds;

    // The exact length of one beat, 60 / tempo seconds (tempo >= 1).
    static Time beatLength(int tempo);
    // Whole milliseconds a timer armed at now waits for due: rounded up, never negative.
    static int timerDelayMs(Time now, Time due);

    // Starts counting at now; the first beat is due one beat length later.
    void start(Time now, int tempo);
    // When beat number k of this run is due.
    Time dueOf(std::int64_t k) const;
    // The next beat to play and when it is due.
    std::int64_t next() const { return next_; }
    Time due() const { return dueOf(next_); }
    // A tick at now plays the next beat: returns when that beat was due and moves on to the
    // first beat still ahead of now (beats missed in a long stall are skipped, not bunched).
    Time take(Time now);

    int tempo() const { return tempo_; }

private:
    Time start_{0};
    int tempo_ = 120;
    std::int64_t next_ = 1;
};

// tmrTempo: an interval timer whose interval is one beat. It is re-armed each beat for the
// time left until the next beat's due time, so the beats keep their places even when a tick
// comes late. start() on a running timer keeps its beats; stop() ends them.
class BeatTimer : public QObject {
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;

    explicit BeatTimer(QObject* parent = nullptr);

    // The interval as a tempo: one beat is 60 / tempo seconds. A running timer starts its
    // beats afresh from now, as a timer does when its interval changes.
    void setTempo(int tempo);
    int tempo() const { return tempo_; }
    // The beat length in whole milliseconds, halves to the even neighbour (500 at 120).
    int interval() const;

    // Enables the timer: the first beat comes one beat length from now.
    void start();
    void stop();
    bool isActive() const { return active_; }

    // The due time of the beat being ticked; outside a tick, now.
    Clock::time_point due() const;
    const BeatSchedule& schedule() const { return schedule_; }

signals:
    void timeout();
    void started();

private:
    void fire();
    void arm();
    static BeatSchedule::Time now();

    QTimer timer_;
    BeatSchedule schedule_;
    int tempo_ = 120;
    bool active_ = false;
    bool ticking_ = false;
    BeatSchedule::Time current_{0};
};

// The metronome's procedures over the shell state. The main window owns one, passes it its
// ShellState, the sound output and the three displays, and routes buttons 14 to 17, the
// tempo and beats of its start-up and the stop at its shutdown to it.
class Metronome : public QObject {
    Q_OBJECT
public:
    static constexpr int TempoUp = StripButton::TempoUp; // the button codes of the tempo
    static constexpr int TempoDown = StripButton::TempoDown;
    static constexpr std::int16_t MinTempo = 12;
    static constexpr std::int16_t MaxTempo = 240;
    static constexpr std::uint32_t AccentColour = platform::Rgb(255, 0, 0);
    static constexpr std::uint32_t BeatColour = platform::SysColor::Window;
    static constexpr int RepeatDelayMs = 500;
    static constexpr int RepeatIntervalMs = 10;
    static constexpr int ResourceAccent = 1;
    static constexpr int ResourceBeat = 2;

    struct Display {
        std::function<void(std::int16_t)> showTempo; // the tempo label
        std::function<void(std::int16_t)> showTime;  // the beats button's caption
        std::function<void(std::uint32_t)> showBeat; // the metronome button's colour value
    };

    Metronome(ShellState& shell, platform::WaveSound& sound, Display display,
              QObject* parent = nullptr);

    // 14 raises the tempo by one, 15 lowers it, any other code only applies 12..240; then
    // the tempo is shown and the beat timer set.
    void TempoChange(int code);
    // Starts or stops the auto-repeat of tempo button 14 or 15: first after 500 ms, then
    // every 10 ms.
    void TempoRepeat(int code, bool on);
    // One accented beat (BeatCount 1, resource 1, red glyph) or one plain beat.
    void TempoAccent();
    void TempoBeat();
    // Plays a complete WAVE file held in memory; non-zero when it started.
    int PlayWaveSound(const QByteArray& data, int flags);
    // The click resources 1 (accent) and 2 (beat) as WAVE files; empty for any other id.
    static QByteArray loadResData(int id);

    // The timers' tick handlers.
    void tmrTempo_Timer();
    void tmrTempoFF_Timer();

    // What the buttons and the main window's sequences do with the metronome.
    void startUp();                 // unset tempo 120, unset beats 4, both shown, limits
    void switchOnOff();             // button 16
    void stepTime();                // button 17's release
    void tempoButtonDown(int code); // press of 14 or 15
    void tempoButtonUp(int code);   // release of 14 or 15
    void pause();                   // a held button or key: the beat timer stops while TempoOn
    void resume();                  // its release: the beat timer runs again while TempoOn
    void shutdown();                // closing: the beat timer stops

    // The beat timer, read only: the procedures above start and stop it.
    const BeatTimer& tempoTimer() const { return tmrTempo; }

    QTimer tmrTempoFF;
    bool TempoRepeatOn = false;
    std::int16_t TempoRepeatButton = 0;

private:
    BeatTimer tmrTempo;
    ShellState& shell_;
    platform::WaveSound& sound_;
    Display display_;
    QByteArray soundBuffer_; // the click of the last tick, kept until the next one
};
