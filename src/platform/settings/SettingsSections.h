#pragma once
// The sections of the settings file that more than one part of the program writes: the main
// window's and the keyboard's channel settings share "Melotrix", and both write the channels'
// instruments.

#include <QString>

namespace platform::SettingsSections {

inline const QString Main = QStringLiteral("Melotrix");
inline const QString Musicals = QStringLiteral("Channel_Musical");
// The key of the keyboard's channel in Main.
inline const QString ChannelKey = QStringLiteral("Channel");

} // namespace platform::SettingsSections
