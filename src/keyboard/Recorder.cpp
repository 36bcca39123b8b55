/*
 * Turns the stream of sent messages into a MIDI file. start() builds the opening messages from the
 * keyboard's state, sent() stamps each channel message with its time since then, and stop() lines
 * up tempo, opening, messages and closing note-offs, converting times to ticks only there. The
 * counts in sounding_ link the last two: they tell stop() which notes still need an end. volumes_
 * outlives a recording, as sent() updates it even while none runs.
 */
#include "Recorder.h"

#include "KeyboardState.h"
#include "modUKlavora.h"
#include "platform/midi/Midi.h"
#include "platform/midi/MidiFile.h"

#include <cmath>

namespace {
constexpr int Volume = 7, Pan = 10;

int Status(std::uint32_t m) {
    return static_cast<int>(m & 0xFF);
}
int Data1(std::uint32_t m) {
    return static_cast<int>((m >> 8) & 0x7F);
}
int Data2(std::uint32_t m) {
    return static_cast<int>((m >> 16) & 0x7F);
}

// The wire bytes of a channel message: program change and channel pressure have one data byte.
QByteArray Bytes(std::uint32_t m) {
    QByteArray bytes(1, static_cast<char>(Status(m)));
    bytes += static_cast<char>(Data1(m));
    const int kind = Status(m) & 0xF0;
    if (kind != Midi::ProgramChange && kind != 0xD0) bytes += static_cast<char>(Data2(m));
    return bytes;
}

// The tempo meta event: microseconds a quarter note.
QByteArray TempoEvent(int tempo) {
    // Tempo 120 gives 500000, written high byte first as 07 A1 20.
    const auto micros = static_cast<std::uint32_t>(std::lround(60'000'000.0 / tempo));
    QByteArray bytes("\xFF\x51", 2);
    for (int shift : {16, 8, 0})
        bytes += static_cast<char>((micros >> shift) & 0xFF);
    return bytes;
}
} // namespace

Recorder::Clock Recorder::systemClock() {
    // The steady clock does not jump when the system time is set, so the stamps cannot run
    // backwards.
    return {[] { return std::chrono::steady_clock::now().time_since_epoch(); },
            [] { return QDateTime::currentDateTime(); }};
}

Recorder::Recorder(Clock clock) : clock_(std::move(clock)) {
    volumes_.fill(-1);
}

void Recorder::start(const KeyboardState& state) {
    messages_.clear();
    sounding_.clear();
    opening_.clear();
    noted_ = false;
    const std::int16_t channel = state.ChannelIndex;
    const std::int16_t program = state.currentMusical();
    if (program >= 1 && program <= Midi::ProgramCount) // the drum set has no program
        opening_.push_back(Midi::ShortMessage(Midi::ProgramChange, channel, program - 1, 0));
    if (channel >= 0 && channel < 16 && volumes_[channel] >= 0)
        opening_.push_back(
            Midi::ShortMessage(Midi::ControlChange, channel, Volume, volumes_[channel]));
    opening_.push_back(Midi::ShortMessage(Midi::ControlChange, channel, Pan, state.PanValue));
    // 8192 is the centre, no bend at all, so it needs no message.
    if (state.BendValue != 8192) {
        std::int32_t low = 0, high = 0;
        modUKlavora::SplitBendValue(state.BendValue, low, high);
        opening_.push_back(Midi::ShortMessage(Midi::PitchBend, channel, low, high));
    }
    start_ = clock_.elapsed();
    startedAt_ = clock_.now();
    recording_ = true;
}

std::chrono::milliseconds Recorder::elapsed() const {
    if (!recording_) return {};
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock_.elapsed() - start_);
}

void Recorder::sent(std::uint32_t message) {
    const int status = Status(message);
    if (status < 0x80 || status >= 0xF0) return; // a file's track holds channel messages
    const int kind = status & 0xF0, channel = status & 0x0F;
    // This comes before the recording check, so that a volume sent earlier is there for the next
    // start().
    if (kind == Midi::ControlChange && Data1(message) == Volume) volumes_[channel] = Data2(message);
    if (!recording_) return;
    const auto note = std::make_pair(channel, Data1(message));
    if (kind == Midi::NoteOn && Data2(message) > 0) {
        // A note struck again before its end counts twice and needs two note-offs.
        ++sounding_[note];
        noted_ = true;
    } else if (kind == Midi::NoteOff || kind == Midi::NoteOn) {
        // The end of a note begun before the start has no beginning in the file.
        auto it = sounding_.find(note);
        if (it == sounding_.end()) return;
        if (--it->second == 0) sounding_.erase(it);
    }
    messages_.push_back({clock_.elapsed() - start_, message});
}

QByteArray Recorder::stop(int tempo) {
    if (!recording_) return {};
    recording_ = false;
    const std::chrono::nanoseconds end = clock_.elapsed() - start_;
    if (!noted_) return {};
    // Both TempoEvent, which divides by it, and the tick count need a tempo above zero.
    tempo = std::max(tempo, 1);
    // Each tick from the time since the start, so no rounding adds up along the take.
    const auto ticks = [tempo](std::chrono::nanoseconds at) {
        // Half a second at tempo 120 is 5e8 * 120 * 480 / 60e9 = 480 ticks, one quarter note.
        return std::llround(double(at.count()) * tempo * Division / 60e9);
    };
    std::vector<platform::MidiFileEvent> events;
    events.push_back({0, 0, TempoEvent(tempo)});
    for (std::uint32_t m : opening_)
        events.push_back({0, 0, Bytes(m)});
    for (const Stamped& s : messages_)
        events.push_back({0, ticks(s.at), Bytes(s.message)});
    // Without these a key still held at the stop would have no end in the file. A count of 2 gives
    // two note-offs, both at the stop time.
    for (const auto& [note, count] : sounding_)
        for (int i = 0; i < count; ++i)
            events.push_back(
                {0, ticks(end),
                 Bytes(Midi::ShortMessage(Midi::NoteOff, note.first, note.second, 0))});
    messages_.clear();
    sounding_.clear();
    return platform::WriteMidiFile(Division, events);
}
