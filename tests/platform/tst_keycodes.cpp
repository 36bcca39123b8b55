// Virtual-key codes from XKB keycodes (by position) and, second choice, from Qt keys.

#include "platform/input/KeyCodes.h"
#include "platform/input/MouseCodes.h"

#include <QKeyEvent>
#include <QTest>

using namespace platform::KeyCodes;

// QtTest pairs each test with the function of the same name plus _data and runs it once for each
// row; renaming one of the two alone leaves the test without its rows. Expected codes are plain
// numbers, so an error in the program's own constants can't hide in the test as well.
class TestKeyCodes : public QObject {
    Q_OBJECT

private slots:
    void fromScanCode_data();
    void fromScanCode();
    void fromQtKey_data();
    void fromQtKey();
    void fromKeyEvent_data();
    void fromKeyEvent();
    void shiftState_data();
    void shiftState();
};

// XKB keycodes as a pc105 keyboard reports them (xev), virtual-key codes as plain numbers.
void TestKeyCodes::fromScanCode_data() {
    QTest::addColumn<quint32>("scanCode");
    // The two columns differ only for the keypad's digits and its decimal key, which turn into
    // navigation keys without Num Lock: keypad 7 is 103 or 36 (Home). The other keys must ignore
    // the state.
    QTest::addColumn<int>("numLockOn");
    QTest::addColumn<int>("numLockOff");
    // XKB keycodes are the kernel's key codes plus 8: A is 30 there and 38 here. That is why the
    // last rows try 7, which lies below the offset, and expect 0, the answer for a key without a
    // code.
    const struct {
        const char* name;
        quint32 scanCode;
        int on;
        int off;
    } rows[] = {
        // The keys of the piano slots.
        {"A", 38, 65, 65},
        {"Z", 52, 90, 90},
        {"S", 39, 83, 83},
        {"X", 53, 88, 88},
        {"D", 40, 68, 68},
        {"C", 54, 67, 67},
        {"F", 41, 70, 70},
        {"V", 55, 86, 86},
        {"G", 42, 71, 71},
        {"B", 56, 66, 66},
        {"H", 43, 72, 72},
        {"N", 57, 78, 78},
        {"J", 44, 74, 74},
        {"M", 58, 77, 77},
        {"K", 45, 75, 75},
        {"comma", 59, 188, 188},
        {"L", 46, 76, 76},
        {"period", 60, 190, 190},
        {"semicolon", 47, 186, 186},
        {"slash", 61, 191, 191},
        {"apostrophe", 48, 222, 222},
        {"1", 10, 49, 49},
        {"Q", 24, 81, 81},
        {"2", 11, 50, 50},
        {"W", 25, 87, 87},
        {"3", 12, 51, 51},
        {"E", 26, 69, 69},
        {"4", 13, 52, 52},
        {"R", 27, 82, 82},
        {"5", 14, 53, 53},
        {"T", 28, 84, 84},
        {"6", 15, 54, 54},
        {"Y", 29, 89, 89},
        {"7", 16, 55, 55},
        {"U", 30, 85, 85},
        {"8", 17, 56, 56},
        {"I", 31, 73, 73},
        {"9", 18, 57, 57},
        {"O", 32, 79, 79},
        {"0", 19, 48, 48},
        {"P", 33, 80, 80},
        {"minus", 20, 189, 189},
        {"bracket left", 34, 219, 219},
        {"equal", 21, 187, 187},
        {"bracket right", 35, 221, 221},
        {"Backspace", 22, 8, 8},
        {"backslash", 51, 220, 220},
        {"Insert", 118, 45, 45},
        {"Delete", 119, 46, 46},
        {"End", 115, 35, 35},
        {"Home", 110, 36, 36},
        {"Page Down", 117, 34, 34},
        {"Page Up", 112, 33, 33},
        {"keypad 7", 79, 103, 36},
        {"keypad /", 106, 111, 111},
        {"keypad 8", 80, 104, 38},
        {"keypad 9", 81, 105, 33},
        // The rest of the keypad.
        {"keypad 0", 90, 96, 45},
        {"keypad 1", 87, 97, 35},
        {"keypad 2", 88, 98, 40},
        {"keypad 3", 89, 99, 34},
        {"keypad 4", 83, 100, 37},
        {"keypad 5", 84, 101, 12},
        {"keypad 6", 85, 102, 39},
        {"keypad decimal", 91, 110, 46},
        {"keypad *", 63, 106, 106},
        {"keypad -", 82, 109, 109},
        {"keypad +", 86, 107, 107},
        {"keypad Enter", 104, 13, 13},
        {"Num Lock", 77, 144, 144},
        // Command and modifier keys.
        {"Escape", 9, 27, 27},
        {"Tab", 23, 9, 9},
        {"Enter", 36, 13, 13},
        {"Space", 65, 32, 32},
        {"F1", 67, 112, 112},
        {"F10", 76, 121, 121},
        {"F11", 95, 122, 122},
        {"F12", 96, 123, 123},
        {"left Shift", 50, 16, 16},
        {"right Shift", 62, 16, 16},
        {"left Ctrl", 37, 17, 17},
        {"right Ctrl", 105, 17, 17},
        {"left Alt", 64, 18, 18},
        {"right Alt", 108, 18, 18},
        {"Up", 111, 38, 38},
        {"Left", 113, 37, 37},
        {"Right", 114, 39, 39},
        {"Down", 116, 40, 40},
        {"backquote", 49, 192, 192},
        {"ISO extra key", 94, 226, 226},
        // Without a code.
        {"0", 0, 0, 0},
        {"below the offset", 7, 0, 0},
        {"unused", 255, 0, 0},
    };
    // The scan code in the row's name shows in a failure which key was meant without a look at the
    // table.
    for (const auto& row : rows)
        QTest::addRow("%s (%u)", row.name, row.scanCode) << row.scanCode << row.on << row.off;
}

