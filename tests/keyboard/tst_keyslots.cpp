// Computer-keyboard slots: default table, layouts, key-down and key-up decisions, note numbers.

#include "keyboard/KeySlots.h"

#include <QTest>

// Checks the plain KeySlots functions, with no keyboard widget involved. A key code and a layout
// lead to a slot, the slot indexes a table of on-screen keys, and the key with the octave's base
// note gives the note; KeyDown() and KeyUp() are tested as decisions on top of that path. Expected
// values come from a table typed in by hand, kept apart from DefaultKeyTable() so that a slip in
// either one shows as a mismatch. The tests share no changing state and can run in any order.
Q_DECLARE_METATYPE(KeySlots::KeyDownAction)

namespace {

// A row's index in SlotRows is its slot number, so the order of the rows is part of what is
// tested. Rows with key -1 have noteAtBase -1 as well; the others have noteAtBase = key + 48. The
// 57 rows hold 8 without a key and 49 that cover keys 0..48 once each.
struct SlotRow {
    const char* name;
    int keyCode; // in layout 0
    int key;
    int noteAtBase; // -1 for none
};

// The slot table written out by hand, virtual-key codes as plain numbers.
constexpr SlotRow SlotRows[KeySlots::SlotCount] = {
    {"KeyA", 65, -1, -1},    {"KeyZ", 90, 0, 48},     {"KeyS", 83, 1, 49},
    {"KeyX", 88, 2, 50},     {"KeyD", 68, 3, 51},     {"KeyC", 67, 4, 52},
    {"KeyF", 70, -1, -1},    {"KeyV", 86, 5, 53},     {"KeyG", 71, 6, 54},
    {"KeyB", 66, 7, 55},     {"KeyH", 72, 8, 56},     {"KeyN", 78, 9, 57},
    {"KeyJ", 74, 10, 58},    {"KeyM", 77, 11, 59},    {"KeyK", 75, -1, -1},
    {"Key,", 188, 12, 60},   {"KeyL", 76, 13, 61},    {"Key.", 190, 14, 62},
    {"Key;", 186, 15, 63},   {"Key/", 191, 16, 64},   {"Key'", 222, -1, -1},
    {"Key1", 49, -1, -1},    {"KeyQ", 81, 17, 65},    {"Key2", 50, 18, 66},
    {"KeyW", 87, 19, 67},    {"Key3", 51, 20, 68},    {"KeyE", 69, 21, 69},
    {"Key4", 52, 22, 70},    {"KeyR", 82, 23, 71},    {"Key5", 53, -1, -1},
    {"KeyT", 84, 24, 72},    {"Key6", 54, 25, 73},    {"KeyY", 89, 26, 74},
    {"Key7", 55, 27, 75},    {"KeyU", 85, 28, 76},    {"Key8", 56, -1, -1},
    {"KeyI", 73, 29, 77},    {"Key9", 57, 30, 78},    {"KeyO", 79, 31, 79},
    {"Key0", 48, 32, 80},    {"KeyP", 80, 33, 81},    {"Key-", 189, 34, 82},
    {"Key[", 219, 35, 83},   {"KeyEq", 187, -1, -1},  {"Key]", 221, 36, 84},
    {"KeyBSp", 8, 37, 85},   {"Key\\", 220, 38, 86},  {"KeyIns", 45, 39, 87},
    {"KeyDel", 46, 40, 88},  {"KeyEnd", 35, 41, 89},  {"KeyHom", 36, 42, 90},
    {"KeyPDn", 34, 43, 91},  {"KeyPUp", 33, 44, 92},  {"KeyNm7", 103, 45, 93},
    {"KeyNm/", 111, 46, 94}, {"KeyNm8", 104, 47, 95}, {"KeyNm9", 105, 48, 96},
};

constexpr int Backspace = 8;
constexpr int Backslash = 220;

// Layout 1 swaps the codes of two slots and leaves the keys in place. Slot 45 keeps key 37 but
// answers to 220, and slot 46 keeps key 38 but answers to 8.
int CodeInLayout(const SlotRow& row, int layout) {
    if (layout == 1 && row.keyCode == Backspace) return Backslash;
    if (layout == 1 && row.keyCode == Backslash) return Backspace;
    return row.keyCode;
}

} // namespace

