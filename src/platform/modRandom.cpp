/*
 * Moves an index up or down by the last digit of the clock's second and wraps the result by the
 * maximum.
 */
#include "modRandom.h"

#include "Clock.h"

namespace modRandom {

int RandomIndexFor(int maximum, int current, int digit) {
    if (maximum <= 0) return 0; // one entry: the wrap below would never end
    int r = digit % 2 == 0 ? current + digit : current - digit;
    // With maximum 5 and current 3, digit 8 gives 11, then 6, then 1; digit 7 gives -4, then 1.
    if (r > current) {
        while (r > maximum)
            r -= maximum;
    } else {
        while (r < 0)
            r += maximum;
    }
    return r;
}

int RandomIndex(int maximum, int current) {
    return RandomIndexFor(maximum, current, platform::Clock::second() % 10);
}

} // namespace modRandom