void TestKeyCodes::fromScanCode() {
    QFETCH(quint32, scanCode);
    QFETCH(int, numLockOn);
    QFETCH(int, numLockOff);
    // Both Num Lock states are asked for each key, so a key that wrongly depends on it fails in
    // one of the two.
    QCOMPARE(FromScanCode(scanCode, true), numLockOn);
    QCOMPARE(FromScanCode(scanCode, false), numLockOff);
}

void TestKeyCodes::fromQtKey_data() {
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("code");
    // QtTest checks a value's type against its column at run time, and Qt::NoModifier alone is a
    // single enum value, not the flags type. These two constants carry the right type; the int()
    // casts on the keys serve the same end.
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    QTest::newRow("A") << int(Qt::Key_A) << none << 65;
    QTest::newRow("Z with Shift") << int(Qt::Key_Z) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                  << 90;
    QTest::newRow("7") << int(Qt::Key_7) << none << 55;
    // Qt names the character, not the key: Shift+2 on a US keyboard arrives as Key_At. The code
    // has to be that of the key, 50, and so it is for "<" on the comma key and "|" on the
    // backslash key.
    QTest::newRow("shifted 2") << int(Qt::Key_At) << none << 50;
    QTest::newRow("comma") << int(Qt::Key_Comma) << none << 188;
    QTest::newRow("shifted comma") << int(Qt::Key_Less) << none << 188;
    QTest::newRow("semicolon") << int(Qt::Key_Semicolon) << none << 186;
    QTest::newRow("slash") << int(Qt::Key_Slash) << none << 191;
    QTest::newRow("apostrophe") << int(Qt::Key_Apostrophe) << none << 222;
    QTest::newRow("minus") << int(Qt::Key_Minus) << none << 189;
    QTest::newRow("equal") << int(Qt::Key_Equal) << none << 187;
    QTest::newRow("bracket left") << int(Qt::Key_BracketLeft) << none << 219;
    QTest::newRow("bracket right") << int(Qt::Key_BracketRight) << none << 221;
    QTest::newRow("backslash") << int(Qt::Key_Backslash) << none << 220;
    QTest::newRow("shifted backslash") << int(Qt::Key_Bar) << none << 220;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << 8;
    QTest::newRow("Insert") << int(Qt::Key_Insert) << none << 45;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << none << 33;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << none << 34;
    QTest::newRow("F1") << int(Qt::Key_F1) << none << 112;
    QTest::newRow("F12") << int(Qt::Key_F12) << none << 123;
    QTest::newRow("Space") << int(Qt::Key_Space) << none << 32;
    // Only the keypad modifier tells this 7 from the one in the digit row: 103 with it, 55
    // without. The slash differs likewise, 111 against 191, and the minus, 109 against 189.
    QTest::newRow("keypad 7") << int(Qt::Key_7) << keypad << 103;
    QTest::newRow("keypad 9") << int(Qt::Key_9) << keypad << 105;
    QTest::newRow("keypad /") << int(Qt::Key_Slash) << keypad << 111;
    QTest::newRow("keypad *") << int(Qt::Key_Asterisk) << keypad << 106;
    QTest::newRow("keypad -") << int(Qt::Key_Minus) << keypad << 109;
    QTest::newRow("keypad +") << int(Qt::Key_Plus) << keypad << 107;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << 13;
    // Without Num Lock Qt already reports Key_Home, so the keypad modifier must not turn it into a
    // digit's code.
    QTest::newRow("keypad 7 without Num Lock") << int(Qt::Key_Home) << keypad << 36;
    QTest::newRow("keypad 9 without Num Lock") << int(Qt::Key_PageUp) << keypad << 33;
    // A character that no US key gives has no code by this way and yields 0, not a guess.
    QTest::newRow("no US key") << int(Qt::Key_Eacute) << none << 0;
}

