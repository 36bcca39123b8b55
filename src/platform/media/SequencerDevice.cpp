#include "SequencerDevice.h"

#include "TransportDevice.h"
#include "platform/midi/MidiFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcPlayer, "melotrix.player", QtWarningMsg)

void LogToCategory(int level, const char* message, void*) {
    qCDebug(lcPlayer, "fluidsynth %d: %s", level, message);
}

constexpr qint64 MaxFileBytes = 64 * 1024 * 1024; // far above any real sequence
constexpr int Channels = 16;

QString ReadFile(const QString& file, QByteArray& bytes) {
    const QFileInfo info(file);
    if (!info.exists()) return QStringLiteral("the file does not exist");
    if (!info.isFile()) return QStringLiteral("the name is not a file");
    if (info.size() > MaxFileBytes) return QStringLiteral("the file is too large");
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("the file cannot be read");
    bytes = f.readAll();
    return {};
}

// The player's clock is its host synth's sample count, and a thread of ours renders that
// silent synth one block a millisecond by the wall clock: FluidSynth's own system timer
// wakes only every 4 ms, which shifts notes by as much. The time does not depend on an audio
// driver, and the player never resets a synth, since its synth only hosts it.
constexpr int BlockFrames = 64; // FluidSynth renders 64 frames a block
constexpr int HostRate = 64000; // so a block is 1 ms
class SequencerDevice final : public TransportDevice {
public:
    explicit SequencerDevice(MidiOutput* midi) : midi_(midi) {
        static std::once_flag once;
        std::call_once(once, [] {
            for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
                fluid_set_log_function(level, LogToCategory, nullptr);
        });
        settings_ = new_fluid_settings();
        fluid_settings_setstr(settings_, "player.timing-source", "sample");
        fluid_settings_setnum(settings_, "synth.sample-rate", HostRate);
        fluid_settings_setint(settings_, "synth.reverb.active", 0);
        fluid_settings_setint(settings_, "synth.chorus.active", 0);
        fluid_settings_setint(settings_, "player.reset-synth", 0);
        fluid_settings_setint(settings_, "synth.polyphony", 1);
        fluid_settings_setint(settings_, "synth.midi-channels", Channels);
        synth_ = new_fluid_synth(settings_);
    }

    ~SequencerDevice() override {
        close();
        if (synth_) delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
    }

    bool open(const QString& file) override {
        close();
        error_.clear();
        QByteArray bytes;
        if (QString reason = ReadFile(file, bytes); !reason.isEmpty()) return fail(reason);
        const MidiFileInfo info = ReadMidiFile(bytes);
        if (!info.ok) return fail(info.error);
        if (!synth_) return fail(QStringLiteral("the MIDI file player does not start"));
        if (!midi_) return fail(QStringLiteral("the MIDI output does not open"));
        bytes_ = bytes;
        opened(info.lengthTicks);
        open_ = true;
        resetChannels();
        return true;
    }

    void close() override {
        if (!open_) return;
        stopPlayer(true);
        open_ = false;
        bytes_.clear();
        closed();
    }

    QString errorText() const override { return error_; }

private:
    bool loaded() const override { return open_; }
    bool startEngine(double from) override { return startPlayer(static_cast<int>(from)); }

    double haltEngine() override {
        stopPlayer(true);
        return ended_.load() ? mediaLength() : tick_.load();
    }

    double enginePosition() override { return tick_.load(); }
    // The player passed the last tick: the media then stands at its end.
    bool engineEnded() override { return ended_.load(); }
    void finishEngine() override { stopPlayer(false); }

    bool fail(const QString& reason) {
        error_ = reason;
        return false;
    }

    // A file starts from the instruments and controllers of a fresh synth.
    void resetChannels() {
        for (int c = 0; c < Channels; ++c) {
            send(0xB0 | c, 120, 0); // all sound off
            send(0xB0 | c, 121, 0); // reset all controllers
            send(0xC0 | c, 0, 0);
        }
    }

    void send(int status, int data1, int data2) {
        midi_->shortMsg(
            static_cast<std::uint32_t>(status | (data1 & 0x7F) << 8 | (data2 & 0x7F) << 16));
    }

