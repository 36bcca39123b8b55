/*
 * Moves the main window's settings between a MainSettings value and the settings file. Loading
 * goes key by key through Step, which stores a text that converts and calls RepairSettings for one
 * that does not. RepairSettings writes from the same MainSettings object that the steps are
 * filling, so the order of the steps decides which fields already hold file values at that moment.
 * Both save functions share WriteMain and commit one batch, so they give the main window's keys in
 * the same form.
 */
#include "modGeneral.h"

#include "platform/settings/ProfileFile.h"
#include "platform/settings/SettingsSections.h"
#include "platform/settings/modUIniReadWrite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

using namespace modUIniReadWrite;

namespace modGeneral {

namespace {

using platform::SettingsSections::ChannelKey;
using platform::SettingsSections::Main;
using platform::SettingsSections::Musicals;
const QString Jukebox = QStringLiteral("Jukebox");

// The main window's keys, in the order a full write creates them.
void WriteMain(IniBatch& ini, const MainSettings& s) {
    // The section, key and text form of each value must agree with RepairSettings and
    // LoadSettings. A key added here alone would be written but never read back.
    ini.write(Main, QStringLiteral("OnTop"), BooleanText(s.OnTop));
    ini.write(Main, QStringLiteral("Left"), SingleText(s.Position.x()));
    ini.write(Main, QStringLiteral("Top"), SingleText(s.Position.y()));
    ini.write(Main, QStringLiteral("KeyUse"), BooleanText(s.KeyUse));
    ini.write(Main, QStringLiteral("Tempo"), QString::number(s.Tempo));
    ini.write(Main, QStringLiteral("Time"), QString::number(s.Time));
    ini.write(Jukebox, QStringLiteral("Autoplay"), BooleanText(s.JukeboxAutoplay));
    ini.write(Jukebox, QStringLiteral("Repeat"), BooleanText(s.JukeboxRepeat));
    ini.write(Jukebox, QStringLiteral("Random"), BooleanText(s.JukeboxRandom));
}

// Writes the current value of every key whose stored text does not convert, so the file
// holds every key afterwards while the good values not read yet stay as they were.
void RepairSettings(const QString& file, const MainSettings& s) {
    IniBatch ini(file);
    // The converter is run only as a test and its value is dropped. A missing key counts as bad
    // when the converter refuses whatever text ReadIni returns for it.
    const auto bad = [&](const QString& section, const QString& key, auto convert) {
        return !convert(ReadIni(file, section, key)).has_value();
    };
    // Each key is tested on its own. With a bad Left and a good Tempo of 90 further on, Left is
    // written from s, while Tempo is not, although s.Tempo may still hold its default; the later
    // step then reads the 90.
    if (bad(Main, "OnTop", ToBoolean)) ini.write(Main, "OnTop", BooleanText(s.OnTop));
    if (bad(Main, "Left", ToPixel)) ini.write(Main, "Left", SingleText(s.Position.x()));
    if (bad(Main, "Top", ToPixel)) ini.write(Main, "Top", SingleText(s.Position.y()));
    if (bad(Main, "KeyUse", ToBoolean)) ini.write(Main, "KeyUse", BooleanText(s.KeyUse));
    if (bad(Main, "Tempo", ToInteger16)) ini.write(Main, "Tempo", QString::number(s.Tempo));
    if (bad(Main, "Time", ToInteger16)) ini.write(Main, "Time", QString::number(s.Time));
    if (bad(Jukebox, "Autoplay", ToBoolean))
        ini.write(Jukebox, "Autoplay", BooleanText(s.JukeboxAutoplay));
    if (bad(Jukebox, "Repeat", ToBoolean))
        ini.write(Jukebox, "Repeat", BooleanText(s.JukeboxRepeat));
    if (bad(Jukebox, "Random", ToBoolean))
        ini.write(Jukebox, "Random", BooleanText(s.JukeboxRandom));
    // The result is not looked at: the load goes on with the values in s either way, and the next
    // text that fails to convert starts another repair.
    ini.commit();
}

// One step of the load: the converted value goes into its field; a failed conversion keeps
// the field and completes the file.
template <typename T, typename Convert, typename Store>
void Step(const QString& file, MainSettings& s, const QString& section, const QString& key,
          Convert convert, Store store) {
    // T appears in no parameter, so the caller has to name it, as in Step<bool>.
    const std::optional<T> value = convert(ReadIni(file, section, key));
    // This asks whether there is a value, not what it is, so a stored false or 0 is kept like any
    // other.
    if (value)
        store(*value);
    else
        RepairSettings(file, s);
}

// A file that will not take this run's changes is said at the start, once.
void SayUnwritable(const QString& file) {
    const QString why = platform::ProfileFile::WriteProblem(file);
    if (!why.isEmpty())
        std::fprintf(stderr,
                     "melotrix: the settings file %s cannot be written (%s); changes made "
                     "now will not be kept\n",
                     qUtf8Printable(file), qUtf8Printable(why));
}

} // namespace

void LoadSettings(const QString& file, MainSettings& s) {
    // Writability is checked only for a file without a read problem, so at most one of the two
    // messages appears. The steps below run in both cases.
    const QString problem = platform::ProfileFile::Problem(file);
    if (!problem.isEmpty())
        std::fprintf(stderr,
                     "melotrix: the settings file %s cannot be read (%s); the defaults "
                     "are used and the file is left as it is\n",
                     qUtf8Printable(file), qUtf8Printable(problem));
    else
        SayUnwritable(file);
    Step<bool>(file, s, Main, QStringLiteral("OnTop"), ToBoolean, [&](bool v) { s.OnTop = v; });
    // The two coordinates are separate steps: a bad Left keeps the default x, and a good Top is
    // still taken.
    Step<float>(file, s, Main, QStringLiteral("Left"), ToPixel,
                [&](float v) { s.Position.setX(v); });
    Step<float>(file, s, Main, QStringLiteral("Top"), ToPixel,
                [&](float v) { s.Position.setY(v); });
    Step<bool>(file, s, Main, QStringLiteral("KeyUse"), ToBoolean, [&](bool v) { s.KeyUse = v; });
    Step<std::int16_t>(file, s, Main, QStringLiteral("Tempo"), ToInteger16,
                       [&](std::int16_t v) { s.Tempo = v; });
    Step<std::int16_t>(file, s, Main, QStringLiteral("Time"), ToInteger16,
                       [&](std::int16_t v) { s.Time = v; });
    Step<bool>(file, s, Jukebox, QStringLiteral("Autoplay"), ToBoolean,
               [&](bool v) { s.JukeboxAutoplay = v; });
    Step<bool>(file, s, Jukebox, QStringLiteral("Repeat"), ToBoolean,
               [&](bool v) { s.JukeboxRepeat = v; });
    Step<bool>(file, s, Jukebox, QStringLiteral("Random"), ToBoolean,
               [&](bool v) { s.JukeboxRandom = v; });
}

void SaveSettings(const QString& file, const MainSettings& s) {
    IniBatch ini(file);
    WriteMain(ini, s);
    // A failed write is not reported from here; SaveAllSettings is the variant that returns the
    // reason.
    ini.commit();
}

QString SaveAllSettings(const QString& file, const MainSettings& s, const KeyboardState& keyboard) {
    IniBatch ini(file);
    WriteMain(ini, s);
    ini.write(Main, ChannelKey, QString::number(keyboard.ChannelIndex));
    // The keys are named 1 to 16 while the array counts from 0: key "1" holds ChannelMusicals[0]
    // and key "16" holds ChannelMusicals[15].
    for (int n = 1; n <= 16; ++n)
        ini.write(Musicals, QString::number(n), QString::number(keyboard.ChannelMusicals[n - 1]));
    if (ini.commit()) return {};
    // Both texts go into one arg call, which fills the markers in a single pass. With two chained
    // calls, a file name containing "%2" would have the reason put into it.
    return QStringLiteral("The settings were not saved: %1 cannot be written (%2).")
        .arg(file, ini.error());
}

QPoint WindowPoint(QPointF position) {
    // The limit is 1073741824, about half the largest int, so adding a width of up to 1073741823
    // to a position does not overflow.
    static constexpr double Limit = 1 << 30; // leaves room for any window's width and height
    const auto pixel = [](double v) {
        // The order matters: NaN would pass through the clamp, and casting a double outside the
        // range of int is undefined. So non-finite values become 0 first, and the rest are clamped
        // before the cast. In the default rounding mode 2.5 gives 2, 3.5 gives 4, and 1e12 gives
        // 1073741824.
        return std::isfinite(v) ? int(std::clamp(std::nearbyint(v), -Limit, Limit)) : 0;
    };
    return QPoint(pixel(position.x()), pixel(position.y()));
}

} // namespace modGeneral
