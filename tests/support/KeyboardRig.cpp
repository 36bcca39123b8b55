/*
 * Prepares the keyboard control for tests and hands over its recorded messages, emptying the list
 * with each reading.
 */
#include "KeyboardRig.h"

#include <QTest>
#include <utility>

void KeyboardRig::Show(int style) {
    k.resize(466, 74);
    k.setKeyStyle(style);
    k.show();
    QVERIFY(QTest::qWaitForWindowExposed(&k));
}

void KeyboardRig::SwitchOn() {
    k.instrument().OnPiano();
    t.midi->sent.clear();
}

QStringList KeyboardRig::sent() {
    return doubles::MessageTexts(std::exchange(t.midi->sent, {}));
}
