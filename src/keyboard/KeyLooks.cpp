/*
 * Computes where a key lies and which colours and lines draw it, from the arguments alone.
 * Horizontal places come from counting white keys, 16 pixels apart, with black keys set relative
 * to the white key before them.
 */
#include "keyboard/KeyLooks.h"

namespace KeyLooks {

bool IsBlackKey(int key) {
    // The remainder of a negative number is negative in C++, so 12 is added: key -2 gives 10, a
    // black key.
    const int n = ((key % 12) + 12) % 12;
    return n == 1 || n == 3 || n == 6 || n == 8 || n == 10;
}

int WhiteIndex(int key) {
    int w = 0;
    for (int k = 0; k < key; ++k)
        if (!IsBlackKey(k)) ++w;
    return w;
}

QRect KeyRect(int keySet, int key) {
    const bool picture = keySet == PictureKeys;
    if (IsBlackKey(key)) {
        // The key before a black key is white, so its index is its white number: key 3 follows
        // white key 1 and starts at 16 + 11 = 27.
        int left = 16 * WhiteIndex(key - 1) + 11;
        if (picture && key == 20) left += 1; // at 2820 twips instead of 2805
        return QRect(left, 1, picture ? 9 : 10, 41);
    }
    int width = picture ? 16 : 17;
    if (picture && key == 12) width = 17; // 255 twips instead of 240
    return QRect(16 * WhiteIndex(key), 0, width, 73);
}

// End points are exclusive, so the line from 0 to 16 covers pixels 0 to 15.
PictureLook PictureKeyLook(bool black, bool down) {
    if (!black) {
        const QColor light = down ? QColor(102, 102, 150) : QColor(199, 199, 199);
        const QColor dark = down ? QColor(167, 167, 199) : QColor(102, 102, 150);
        return {down ? QColor(217, 217, 224) : QColor(255, 255, 255),
                {{{{0, 0}, {16, 0}, light},
                  {{0, 0}, {0, 72}, light},
                  {{15, 1}, {15, 72}, dark},
                  {{1, 72}, {15, 72}, dark}}},
                down ? 2 : 0};
    }
    const QColor grey(183, 183, 183), teal(16, 112, 144);
    return {down ? QColor(137, 137, 160) : QColor(83, 83, 115),
            {{{{0, 0}, {9, 0}, grey},
              {{0, 0}, {0, 40}, down ? teal : grey},
              {{8, 1}, {8, 40}, down ? grey : teal},
              {{1, 40}, {8, 40}, down ? grey : teal}}},
            down ? 4 : 1};
}

} // namespace KeyLooks