    // False when the player did not start.
    bool startPlayer(int from) {
        player_ = new_fluid_player(synth_);
        if (!player_) return false;
        fluid_player_set_playback_callback(player_, &SequencerDevice::onEvent, this);
        fluid_player_set_tick_callback(player_, &SequencerDevice::onTick, this);
        fluid_player_set_loop(player_, 1);
        tick_.store(from);
        ended_.store(false);
        if (fluid_player_add_mem(player_, bytes_.constData(), bytes_.size()) != FLUID_OK ||
            (from > 0 && fluid_player_seek(player_, from) != FLUID_OK) ||
            fluid_player_play(player_) != FLUID_OK) {
            delete_fluid_player(player_);
            player_ = nullptr;
            return false;
        }
        pacing_.store(true);
        pacer_ = std::thread([this] { pace(); });
        return true;
    }

    // One block at every millisecond from the start; blocks a late wake-up missed are
    // rendered at once, so the player's time keeps to the wall clock.
    void pace() {
        using Clock = std::chrono::steady_clock;
        std::array<float, BlockFrames> left{}, right{};
        const Clock::time_point start = Clock::now();
        for (std::int64_t block = 1; pacing_.load(); ++block) {
            std::this_thread::sleep_until(start + std::chrono::milliseconds(block));
            fluid_synth_write_float(synth_, BlockFrames, left.data(), 0, 1, right.data(), 0, 1);
        }
    }

    // Joins the player's clock, then silences what it left sounding. cut: also the
    // release and reverb tails (a pause or a seek), not at the media's natural end.
    void stopPlayer(bool cut) {
        if (!player_) return;
        pacing_.store(false); // the synth's timers are not to be touched while it renders
        if (pacer_.joinable()) pacer_.join();
        delete_fluid_player(player_);
        player_ = nullptr;
        for (int c = 0; c < Channels; ++c) {
            if (sounding_[c].none() && !cut) continue;
            for (int key = 0; key < 128; ++key)
                if (sounding_[c].test(key)) send(0x80 | c, key, 0);
            sounding_[c].reset();
            send(0xB0 | c, 64, 0);           // sustain off
            send(0xB0 | c, 123, 0);          // all notes off
            if (cut) send(0xB0 | c, 120, 0); // all sound off
        }
    }

    // On the player's thread, while the main thread does not touch sounding_.
    static int onEvent(void* data, fluid_midi_event_t* event) {
        auto* self = static_cast<SequencerDevice*>(data);
        const int type = fluid_midi_event_get_type(event);
        const int channel = fluid_midi_event_get_channel(event) & 0x0F;
        int data1 = fluid_midi_event_get_key(event); // the first data byte, whatever its name
        int data2 = fluid_midi_event_get_value(event);
        switch (type) {
        case 0x90:
            data2 = fluid_midi_event_get_velocity(event);
            self->sounding_[channel].set(data1 & 0x7F, data2 > 0);
            break;
        case 0x80:
            self->sounding_[channel].reset(data1 & 0x7F);
            break;
        case 0xA0:
        case 0xB0:
            break;
        case 0xC0:
        case 0xD0:
            data1 = fluid_midi_event_get_program(event);
            data2 = 0;
            break;
        case 0xE0: {
            const int bend = fluid_midi_event_get_pitch(event);
            data1 = bend & 0x7F;
            data2 = bend >> 7;
            break;
        }
        default:
            return FLUID_OK; // system exclusive and meta events stay in the file
        }
        self->send(type | channel, data1, data2);
        return FLUID_OK;
    }

    static int onTick(void* data, int tick) {
        auto* self = static_cast<SequencerDevice*>(data);
        self->tick_.store(tick);
        if (tick >= self->mediaLength()) self->ended_.store(true);
        return FLUID_OK;
    }

    MidiOutput* midi_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    std::thread pacer_; // the player's clock while it plays
    std::atomic<bool> pacing_{false};
    QByteArray bytes_;
    bool open_ = false;
    std::atomic<int> tick_{0};
    std::atomic<bool> ended_{false};
    std::array<std::bitset<128>, Channels> sounding_{};
    QString error_;
};

} // namespace

bool SequencerAvailable() {
    return true;
}

std::unique_ptr<MediaDevice> CreateSequencerDevice(const MediaConfig&, MidiOutput* midi) {
    return std::make_unique<SequencerDevice>(midi);
}

} // namespace platform