void TestKeyCodes::fromQtKey() {
    QFETCH(int, qtKey);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, code);
    QCOMPARE(FromQtKey(qtKey, modifiers), code);
}

// Shows which of the two ways wins: position if xkb says that the scan codes are XKB keycodes and
// there is one, else the Qt key.
void TestKeyCodes::fromKeyEvent_data() {
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<bool>("xkb");
    QTest::addColumn<int>("code");
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    // On AZERTY the key printed A sits where a US keyboard has Q; it plays Q's slot.
    QTest::newRow("AZERTY A by position") << int(Qt::Key_A) << none << 24u << true << 81;
    // The same event as in the row before, but its scan code can't be trusted as XKB: the answer
    // changes from 81, the position of Q, to 65, the letter A.
    QTest::newRow("AZERTY A without scan codes") << int(Qt::Key_A) << none << 24u << false << 65;
    // Keycode 29 is the place of Y on a US keyboard, hence 89 although the key prints Z.
    QTest::newRow("QWERTZ Z by position") << int(Qt::Key_Z) << none << 29u << true << 89;
    QTest::newRow("AZERTY ampersand is digit 1")
        << int(Qt::Key_Ampersand) << none << 10u << true << 49;
    // The event's modifiers don't hold Num Lock, so its state has to be read from the Qt key:
    // keycode 79 with Key_7 means on (103), with Key_Home off (36).
    QTest::newRow("keypad 7 with Num Lock") << int(Qt::Key_7) << keypad << 79u << true << 103;
    QTest::newRow("keypad 7 without Num Lock") << int(Qt::Key_Home) << keypad << 79u << true << 36;
    QTest::newRow("keypad 9 without Num Lock")
        << int(Qt::Key_PageUp) << keypad << 81u << true << 33;
    // Some layouts have a comma on this key. It has to count as Num Lock on too, or the key would
    // come out as 46, Delete.
    QTest::newRow("keypad decimal with Num Lock, comma locale")
        << int(Qt::Key_Comma) << keypad << 91u << true << 110;
    QTest::newRow("no scan code: Qt key") << int(Qt::Key_Z) << none << 0u << true << 90;
}