class TestKeySlots : public QObject {
    Q_OBJECT

private slots:
    void everySlot_data();
    void everySlot();
    void notesAtEveryOctave_data();
    void notesAtEveryOctave();
    void codesWithoutKey_data();
    void codesWithoutKey();
    void defaultSlotKeyOutsideTheTable();
    void keyCodeToKeyReadsTheTable();
    void noteOfKey_data();
    void noteOfKey();
    void keyDown_data();
    void keyDown();
    void keyUp_data();
    void keyUp();
    void disabledKeys_data();
    void disabledKeys();
};

void TestKeySlots::everySlot_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    // Two layouts times 57 slots give 114 rows.
    for (int layout : {0, 1})
        for (int slot = 0; slot < KeySlots::SlotCount; ++slot) {
            const SlotRow& row = SlotRows[slot];
            QTest::addRow("layout %d slot %d %s", layout, slot, row.name)
                << slot << layout << CodeInLayout(row, layout) << QString(row.name) << row.key;
        }
}

// The lookup is checked in both directions, code to slot and slot to code, and then end to end.
// Slot 45 in layout 1: code 220 finds slot 45, slot 45 gives back 220, and the table turns it into
// key 37.
void TestKeySlots::everySlot() {
    QFETCH(int, slot);
    QFETCH(int, layout);
    QFETCH(int, keyCode);
    QFETCH(QString, name);
    QFETCH(int, key);
    const KeySlots::KeyTable table = KeySlots::DefaultKeyTable();
    QCOMPARE(KeySlots::SlotName(slot), name);
    QCOMPARE(KeySlots::DefaultSlotKey(slot), key);
    QCOMPARE(int(table[slot]), key);
    QCOMPARE(KeySlots::SlotOfKeyCode(keyCode, layout), slot);
    QCOMPARE(KeySlots::KeyCodeOfSlot(slot, layout), keyCode);
    QCOMPARE(KeySlots::KeyCodeToKey(keyCode, layout, table), key);
}

void TestKeySlots::notesAtEveryOctave_data() {
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<int>("baseNote");
    QTest::addColumn<int>("note");
    const struct {
        const char* name;
        int baseNote;
    } octaves[] = {{"2 DOWN", 36}, {"1 DOWN", 48}, {"BASE", 60}, {"1 UP", 72}, {"2 UP", 84}};
    // Rows without a key are left out, as they have no note to shift. The table's notes hold for
    // base note 60, so the difference is added: Z at "2 DOWN" is 48 + (36 - 60) = 24. Five octaves
    // times 49 keys give 245 rows.
    for (const auto& octave : octaves)
        for (const SlotRow& row : SlotRows)
            if (row.key >= 0)
                QTest::addRow("%s %s", octave.name, row.name)
                    << row.keyCode << octave.baseNote << row.noteAtBase + (octave.baseNote - 60);
}

void TestKeySlots::notesAtEveryOctave() {
    QFETCH(int, keyCode);
    QFETCH(int, baseNote);
    QFETCH(int, note);
    const int key = KeySlots::KeyCodeToKey(keyCode, 0, KeySlots::DefaultKeyTable());
    QCOMPARE(KeySlots::NoteOfKey(key, baseNote), note);
}

// Unknown codes give slot -1. A layout other than 0 or 1 drops only the two swapped codes, and the
// last row shows that the rest still work there.
void TestKeySlots::codesWithoutKey_data() {
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("slot");
    QTest::newRow("space") << 32 << 0 << -1;
    QTest::newRow("enter") << 13 << 0 << -1;
    QTest::newRow("up arrow") << 38 << 0 << -1;
    QTest::newRow("keypad 5") << 101 << 0 << -1;
    QTest::newRow("keypad *") << 106 << 0 << -1;
    QTest::newRow("backquote") << 192 << 0 << -1;
    // Code 0 must find no slot, because KeyCodeOfSlot() returns 0 for a slot without a code.
    QTest::newRow("0") << 0 << 0 << -1;
    QTest::newRow("-1") << -1 << 0 << -1;
    QTest::newRow("backspace layout 2") << 8 << 2 << -1;
    QTest::newRow("backslash layout 2") << 220 << 2 << -1;
    QTest::newRow("backspace layout -1") << 8 << -1 << -1;
    QTest::newRow("Z still plays in layout 2") << 90 << 2 << 1;
}

void TestKeySlots::codesWithoutKey() {
    QFETCH(int, keyCode);
    QFETCH(int, layout);
    QFETCH(int, slot);
    QCOMPARE(KeySlots::SlotOfKeyCode(keyCode, layout), slot);
    // The slot is tested before it is used as an index, since -1 would read in front of SlotRows.
    QCOMPARE(KeySlots::KeyCodeToKey(keyCode, layout, KeySlots::DefaultKeyTable()),
             slot < 0 ? -1 : SlotRows[slot].key);
}

