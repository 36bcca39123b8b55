#include "modGeneral.h"

#include "platform/modUIniReadWrite.h"

#include <optional>

using namespace modUIniReadWrite;

namespace modGeneral {

namespace {

const QString Main = QStringLiteral("Melotrix");
const QString Jukebox = QStringLiteral("Jukebox");

// Writes the current value of every key whose stored text does not convert, so the file
// holds every key afterwards while the good values not read yet stay as they were.
void RepairSettings(const QString& file, const MainSettings& s) {
    const auto bad = [&](const QString& section, const QString& key, auto convert) {
        return !convert(ReadIni(file, section, key)).has_value();
    };
    if (bad(Main, "OnTop", ToBoolean)) WriteIni(file, Main, "OnTop", BooleanText(s.OnTop));
    if (bad(Main, "Left", ToSingle)) WriteIni(file, Main, "Left", SingleText(s.Position.x()));
    if (bad(Main, "Top", ToSingle)) WriteIni(file, Main, "Top", SingleText(s.Position.y()));
    if (bad(Main, "KeyUse", ToBoolean)) WriteIni(file, Main, "KeyUse", BooleanText(s.KeyUse));
    if (bad(Main, "Tempo", ToInteger16)) WriteIni(file, Main, "Tempo", QString::number(s.Tempo));
    if (bad(Main, "Time", ToInteger16)) WriteIni(file, Main, "Time", QString::number(s.Time));
    if (bad(Jukebox, "Autoplay", ToBoolean))
        WriteIni(file, Jukebox, "Autoplay", BooleanText(s.JukeboxAutoplay));
    if (bad(Jukebox, "Repeat", ToBoolean))
        WriteIni(file, Jukebox, "Repeat", BooleanText(s.JukeboxRepeat));
    if (bad(Jukebox, "Random", ToBoolean))
        WriteIni(file, Jukebox, "Random", BooleanText(s.JukeboxRandom));
}

// One step of the load: the converted value goes into its field; a failed conversion keeps
// the field and completes the file.
template <typename T, typename Convert, typename Store>
void step(const QString& file, MainSettings& s, const QString& section, const QString& key,
          Convert convert, Store store) {
    const std::optional<T> value = convert(ReadIni(file, section, key));
    if (value)
        store(*value);
    else
        RepairSettings(file, s);
}

} // namespace

void LoadSettings(const QString& file, MainSettings& s) {
    step<bool>(file, s, Main, QStringLiteral("OnTop"), ToBoolean, [&](bool v) { s.OnTop = v; });
    step<float>(file, s, Main, QStringLiteral("Left"), ToSingle,
                [&](float v) { s.Position.setX(v); });
    step<float>(file, s, Main, QStringLiteral("Top"), ToSingle,
                [&](float v) { s.Position.setY(v); });
    step<bool>(file, s, Main, QStringLiteral("KeyUse"), ToBoolean, [&](bool v) { s.KeyUse = v; });
    step<std::int16_t>(file, s, Main, QStringLiteral("Tempo"), ToInteger16,
                       [&](std::int16_t v) { s.Tempo = v; });
    step<std::int16_t>(file, s, Main, QStringLiteral("Time"), ToInteger16,
                       [&](std::int16_t v) { s.Time = v; });
    step<bool>(file, s, Jukebox, QStringLiteral("Autoplay"), ToBoolean,
               [&](bool v) { s.JukeboxAutoplay = v; });
    step<bool>(file, s, Jukebox, QStringLiteral("Repeat"), ToBoolean,
               [&](bool v) { s.JukeboxRepeat = v; });
    step<bool>(file, s, Jukebox, QStringLiteral("Random"), ToBoolean,
               [&](bool v) { s.JukeboxRandom = v; });
}

void SaveSettings(const QString& file, const MainSettings& s) {
    WriteIni(file, Main, QStringLiteral("OnTop"), BooleanText(s.OnTop));
    WriteIni(file, Main, QStringLiteral("Left"), SingleText(s.Position.x()));
    WriteIni(file, Main, QStringLiteral("Top"), SingleText(s.Position.y()));
    WriteIni(file, Main, QStringLiteral("KeyUse"), BooleanText(s.KeyUse));
    WriteIni(file, Main, QStringLiteral("Tempo"), QString::number(s.Tempo));
    WriteIni(file, Main, QStringLiteral("Time"), QString::number(s.Time));
    WriteIni(file, Jukebox, QStringLiteral("Autoplay"), BooleanText(s.JukeboxAutoplay));
    WriteIni(file, Jukebox, QStringLiteral("Repeat"), BooleanText(s.JukeboxRepeat));
    WriteIni(file, Jukebox, QStringLiteral("Random"), BooleanText(s.JukeboxRandom));
}

} // namespace modGeneral
