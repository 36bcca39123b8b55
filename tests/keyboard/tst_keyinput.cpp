// Playing the keyboard from the computer keyboard: notes, key pressure, repeats, modifiers, the
// refusals at "2 UP" and held keys when the keyboard goes to another widget.

#include "KeyboardRig.h"
#include "Keys.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

using doubles::MessageTexts;
using doubles::NoteOff;
using doubles::NoteOn;
using doubles::Pressure;
using keys::Press;
using keys::Release;
using Access = KlavoraTestAccess;

class TestKeyInput : public QObject {
    Q_OBJECT

    // A switched-on keyboard with nothing recorded yet.
    struct Fixture : KeyboardRig {
        Fixture() { SwitchOn(); }
    };

private slots:
    void noteKeys_data() {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("key");
        QTest::newRow("Z") << int(Qt::Key_Z) << false << 0 << 0;
        QTest::newRow("S") << int(Qt::Key_S) << false << 0 << 1;
        QTest::newRow("X") << int(Qt::Key_X) << false << 0 << 2;
        QTest::newRow(",") << int(Qt::Key_Comma) << false << 0 << 12;
        QTest::newRow("Q") << int(Qt::Key_Q) << false << 0 << 17;
        QTest::newRow("]") << int(Qt::Key_BracketRight) << false << 0 << 36;
        QTest::newRow("Backspace, layout 0") << int(Qt::Key_Backspace) << false << 0 << 37;
        QTest::newRow("backslash, layout 0") << int(Qt::Key_Backslash) << false << 0 << 38;
        QTest::newRow("Backspace, layout 1") << int(Qt::Key_Backspace) << false << 1 << 38;
        QTest::newRow("backslash, layout 1") << int(Qt::Key_Backslash) << false << 1 << 37;
        QTest::newRow("Insert") << int(Qt::Key_Insert) << false << 0 << 39;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << false << 0 << 44;
        QTest::newRow("keypad 7") << int(Qt::Key_7) << true << 0 << 45;
        QTest::newRow("keypad /") << int(Qt::Key_Slash) << true << 0 << 46;
        QTest::newRow("keypad 9") << int(Qt::Key_9) << true << 0 << 48;
    }
    // At "BASE" a key sounds BaseNote + key - 12 and is followed by key pressure for the top
    // key's note, 96, whatever key it is; the key shows pressed until it goes up.
    void noteKeys() {
        QFETCH(int, qtKey);
        QFETCH(bool, keypad);
        QFETCH(int, layout);
        QFETCH(int, key);
        Fixture f;
        Access::Menu(f.k).mnuKeyboard[layout]->trigger();
        const Qt::KeyboardModifiers mods = keypad ? Qt::KeypadModifier : Qt::NoModifier;
        Press(&f.k, Qt::Key(qtKey), mods);
        QCOMPARE(f.sent(), (QStringList{NoteOn(48 + key), Pressure(96)}));
        QVERIFY(f.down(key));
        QCOMPARE(f.key(key)->value(), 1);
        Release(&f.k, Qt::Key(qtKey), mods);
        QCOMPARE(f.sent(), QStringList{NoteOff(48 + key)});
        QVERIFY(!f.down(key));
        QCOMPARE(f.key(key)->value(), 0);
    }

    // What the computer keyboard sends for "z", "s", "x" typed one after the other.
    void typingZSX() {
        Fixture f;
        QTest::keyClicks(&f.k, "zsx");
        QCOMPARE(f.sent(),
                 (QStringList{NoteOn(48), Pressure(96), NoteOff(48), NoteOn(49), Pressure(96),
                              NoteOff(49), NoteOn(50), Pressure(96), NoteOff(50)}));
    }

    void keysWithoutNote_data() {
        QTest::addColumn<int>("ups");
        QTest::addColumn<QString>("pressure");
        QTest::newRow("BASE: key 48's note") << 0 << Pressure(96);
        QTest::newRow("2 UP: BaseNote - 13") << 2 << Pressure(84 - 13);
    }
    void keysWithoutNote() {
        QFETCH(int, ups);
        QFETCH(QString, pressure);
        Fixture f;
        for (int i = 0; i < ups; ++i)
            f.k.instrument().UpOctave();
        f.sent();
        QTest::keyClick(&f.k, Qt::Key_A);
        QCOMPARE(f.sent(), QStringList{pressure});
    }

    // X11 repeats a held key as release + press pairs marked as repeats.
    void heldKeySoundsOnce() {
        Fixture f;
        Press(&f.k, Qt::Key_Z);
        for (int i = 0; i < 3; ++i) {
            Release(&f.k, Qt::Key_Z, {}, true);
            Press(&f.k, Qt::Key_Z, {}, true);
        }
        QCOMPARE(f.sent(),
                 (QStringList{NoteOn(48), Pressure(96), Pressure(96), Pressure(96), Pressure(96)}));
        QCOMPARE(f.key(0)->value(), 1);
        Release(&f.k, Qt::Key_Z);
        QCOMPARE(f.sent(), QStringList{NoteOff(48)});
    }

