#pragma once
// What a SoundFont 2 file's presets do with the effects, read from its preset data (the pdta
// list) without touching the samples: the built-in synth runs its chorus only once a preset
// that sends to it plays.

#include <QSet>
#include <QString>

#include <optional>

namespace platform {

// The key of a preset in the sets below.
constexpr int PresetKey(int bank, int program) {
    return bank << 8 | program;
}

// The presets that send to the chorus: a chorus send other than 0 set by a generator or any
// modulator aimed at it, in one of the preset's zones or of its instruments' zones. Nullopt when
// the file is no SoundFont 2 or its preset data does not hold together.
std::optional<QSet<int>> ChorusPresets(const QString& path);

} // namespace platform
