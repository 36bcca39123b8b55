#pragma once
// Clock: the wall-clock seconds the program draws its small random choices from, and the
// minute that names an open media file. The real clock by default; tests set fixed values.

#include <functional>

namespace platform {

class Clock {
public:
    // The current second of the minute, 0..59.
    static int second();
    // Tests replace the source; an empty function puts the system clock back.
    static void setSecondSource(std::function<int()> source);
    // The current minute of the hour, 0..59, with a test source of its own.
    static int minute();
    static void setMinuteSource(std::function<int()> source);
};

} // namespace platform