    void modifiersPlayNothing_data() {
        QTest::addColumn<int>("modifier");
        QTest::newRow("Shift") << int(Qt::ShiftModifier);
        QTest::newRow("Ctrl") << int(Qt::ControlModifier);
        QTest::newRow("Alt") << int(Qt::AltModifier);
    }
    void modifiersPlayNothing() {
        QFETCH(int, modifier);
        const auto mods = Qt::KeyboardModifiers(modifier);
        Fixture f;
        QTest::keyClick(&f.k, Qt::Key_Z, mods); // presses and releases the modifier key too
        QCOMPARE(f.sent(), QStringList{});
        QVERIFY(!f.down(0));
        // A key let go while a modifier is held sends no note off: the note sounds on.
        Press(&f.k, Qt::Key_Z);
        Release(&f.k, Qt::Key_Z, mods);
        QCOMPARE(f.sent(), (QStringList{NoteOn(48), Pressure(96)}));
    }

    void refusedAtTopOctave_data() {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<bool>("keypad");
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << false;
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << false;
        QTest::newRow("keypad 7") << int(Qt::Key_7) << true;
        QTest::newRow("keypad 8") << int(Qt::Key_8) << true;
        QTest::newRow("keypad 9") << int(Qt::Key_9) << true;
        QTest::newRow("keypad /") << int(Qt::Key_Slash) << true;
    }
    void refusedAtTopOctave() {
        QFETCH(int, qtKey);
        QFETCH(bool, keypad);
        Fixture f;
        f.k.instrument().UpOctave();
        f.k.instrument().UpOctave();
        f.sent();
        const int beepsBefore = f.t.alerts->beeps;
        Press(&f.k, Qt::Key(qtKey), keypad ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(f.t.alerts->beeps, beepsBefore + 1);
        QCOMPARE(f.sent(), QStringList{});
        // T still plays there, with the key pressure of its own note.
        Press(&f.k, Qt::Key_T);
        QCOMPARE(f.sent(), (QStringList{NoteOn(96), Pressure(96)}));
        QCOMPARE(f.t.alerts->beeps, beepsBefore + 1);
    }

    void keyPlayingOffLeavesKeysStill_data() {
        QTest::addColumn<int>("style");
        QTest::newRow("check-box keys") << 0;
        QTest::newRow("picture keys") << 1;
    }
    void keyPlayingOffLeavesKeysStill() {
        QFETCH(int, style);
        Fixture f;
        f.k.setKeyStyle(style);
        f.k.setKeyPlaying(false);
        f.sent();
        PianoKey* key = f.key(0);
        const QImage look = key->grab().toImage();
        const QPoint place = key->pos();
        Press(&f.k, Qt::Key_Z);
        Press(&f.k, Qt::Key_Z, {}, true);
        QCOMPARE(f.sent(), (QStringList{NoteOn(48), Pressure(96), Pressure(96)}));
        QVERIFY(f.down(0));
        QCOMPARE(key->pos(), place);
        QCOMPARE(key->grab().toImage(), look);
    }

    void losingTheKeyboardReleasesHeldKeys_data() {
        QTest::addColumn<bool>("otherWindow");
        QTest::newRow("to another widget") << false;
        QTest::newRow("to another window") << true;
    }
    // Keys held while something else takes the keyboard never see their key-up here: they are
    // released when the keyboard goes, and a key already let go is not released twice.
    void losingTheKeyboardReleasesHeldKeys() {
        QFETCH(bool, otherWindow);
        doubles::TestServices t;
        QWidget window, elsewhere;
        auto* k = new Klavora(t.services, &window);
        auto* other = new QLineEdit(otherWindow ? &elsewhere : &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(k);
        if (!otherWindow) layout->addWidget(other);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        k->instrument().OnPiano();
        k->setFocus();
        QVERIFY(k->hasFocus());
        t.midi->sent.clear();
        QTest::keyPress(k, Qt::Key_Z);
        QTest::keyPress(k, Qt::Key_X);
        QTest::keyPress(k, Qt::Key_C);
        QTest::keyRelease(k, Qt::Key_X);
        t.midi->sent.clear();
        if (otherWindow) {
            elsewhere.show();
            elsewhere.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        } else {
            other->setFocus();
        }
        QVERIFY(!k->hasFocus());
        QCOMPARE(MessageTexts(t.midi->sent), (QStringList{NoteOff(48), NoteOff(52)}));
        QCOMPARE(Access::CurrentKey(*k, 0)->value(), 0);
        QVERIFY(!Access::IsDown(*k, 4));
        // Back on the keyboard, the same keys play again.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        k->setFocus();
        t.midi->sent.clear();
        QTest::keyPress(k, Qt::Key_Z);
        QCOMPARE(MessageTexts(t.midi->sent), (QStringList{NoteOn(48), Pressure(96)}));
    }
};

QTEST_MAIN(TestKeyInput)
#include "tst_keyinput.moc"
