#include "modUPianoGeneral.h"

#include "platform/settings/SettingsSections.h"
#include "platform/settings/modUIniReadWrite.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include <optional>

using namespace modUIniReadWrite;

namespace modUPianoGeneral {

using platform::SettingsSections::ChannelKey;
using platform::SettingsSections::Main;
using platform::SettingsSections::Musicals;

void LoadChannelMusical(const QString& file, KeyboardState& s) {
    const std::optional<std::int16_t> channel = ReadIniNumber(file, Main, ChannelKey);
    if (!channel) return;
    s.SavedChannel = *channel > 15 || *channel < 0 ? std::int16_t(0) : *channel;

    for (int n = 1; n <= 16; ++n) {
        const std::optional<std::int16_t> read = ReadIniNumber(file, Musicals, QString::number(n));
        if (!read) continue; // a bad entry keeps its default, the good ones after it count
        std::int16_t musical = *read == 0 ? std::int16_t(1) : *read; // 0: missing or empty
        if (musical > 128 || musical <= 0) musical = 1;
        s.ChannelMusicals[n - 1] = musical;
    }
}

bool SaveChannelMusical(const QString& file, const KeyboardState& s) {
    IniBatch ini(file);
    ini.write(Main, ChannelKey, QString::number(s.ChannelIndex));
    for (int n = 1; n <= 16; ++n)
        ini.write(Musicals, QString::number(n), QString::number(s.ChannelMusicals[n - 1]));
    return ini.commit();
}

void PauseSeconds(float seconds) {
    const auto ms = static_cast<int>(std::ceil(std::max(seconds, 0.0f) * 1000.0f));
    // A loop of our own until the time is up; the application's quit ends it at once, as it
    // ends every running loop.
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace modUPianoGeneral
