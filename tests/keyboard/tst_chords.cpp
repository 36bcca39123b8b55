// Chord types and the keys a chord presses.

#include "keyboard/Chords.h"
#include "keyboard/KeySlots.h"

#include <QTest>

// Checks chords in three stages: the names and intervals of a chord type, the keys it presses from
// a root key, and the notes those keys sound. Each test slot takes its rows from the slot of the
// same name ending in _data. Columns are fetched by name and type, so a change to one must be made
// in both slots. The tests share no state and can run in any order.
class TestChords : public QObject {
    Q_OBJECT

private slots:
    void chordTypes_data();
    void chordTypes();
    void chordKeys_data();
    void chordKeys();
    void chordNotes_data();
    void chordNotes();
};

void TestChords::chordTypes_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QList<int>>("intervals");
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<QString>("koreanName");
    // Mode 0 has a menu caption but no intervals, so IsChord must be false for it.
    QTest::newRow("0") << 0 << "&None" << QList<int>{} << ""
                       << "";
    QTest::newRow("1") << 1 << "Major" << QList<int>{0, 4, 7} << ""
                       << "(장조)";
    QTest::newRow("2") << 2 << "6th" << QList<int>{0, 4, 7, 9} << "6"
                       << "(딸림 6화음)";
    QTest::newRow("3") << 3 << "Major 7th" << QList<int>{0, 4, 7, 11} << "maj7"
                       << "(장 7화음)";
    QTest::newRow("4") << 4 << "7th" << QList<int>{0, 4, 7, 10} << "7"
                       << "(딸림 7화음)";
    // Intervals count semitones from the root, so 14 lies an octave and a whole tone above it: 12
    // + 2.
    QTest::newRow("5") << 5 << "9th" << QList<int>{0, 4, 7, 10, 14} << "9"
                       << "(딸림 9화음)";
    QTest::newRow("6") << 6 << "Minor" << QList<int>{0, 3, 7} << "m"
                       << "(단조)";
    QTest::newRow("7") << 7 << "Minor 6th" << QList<int>{0, 3, 7, 9} << "m6"
                       << "(단 6화음)";
    QTest::newRow("8") << 8 << "Minor 7th" << QList<int>{0, 3, 7, 10} << "m7"
                       << "(단 7화음)";
    QTest::newRow("9") << 9 << "Minor Major 7th" << QList<int>{0, 3, 7, 11} << "mmaj7"
                       << "(단장 7화음)";
    QTest::newRow("10") << 10 << "Minor 9th" << QList<int>{0, 3, 7, 10, 14} << "m9"
                        << "(단 9화음)";
    QTest::newRow("11") << 11 << "Minor 7th-5" << QList<int>{0, 3, 6, 10} << "m7-5"
                        << "(단 감7화음)";
    QTest::newRow("12") << 12 << "Augmented" << QList<int>{0, 4, 8} << "aug"
                        << "(중화음)";
    QTest::newRow("13") << 13 << "Diminished" << QList<int>{0, 3, 6, 9} << "dim"
                        << "(감화음)";
    QTest::newRow("14 captioned Sus 4, plays 7sus4")
        << 14 << "Sus 4" << QList<int>{0, 5, 7, 10} << "7sus4"
        << "(딸림 7 중4화음)";
    // The modes just outside 0 to 14 on either side give empty texts and an empty list instead of
    // failing.
    QTest::newRow("15") << 15 << "" << QList<int>{} << ""
                        << "";
    QTest::newRow("-1") << -1 << "" << QList<int>{} << ""
                        << "";
}

void TestChords::chordTypes() {
    QFETCH(int, mode);
    QFETCH(QString, caption);
    QFETCH(QList<int>, intervals);
    QFETCH(QString, shortName);
    QFETCH(QString, koreanName);
    QCOMPARE(Chords::MenuCaption(mode), caption);
    QCOMPARE(Chords::Intervals(mode), intervals);
    QCOMPARE(Chords::ShortName(mode), shortName);
    QCOMPARE(Chords::KoreanName(mode), koreanName);
    // The expected answer comes from the interval list and not from a column of its own, so a row
    // cannot contradict itself: a chord is a mode with at least one tone.
    QCOMPARE(Chords::IsChord(mode), !intervals.isEmpty());
}

