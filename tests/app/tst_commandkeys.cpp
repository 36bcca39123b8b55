// The main window's command keys and tip texts as rules.

#include "app/CommandKeys.h"
#include "app/Tips.h"

#include <QtTest>

using namespace CommandKeys;

// Checks the functions that turn a key press or release into a command, step the number chosen by
// a digit key, and word the tips. The tests are table-driven: Qt Test runs a slot once for each
// row of its _data partner, and QFETCH reads that row's columns by name. The functions take plain
// numbers and flags and return a value, so no window is made. The shift mask is an integer too: 1
// for Shift, 2 for Ctrl, 3 for both.
class TestCommandKeys : public QObject {
    Q_OBJECT
private slots:
    // A row holds the answers to repeated presses of one digit, starting from 1. The answers keep
    // that digit as their last one, rise by 10 and stay within 128: after 123 would come 133, so
    // the row goes back to 3.
    void digitChoice_data() {
        QTest::addColumn<int>("digit");
        QTest::addColumn<QList<int>>("sequence");
        QTest::newRow("shift+3 from 1")
            << 3 << QList<int>{3, 13, 23, 33, 43, 53, 63, 73, 83, 93, 103, 113, 123, 3};
        // Zero is not a valid number here, so the first answer is 10. After 120 would come 130,
        // past the limit, and the row returns to 10.
        QTest::newRow("shift+0 from 1")
            << 0 << QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 10};
        // The limit is inclusive: 128 is still reached, and only the press after it wraps to 8.
        QTest::newRow("shift+8 reaches 128")
            << 8 << QList<int>{8, 18, 28, 38, 48, 58, 68, 78, 88, 98, 108, 118, 128, 8};
    }
    void digitChoice() {
        QFETCH(int, digit);
        QFETCH(QList<int>, sequence);
        std::int16_t current = 1;
        QList<int> seen;
        // Each answer is fed back as the current number, so the row checks the wrap as well as the
        // single step.
        for (int i = 0; i < sequence.size(); ++i)
            seen << (current = DigitChoice(current, digit));
        QCOMPARE(seen, sequence);
    }

    void keyDownCommands_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("shift");
        QTest::addColumn<int>("command");
        QTest::newRow("Esc") << 27 << 0 << int(Command::Close);
        // A modifier cancels the command: the same key gives Close with mask 0 and None with mask
        // 1.
        QTest::newRow("Shift+Esc") << 27 << 1 << int(Command::None);
        QTest::newRow("Space") << 32 << 0 << int(Command::Mute);
        QTest::newRow("Ctrl+Space") << 32 << 2 << int(Command::None);
        QTest::newRow("keypad 0") << 96 << 0 << int(Command::PrevDevice);
        QTest::newRow("keypad 4") << 100 << 0 << int(Command::PrevMusical);
        QTest::newRow("keypad 6") << 102 << 0 << int(Command::NextMusical);
        QTest::newRow("keypad point") << 110 << 0 << int(Command::NextDevice);
        // These two keypad keys must stay without a command, because they are used for playing.
        QTest::newRow("keypad 7 plays") << 103 << 0 << int(Command::None);
        QTest::newRow("keypad slash plays") << 111 << 0 << int(Command::None);
        QTest::newRow("F1") << 112 << 0 << int(Command::Readme);
    }
    void keyDownCommands() {
        QFETCH(int, key);
        QFETCH(int, shift);
        QFETCH(int, command);
        QCOMPARE(int(CommandKeyDown(key, shift)), command);
    }

    void keyUpCommands_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("shift");
        QTest::addColumn<int>("command");
        // The mask has to be exactly 2. K with 3 (Ctrl and Shift) or with 0 gives None.
        QTest::newRow("Ctrl+K") << int('K') << 2 << int(Command::KeyStyle);
        QTest::newRow("Ctrl+P") << int('P') << 2 << int(Command::KeyPlay);
        QTest::newRow("Ctrl+Shift+K") << int('K') << 3 << int(Command::None);
        QTest::newRow("K") << int('K') << 0 << int(Command::None);
    }
    void keyUpCommands() {
        QFETCH(int, key);
        QFETCH(int, shift);
        QFETCH(int, command);
        QCOMPARE(int(CommandKeyUp(key, shift)), command);
    }

    void tips_data() {
        QTest::addColumn<int>("tip");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("text");
        // A tip's number is its position in this list, 0 to 48, so an entry put in the middle
        // renumbers the ones after it. These are the texts with the flags off.
        const QStringList fixed{"Device",         "Channel",
                                "Octave",         "Device",
                                "Channel",        "Octave",
                                "Device",         "Channel",
                                "Octave",         "Speaker",
                                "Volume",         "Key style",
                                "Tip bar",        "MELOTRIX 2.0",
                                "Tempo",          "Tempo",
                                "Time",           "Prev device",
                                "Next device",    "Prev channel",
                                "Next channel",   "Octave down",
                                "Octave up",      "Speaker left",
                                "Speaker center", "Speaker right",
                                "Close",          "On top",
                                "Icon",           "Key style change",
                                "Keyboard play",  "Tempo up",
                                "Tempo down",     "Tempo",
                                "Time",           "Play",
                                "Pause",          "Stop",
                                "Prev file",      "Rewind",
                                "Forward",        "Next file",
                                "Open",           "Auto play False",
                                "Repeat False",   "Random play False",
                                "Piano volume",   "Midi volume",
                                "Bender"};
        for (int tip = 0; tip < fixed.size(); ++tip)
            QTest::addRow("%d", tip) << tip << false << fixed[tip];
        // These five tips change their text when the flags are on; their other wording is in the
        // list above, such as "On top" for 27.
        QTest::newRow("27 on top") << 27 << true << "Off top";
        QTest::newRow("30 keys move") << 30 << true << "Keyboard stop";
        QTest::newRow("43 on") << 43 << true << "Auto play True";
        QTest::newRow("44 on") << 44 << true << "Repeat True";
        QTest::newRow("45 on") << 45 << true << "Random play True";
        // 49 is the first number past the list and -1 lies just before it; both must give an empty
        // text.
        QTest::newRow("49 none") << 49 << false << "";
        QTest::newRow("-1 none") << -1 << false << "";
    }
    void tips() {
        QFETCH(int, tip);
        QFETCH(bool, on);
        QFETCH(QString, text);
        // One value fills all five flags, so a row need not say which flag its tip reads.
        const TipState state{on, on, on, on, on};
        QCOMPARE(Tips::TipText(tip, state), text);
    }
};

// No application object is created, which is enough for functions that use neither an event loop
// nor widgets.
QTEST_APPLESS_MAIN(TestCommandKeys)
#include "tst_commandkeys.moc"
