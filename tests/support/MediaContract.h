#pragma once
// The one contract every media device keeps, run against the double and each real backend.

#include "platform/media/MediaDevice.h"

#include <QString>
#include <functional>
#include <memory>

namespace contract {

struct MediaCase {
    std::function<std::unique_ptr<platform::MediaDevice>()> make;
    QString file;                        // a good file of the device's type, about two seconds long
    double length = 0;                   // its length in the device's units
    double unitsPerSecond;               // how fast the position moves while playing
    std::function<void(int ms)> letPlay; // lets about ms milliseconds of playing pass
};

// Open, play, pause, stop, seek, mode, position, length, the end exactly at the length,
// close. Reports through QTest; the caller returns when QTest::currentTestFailed().
void RunMediaContract(const MediaCase& c);

} // namespace contract