void TestKeyCodes::fromKeyEvent() {
    QFETCH(int, qtKey);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(quint32, scanCode);
    QFETCH(bool, xkb);
    QFETCH(int, code);
    // The last three numbers are the native scan code, virtual key and modifiers; only the first
    // of them is filled.
    const QKeyEvent event(QEvent::KeyPress, qtKey, modifiers, scanCode, 0, 0);
    QCOMPARE(FromKeyEvent(event, xkb), code);
}

// The state is a sum of bits: 1 for Shift, 2 for Ctrl, 4 for Alt. Ctrl+Alt+Z is therefore 2 + 4 =
// 6.
void TestKeyCodes::shiftState_data() {
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("down");
    QTest::addColumn<int>("state");
    using M = Qt::KeyboardModifiers;
    QTest::newRow("Z") << M(Qt::NoModifier) << 90 << true << 0;
    QTest::newRow("Shift+Z") << M(Qt::ShiftModifier) << 90 << true << 1;
    QTest::newRow("Ctrl+Z") << M(Qt::ControlModifier) << 90 << true << 2;
    QTest::newRow("Alt+Z up") << M(Qt::AltModifier) << 90 << false << 4;
    QTest::newRow("Ctrl+Alt+Z") << M(Qt::ControlModifier | Qt::AltModifier) << 90 << true << 6;
    QTest::newRow("keypad and Meta do not count")
        << M(Qt::KeypadModifier | Qt::MetaModifier) << 103 << true << 0;
    // The modifiers of a modifier key's own event can show the state before it: Shift is missing
    // from them as it goes down and still there as it goes up. So the key's own bit must follow
    // "down", here 1 and in the next row 0.
    QTest::newRow("Shift going down") << M(Qt::NoModifier) << 16 << true << 1;
    QTest::newRow("Shift going up") << M(Qt::ShiftModifier) << 16 << false << 0;
    // Only the released key's bit goes: 1 + 2 with Ctrl taken away leaves 1.
    QTest::newRow("Ctrl going up, Shift held")
        << M(Qt::ShiftModifier | Qt::ControlModifier) << 17 << false << 1;
    // The held Ctrl gives 2 and the Alt going down adds its 4.
    QTest::newRow("Alt going down, Ctrl held") << M(Qt::ControlModifier) << 18 << true << 6;
    // AltGr arrives as the group switch, on the key itself and on the keys pressed with it.
    QTest::newRow("AltGr+Q") << M(Qt::GroupSwitchModifier) << 81 << true << 6;
    QTest::newRow("AltGr+Q up") << M(Qt::GroupSwitchModifier) << 81 << false << 6;
    // AltGr counts as Ctrl and Alt together, 6, and the real Shift adds 1.
    QTest::newRow("Shift+AltGr+Q")
        << M(Qt::GroupSwitchModifier | Qt::ShiftModifier) << 81 << true << 7;
    QTest::newRow("AltGr going down") << M(Qt::GroupSwitchModifier) << 18 << true << 6;
    // Here the group switch is already gone from the modifiers, so both of AltGr's bits have to be
    // off.
    QTest::newRow("AltGr going up") << M(Qt::NoModifier) << 18 << false << 0;
}

void TestKeyCodes::shiftState() {
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, code);
    QFETCH(bool, down);
    QFETCH(int, state);
    // The mouse's ShiftCode gets only the modifiers, neither key nor direction. It can match the
    // expected state just where the event's own key adds or removes no bit, so the modifier keys
    // 16 to 18 are left out of the comparison below, and releases with them.
    QCOMPARE(ShiftState(modifiers, code, down), state);
    // A click counts the held modifiers as a key does (AltGr too).
    if (code != 16 && code != 17 && code != 18 && down)
        QCOMPARE(int(platform::ShiftCode(modifiers)), state);
}

// Unlike a guiless main this starts a GUI application, so on a machine without a display it needs
// a platform plugin such as offscreen.
QTEST_MAIN(TestKeyCodes)
#include "tst_keycodes.moc"