// Slots run 0..56, so 57 is the first one past the end. Outside that range DefaultSlotKey() gives
// 0, not the -1 of a slot without a key, and 0 is also Z's key, so the result alone does not tell
// the two apart. Slot 45 is Backspace's in layout 0 and has no code in layout 2.
void TestKeySlots::defaultSlotKeyOutsideTheTable() {
    QCOMPARE(KeySlots::DefaultSlotKey(-1), 0);
    QCOMPARE(KeySlots::DefaultSlotKey(57), 0);
    QCOMPARE(KeySlots::SlotName(57), QString());
    QCOMPARE(KeySlots::KeyCodeOfSlot(45, 2), 0);
}

void TestKeySlots::keyCodeToKeyReadsTheTable() {
    KeySlots::KeyTable table;
    // With 7 in each slot, Z can only give 7 if the table passed in is read rather than the
    // default one. After the reset the same call gives Z's own key, 0.
    table.fill(7);
    QCOMPARE(KeySlots::KeyCodeToKey(90, 0, table), 7);
    KeySlots::ResetKeyTable(table);
    QCOMPARE(table, KeySlots::DefaultKeyTable());
    QCOMPARE(KeySlots::KeyCodeToKey(90, 0, table), 0);
}

// The note is baseNote + key - 12, so the highest is 84 + 48 - 12 = 120, still within MIDI's
// 0..127. Key -1 goes through the same sum without a special case: 84 - 1 - 12 = 71 at "2 UP".
void TestKeySlots::noteOfKey_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("baseNote");
    QTest::addColumn<int>("note");
    QTest::newRow("middle C at BASE") << 12 << 60 << 60;
    QTest::newRow("lowest") << -1 << 36 << 23;
    QTest::newRow("no key at 2 UP") << -1 << 84 << 71;
    QTest::newRow("highest") << 48 << 84 << 120;
    QTest::newRow("key 11 at 2 DOWN") << 11 << 36 << 35;
}

void TestKeySlots::noteOfKey() {
    QFETCH(int, key);
    QFETCH(int, baseNote);
    QFETCH(int, note);
    QCOMPARE(KeySlots::NoteOfKey(key, baseNote), note);
}

void TestKeySlots::keyDown_data() {
    using A = KeySlots::KeyDownAction;
    QTest::addColumn<int>("keyCode");
    // The shift value is a set of bits, 1 for Shift, 2 for Ctrl and 4 for Alt.
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("octave");
    QTest::addColumn<int>("layout");
    // The metatype declared at the top of the file is what lets this enum be a test column.
    QTest::addColumn<A>("action");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("pressureKey");
    // Below "2 UP" the pressure key is 48 whatever was pressed. At "2 UP" it is the pressed key
    // itself, as in the row for T with 24 and 24.
    QTest::newRow("Z at BASE: pressure on the top key")
        << 90 << 0 << "BASE" << 0 << A::Press << 0 << 48;
    QTest::newRow("Shift+Z") << 90 << 1 << "BASE" << 0 << A::Nothing << -1 << -1;
    QTest::newRow("Ctrl+Z") << 90 << 2 << "BASE" << 0 << A::Nothing << -1 << -1;
    QTest::newRow("Alt+Z") << 90 << 4 << "BASE" << 0 << A::Nothing << -1 << -1;
    // Page Up alone would beep at "2 UP", so this row fixes the order: a held modifier is looked
    // at before the refusal.
    QTest::newRow("Shift+Page Up at 2 UP") << 33 << 1 << "2 UP" << 0 << A::Nothing << -1 << -1;
    // A key without a note still counts as a press, with key -1, because key pressure goes with
    // it. At "2 UP" the pressure key is -1 too.
    QTest::newRow("A at BASE") << 65 << 0 << "BASE" << 0 << A::Press << -1 << 48;
    QTest::newRow("A at 2 UP") << 65 << 0 << "2 UP" << 0 << A::Press << -1 << -1;
    QTest::newRow("T at 2 UP") << 84 << 0 << "2 UP" << 0 << A::Press << 24 << 24;
    QTest::newRow("Delete at 2 UP") << 46 << 0 << "2 UP" << 0 << A::Press << 40 << 40;
    QTest::newRow("Home at 2 UP") << 36 << 0 << "2 UP" << 0 << A::Press << 42 << 42;
    QTest::newRow("backslash layout 1 at 2 UP") << 220 << 0 << "2 UP" << 1 << A::Press << 37 << 37;
    QTest::newRow("backspace layout 1 at 1 UP") << 8 << 0 << "1 UP" << 1 << A::Press << 38 << 48;
    // Backspace has no slot in layout 2, and the outcome is the same as for a slot without a key.
    QTest::newRow("backspace layout 2") << 8 << 0 << "BASE" << 2 << A::Press << -1 << 48;
    // The six computer keys of on-screen keys 43..48.
    const struct {
        const char* name;
        int keyCode;
        int key;
    } topKeys[] = {{"Page Down", 34, 43}, {"Page Up", 33, 44},   {"keypad 7", 103, 45},
                   {"keypad /", 111, 46}, {"keypad 8", 104, 47}, {"keypad 9", 105, 48}};
    // Each of the six keys is tried on both sides of the limit. At "2 UP" they would sound 43 + 84
    // - 12 = 115 up to 120, and they beep with no key and no pressure key; one octave lower they
    // play as usual.
    for (const auto& top : topKeys) {
        QTest::addRow("%s refused at 2 UP", top.name)
            << top.keyCode << 0 << "2 UP" << 0 << A::Beep << -1 << -1;
        QTest::addRow("%s at 1 UP", top.name)
            << top.keyCode << 0 << "1 UP" << 0 << A::Press << top.key << 48;
    }
}

