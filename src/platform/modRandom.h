#pragma once
// modRandom: the program's clock-digit choice of an index, shared by the jukebox, the window
// animation and the demo.

namespace modRandom {

// An index from 0..maximum, moved from current by the last digit d of the clock's second:
// current + d for an even d, current - d for an odd one, wrapped by the maximum index.
// A maximum of 0 (one entry) gives 0.
int RandomIndex(int maximum, int current);
// The same rule with a given digit, for callers and tests that have one.
int RandomIndexFor(int maximum, int current, int digit);

} // namespace modRandom
