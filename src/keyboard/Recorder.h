#pragma once
// Recorder: what the keyboard sends while a recording runs, each message with the time it
// left, made into a Standard MIDI File at the stop. It knows no window and no file; its clock
// is injected, so tests play a recording at times of their own.

#include "SentMessageListener.h"

#include <QByteArray>
#include <QDateTime>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class KeyboardState;

class Recorder final : public SentMessageListener {
public:
    // The monotonic time the messages are stamped with, and the wall-clock time that names a
    // recording.
    struct Clock {
        std::function<std::chrono::nanoseconds()> elapsed;
        std::function<QDateTime()> now;
    };
    static Clock systemClock();
    static constexpr int Division = 480; // ticks a quarter note

    explicit Recorder(Clock clock = systemClock());
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // Starts afresh: the channel's program, volume, pan and bend as they stand open the
    // recording, so it plays back with the same sound.
    void start(const KeyboardState& state);
    bool recording() const { return recording_; }
    // The time since the start; zero when no recording runs.
    std::chrono::milliseconds elapsed() const;
    QDateTime startedAt() const { return startedAt_; }

    // Every message the keyboard sends comes here; it is kept while a recording runs.
    void sent(std::uint32_t message) override;

    // Ends the recording: a format-0 file at the tempo (quarter notes a minute) with the notes
    // still held ended now; empty when no note was played.
    QByteArray stop(int tempo);

private:
    struct Stamped {
        std::chrono::nanoseconds at;
        std::uint32_t message;
    };

    Clock clock_;
    bool recording_ = false;
    bool noted_ = false; // a note was played
    std::chrono::nanoseconds start_{0};
    QDateTime startedAt_;
    std::vector<std::uint32_t> opening_;
    std::vector<Stamped> messages_;
    std::map<std::pair<int, int>, int> sounding_; // (channel, note): note-ons not yet ended
    // The channel volume last sent on each channel, -1 for none: the keyboard itself never
    // sends one, so the device's own stands unless one came through.
    std::array<int, 16> volumes_;
};