void TestChords::chordKeys_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<int>>("keys");
    QTest::newRow("Major at 12") << 1 << 12 << QList<int>{12, 16, 19};
    QTest::newRow("6th at 12") << 2 << 12 << QList<int>{12, 16, 19, 21};
    QTest::newRow("maj7 at 12") << 3 << 12 << QList<int>{12, 16, 19, 23};
    QTest::newRow("7 at 12") << 4 << 12 << QList<int>{12, 16, 19, 22};
    // A key is the root plus an interval, in the order of the intervals, so the last one is 12 +
    // 14 = 26.
    QTest::newRow("9 at 12") << 5 << 12 << QList<int>{12, 16, 19, 22, 26};
    QTest::newRow("m at 12") << 6 << 12 << QList<int>{12, 15, 19};
    QTest::newRow("m6 at 12") << 7 << 12 << QList<int>{12, 15, 19, 21};
    QTest::newRow("m7 at 12") << 8 << 12 << QList<int>{12, 15, 19, 22};
    QTest::newRow("mmaj7 at 12") << 9 << 12 << QList<int>{12, 15, 19, 23};
    QTest::newRow("m9 at 12") << 10 << 12 << QList<int>{12, 15, 19, 22, 26};
    QTest::newRow("m7-5 at 12") << 11 << 12 << QList<int>{12, 15, 18, 22};
    QTest::newRow("aug at 12") << 12 << 12 << QList<int>{12, 16, 20};
    QTest::newRow("dim at 12") << 13 << 12 << QList<int>{12, 15, 18, 21};
    QTest::newRow("7sus4 at 12") << 14 << 12 << QList<int>{12, 17, 19, 22};
    // At key 40 the upper tones run past key 48 and are left out.
    QTest::newRow("Major at 40") << 1 << 40 << QList<int>{40, 44, 47};
    // 40 + 9 = 49 is one key too high, so the 6th shrinks to the keys of the major chord.
    QTest::newRow("6th at 40") << 2 << 40 << QList<int>{40, 44, 47};
    QTest::newRow("maj7 at 40") << 3 << 40 << QList<int>{40, 44, 47};
    QTest::newRow("7 at 40") << 4 << 40 << QList<int>{40, 44, 47};
    // Two tones drop out here: 40 + 10 = 50 and 40 + 14 = 54.
    QTest::newRow("9 at 40") << 5 << 40 << QList<int>{40, 44, 47};
    QTest::newRow("m at 40") << 6 << 40 << QList<int>{40, 43, 47};
    QTest::newRow("m6 at 40") << 7 << 40 << QList<int>{40, 43, 47};
    QTest::newRow("m7 at 40") << 8 << 40 << QList<int>{40, 43, 47};
    QTest::newRow("mmaj7 at 40") << 9 << 40 << QList<int>{40, 43, 47};
    QTest::newRow("m9 at 40") << 10 << 40 << QList<int>{40, 43, 47};
    QTest::newRow("m7-5 at 40") << 11 << 40 << QList<int>{40, 43, 46};
    // 40 + 8 = 48 lands on the last key and stays, so the limit includes key 48.
    QTest::newRow("aug at 40") << 12 << 40 << QList<int>{40, 44, 48};
    QTest::newRow("dim at 40") << 13 << 40 << QList<int>{40, 43, 46};
    QTest::newRow("7sus4 at 40") << 14 << 40 << QList<int>{40, 45, 47};
    QTest::newRow("Major at 48: root only") << 1 << 48 << QList<int>{48};
    QTest::newRow("Major at 0") << 1 << 0 << QList<int>{0, 4, 7};
    // Without a chord the list is empty; even the root key is not in it.
    QTest::newRow("no chord") << 0 << 12 << QList<int>{};
    QTest::newRow("mode 15") << 15 << 12 << QList<int>{};
}

void TestChords::chordKeys() {
    QFETCH(int, mode);
    QFETCH(int, key);
    QFETCH(QList<int>, keys);
    QCOMPARE(Chords::ChordKeys(mode, key), keys);
}

void TestChords::chordNotes_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("baseNote");
    QTest::addColumn<QList<int>>("notes");
    // A key sounds baseNote - 12 + key, so key 12 gives the base note itself: 60 - 12 + 12 = 60.
    QTest::newRow("Major on key 12 at BASE") << 1 << 12 << 60 << QList<int>{60, 64, 67};
    // The root is 60 - 12 + 40 = 88. The tones at keys 50 and 54 are cut as keys, before notes are
    // worked out.
    QTest::newRow("9th on key 40 at BASE") << 5 << 40 << 60 << QList<int>{88, 92, 95};
    QTest::newRow("Minor on key 0 at BASE") << 6 << 0 << 60 << QList<int>{48, 51, 55};
    QTest::newRow("Minor on key 2 at BASE") << 6 << 2 << 60 << QList<int>{50, 53, 57};
    // Upper tones of a chord still sound on keys 43..48 at 2 UP.
    QTest::newRow("Major on key 40 at 2 UP") << 1 << 40 << 84 << QList<int>{112, 116, 119};
}

void TestChords::chordNotes() {
    QFETCH(int, mode);
    QFETCH(int, key);
    QFETCH(int, baseNote);
    QFETCH(QList<int>, notes);
    QList<int> sounded;
    // ChordKeys first limits the chord to the keyboard, then NoteOfKey translates the keys that
    // are left. Key 47 at base note 84 gives 84 - 12 + 47 = 119.
    for (int tone : Chords::ChordKeys(mode, key))
        sounded.append(KeySlots::NoteOfKey(tone, baseNote));
    QCOMPARE(sounded, notes);
}

// No application object is created; the tests only call functions and compare what they return.
QTEST_APPLESS_MAIN(TestChords)
#include "tst_chords.moc"