void TestKeySlots::keyDown() {
    QFETCH(int, keyCode);
    QFETCH(int, shift);
    QFETCH(QString, octave);
    QFETCH(int, layout);
    QFETCH(KeySlots::KeyDownAction, action);
    QFETCH(int, key);
    QFETCH(int, pressureKey);
    const KeySlots::KeyDownStep step =
        KeySlots::KeyDown(keyCode, shift, octave, layout, KeySlots::DefaultKeyTable());
    // The enum is compared as int so that a mismatch prints both numbers.
    QCOMPARE(int(step.action), int(action));
    QCOMPARE(step.key, key);
    QCOMPARE(step.pressureKey, pressureKey);
}

// KeyUp() takes no octave, so a key refused on the way down still gives its key on the way up, 44
// for Page Up. A held modifier gives -1, the same answer as for a key without a note.
void TestKeySlots::keyUp_data() {
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("key");
    QTest::newRow("Z") << 90 << 0 << 0 << 0;
    QTest::newRow("Shift+Z") << 90 << 1 << 0 << -1;
    // 6 is Ctrl and Alt together, 2 + 4.
    QTest::newRow("Ctrl+Alt+Z") << 90 << 6 << 0 << -1;
    QTest::newRow("Page Up, refused only going down") << 33 << 0 << 0 << 44;
    QTest::newRow("A") << 65 << 0 << 0 << -1;
    QTest::newRow("backspace layout 0") << 8 << 0 << 0 << 37;
    QTest::newRow("backspace layout 1") << 8 << 0 << 1 << 38;
}

void TestKeySlots::keyUp() {
    QFETCH(int, keyCode);
    QFETCH(int, shift);
    QFETCH(int, layout);
    QFETCH(int, key);
    QCOMPARE(KeySlots::KeyUp(keyCode, shift, layout, KeySlots::DefaultKeyTable()), key);
}

// The limit lies between keys 42 and 43 and applies at "2 UP" only, so the rows test both sides of
// it and two lower octaves.
void TestKeySlots::disabledKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("octave");
    QTest::addColumn<bool>("disabled");
    QTest::newRow("42 at 2 UP") << 42 << "2 UP" << false;
    QTest::newRow("43 at 2 UP") << 43 << "2 UP" << true;
    QTest::newRow("48 at 2 UP") << 48 << "2 UP" << true;
    QTest::newRow("43 at 1 UP") << 43 << "1 UP" << false;
    QTest::newRow("48 at BASE") << 48 << "BASE" << false;
}

void TestKeySlots::disabledKeys() {
    QFETCH(int, key);
    QFETCH(QString, octave);
    QFETCH(bool, disabled);
    QCOMPARE(KeySlots::IsKeyDisabled(key, octave), disabled);
}

// No application object is created, which is enough here because the functions under test need
// neither widgets nor an event loop.
QTEST_APPLESS_MAIN(TestKeySlots)
#include "tst_keyslots.moc"
