#pragma once
// Clock: the wall-clock seconds the program draws its small random choices from. The real
// clock by default; tests set a fixed second.

#include <functional>

namespace platform {

class Clock {
public:
    // The current second of the minute, 0..59.
    static int Second();
    // Tests replace the source; an empty function puts the system clock back.
    static void SetSecondSource(std::function<int()> source);
};

} // namespace platform
