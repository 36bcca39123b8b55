/*
 * Finds a device for a media type by table lookup, and turns short text commands into calls on a
 * device. The factory functions build a lookup object with its own copy of the configuration and
 * the table; its create method walks the entries in order and supplies a shared MIDI output to
 * sequencer devices. Separately, ParseMediaCommand checks a command's whole text before anything
 * runs, and RunMediaCommand carries out the result, reading only its verb and position.
 */
#include "MediaDevice.h"

#include "QtMediaDevice.h"
#include "SequencerDevice.h"
#include "WaveFileDevice.h"

#include <QStringList>
#include <cmath>
#include <vector>

namespace platform {

namespace {

// Every media library of this build, in order of preference. Nothing else names them.
constexpr MediaBackendEntry Backends[] = {
    {"fluidsynth-player", "Sequencer", SequencerAvailable, CreateSequencerDevice},
    {"sndfile-wave", "WaveAudio", WaveFileAvailable, CreateWaveFileDevice},
    {"qt-multimedia-video", "AviVideo", QtMediaAvailable, CreateQtVideoDevice},
};

class TableMediaDevices final : public MediaDevices {
public:
    // The entries are copied, so the array behind the span need not outlive this call.
    TableMediaDevices(const MediaConfig& config, std::span<const MediaBackendEntry> backends)
        : config_(config), backends_(backends.begin(), backends.end()) {}

    // The first entry that matches the type and is available decides: its result is returned even
    // if null, and later entries are not tried. An unavailable match is passed over, so a second
    // entry of the same type can act as a fallback.
    std::unique_ptr<MediaDevice> create(const QString& type) override {
        for (const MediaBackendEntry& entry : backends_) {
            if (type.compare(QLatin1String(entry.type), Qt::CaseInsensitive) != 0) continue;
            if (!entry.available()) continue;
            const bool sequencer =
                type.compare(QLatin1String("Sequencer"), Qt::CaseInsensitive) == 0;
            // The output is requested for the sequencer type alone, so opening another kind of
            // media never creates it. It stays owned here; the device gets a plain pointer, null
            // when the open failed.
            return entry.create(config_, sequencer ? sequencerOutput() : nullptr);
        }
        return nullptr;
    }

private:
    // The MIDI mapper the MIDI files play on: channels of their own on the program's synth
    // (so a file's resets and programs never reach the keyboard's), or the port --midi-mapper
    // names. Made once, with the first device that asks, and kept. The open returns at once;
    // the synth is made (or joined) on the output's own thread. Null while it does not
    // open; the next MIDI file tries again.
    MidiOutput* sequencerOutput() {
        if (!midi_) midi_ = CreateMapperMidiOutput(config_.midi);
        // A failed open keeps the object and repeats only this call next time; after a success it
        // is not opened again.
        if (!midiOpen_) midiOpen_ = midi_->open(-1);
        return midiOpen_ ? midi_.get() : nullptr;
    }

    MediaConfig config_;
    std::vector<MediaBackendEntry> backends_;
    std::unique_ptr<MidiOutput> midi_;
    bool midiOpen_ = false;
};

} // namespace

std::span<const MediaBackendEntry> MediaBackends() {
    return Backends;
}

std::unique_ptr<MediaDevices> CreateMediaDevices(const MediaConfig& config,
                                                 std::span<const MediaBackendEntry> backends) {
    return std::make_unique<TableMediaDevices>(config, backends);
}

std::unique_ptr<MediaDevices> CreateSystemMediaDevices(const MediaConfig& config) {
    return CreateMediaDevices(config, MediaBackends());
}

std::optional<MediaCommand> ParseMediaCommand(const QString& text) {
    // Runs of spaces count as one, and blank text gives no words and so no command.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) return std::nullopt;
    static const struct {
        const char* word;
        MediaCommand::Verb verb;
    } verbs[] = {
        {"play", MediaCommand::Verb::Play}, {"pause", MediaCommand::Verb::Pause},
        {"stop", MediaCommand::Verb::Stop}, {"close", MediaCommand::Verb::Close},
        {"seek", MediaCommand::Verb::Seek},
    };
    std::optional<MediaCommand> command;
    for (const auto& v : verbs)
        if (words[0].compare(QLatin1String(v.word), Qt::CaseInsensitive) == 0)
            command.emplace().verb = v.verb;
    if (!command) return std::nullopt;
    bool sawPosition = false;
    // After the verb the words may come in any order: "seek clip to 12.5 wait" gives alias clip,
    // position 12.5 and wait. The first word that is not a keyword is the alias and a second one
    // rejects the command, as in "play a b".
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString& word = words[i];
        if (word.compare(QLatin1String("wait"), Qt::CaseInsensitive) == 0) {
            command->wait = true;
        } else if (word.compare(QLatin1String("to"), Qt::CaseInsensitive) == 0) {
            // Rejects "to" after other verbs, a second "to", and one with no word after it: in
            // "seek clip to" i is 2 and the size is 3.
            if (command->verb != MediaCommand::Verb::Seek || sawPosition || i + 1 >= words.size())
                return std::nullopt;
            bool ok = false;
            // The increment consumes the number, so the loop does not take it for an alias.
            command->position = words[++i].toDouble(&ok);
            if (!ok || !std::isfinite(command->position)) return std::nullopt;
            sawPosition = true;
        } else if (command->alias.isEmpty()) {
            command->alias = word;
        } else {
            return std::nullopt;
        }
    }
    if (command->verb == MediaCommand::Verb::Seek && !sawPosition) return std::nullopt;
    return command;
}

// A device that is not open is "not ready" whatever its state says.
QString ModeWord(bool open, MediaState state) {
    if (!open) return QStringLiteral("not ready");
    switch (state) {
    case MediaState::Playing:
        return QStringLiteral("playing");
    case MediaState::Paused:
        return QStringLiteral("paused");
    case MediaState::Stopped:
        break;
    }
    return QStringLiteral("stopped");
}

// Only a seek can report failure; the other verbs return true once the call is made.
bool RunMediaCommand(MediaDevice& device, const MediaCommand& command) {
    switch (command.verb) {
    case MediaCommand::Verb::Play:
        device.play();
        return true;
    case MediaCommand::Verb::Pause:
        device.pause();
        return true;
    case MediaCommand::Verb::Stop:
        device.stop();
        return true;
    case MediaCommand::Verb::Close:
        device.close();
        return true;
    case MediaCommand::Verb::Seek:
        return device.seek(command.position);
    }
    return false;
}

} // namespace platform
