// Instrument and drum names.

#include "keyboard/MusicalNames.h"

#include <QSet>
#include <QTest>

// Checks the two instrument name lists and the drum names as plain lookups from a number to a
// text. Table-driven tests pin chosen entries and the empty result outside the range, while loops
// walk the whole range for numbering, brackets and repeats. One more loop compares the two
// instrument lists with each other, so a change to a single entry in either list can fail several
// tests.
class TestMusicalNames : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs a slot with the _data suffix first and then calls its partner once per row. The
    // column names there must match the QFETCH variables.
    void keyboardName_data();
    void keyboardName();
    void selectorName_data();
    void selectorName();
    void selectorDiffersInEightEntriesOnly();
    void everyNameIsNumbered();
    void drumName_data();
    void drumName();
    void everyDrumInRangeIsBracketed();
};

void TestMusicalNames::keyboardName_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("first") << 1 << "1:Acoustic Grand Piano";
    QTest::newRow("blanks around hyphen") << 4 << "4:Honky - Tonk Piano";
    QTest::newRow("7") << 7 << "7:Harpsi-Chord";
    QTest::newRow("10") << 10 << "10:Glocken-Spiel";
    QTest::newRow("12") << 12 << "12:Vibra-Phone";
    QTest::newRow("14") << 14 << "14:Xylo-Phone";
    QTest::newRow("18") << 18 << "18:Percuss Organ";
    QTest::newRow("25") << 25 << "25:Acoustic Guitar (Nylon)";
    QTest::newRow("78") << 78 << "78:Shaku";
    QTest::newRow("88") << 88 << "88:Lead 8 (Bass + Lead)";
    QTest::newRow("100") << 100 << "100:FX 4 (Atmo-Sphere)";
    QTest::newRow("101") << 101 << "101:FX 5 (Bright)";
    QTest::newRow("116 lower case") << 116 << "116:Wood block";
    QTest::newRow("last program") << 128 << "128:Gunshot";
    // Instruments count from 1, so 128 is the last MIDI program and 129 is an extra entry for the
    // drum set. The numbers just outside, 0 and 130, give an empty name.
    QTest::newRow("drum set") << 129 << "129:Drum Set";
    QTest::newRow("0") << 0 << "";
    QTest::newRow("130") << 130 << "";
    QTest::newRow("-1") << -1 << "";
}

void TestMusicalNames::keyboardName() {
    QFETCH(int, number);
    QFETCH(QString, name);
    QCOMPARE(MusicalNames::KeyboardName(number), name);
}

void TestMusicalNames::selectorName_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("7") << 7 << "7:Harpsi - Chord";
    QTest::newRow("10") << 10 << "10:Glocken - Spiel";
    QTest::newRow("12") << 12 << "12:Vibra - Phone";
    QTest::newRow("14") << 14 << "14:Xylo - Phone";
    QTest::newRow("18") << 18 << "18:Percussive Organ";
    QTest::newRow("78") << 78 << "78:Shakuhachi";
    QTest::newRow("100") << 100 << "100:FX 4 (AtmoSphere)";
    QTest::newRow("101") << 101 << "101:FX 5 (Brightness)";
    // This entry keeps the blanks around its hyphen in both lists, whereas 7, 10, 12 and 14 have
    // them only here.
    QTest::newRow("same in both: 4") << 4 << "4:Honky - Tonk Piano";
    QTest::newRow("first") << 1 << "1:Acoustic Grand Piano";
    QTest::newRow("128") << 128 << "128:Gunshot";
    QTest::newRow("drum set") << 129 << "129:Drum Set";
    QTest::newRow("0") << 0 << "";
    QTest::newRow("130") << 130 << "";
}

void TestMusicalNames::selectorName() {
    QFETCH(int, number);
    QFETCH(QString, name);
    QCOMPARE(MusicalNames::SelectorName(number), name);
}

void TestMusicalNames::selectorDiffersInEightEntriesOnly() {
    QSet<int> differing;
    for (int number = 1; number <= 129; ++number)
        if (MusicalNames::SelectorName(number) != MusicalNames::KeyboardName(number))
            differing.insert(number);
    // The set comparison fails both for an unlisted difference and for a listed entry that has
    // become equal. A deliberate change to one list's spelling therefore needs this set updated
    // too.
    QCOMPARE(differing, (QSet<int>{7, 10, 12, 14, 18, 78, 100, 101}));
}

void TestMusicalNames::everyNameIsNumbered() {
    QSet<QString> names;
    for (int number = 1; number <= 129; ++number) {
        const QString prefix = QString::number(number) + ':';
        for (const QString& text :
             {MusicalNames::KeyboardName(number), MusicalNames::SelectorName(number)}) {
            QVERIFY2(text.startsWith(prefix), qPrintable(text));
            // The size test must come first: for a bare "7:" both sizes are 2, and at(2) would
            // read past the end.
            QVERIFY2(text.size() > prefix.size() && text.at(prefix.size()) != ' ',
                     qPrintable(text));
        }
        // The number is cut off before collecting, since with it every text would be unique and a
        // repeated name would go unnoticed.
        names.insert(MusicalNames::KeyboardName(number).mid(prefix.size()));
    }
    QCOMPARE(names.size(), 129); // no name repeated, so none shifted or doubled
}

// Names exist for notes 35 to 81, and the rows at 34 and 82 pin both edges. With key 0 on note 48,
// key 33 plays 81 and is the last key with a drum name.
void TestMusicalNames::drumName_data() {
    QTest::addColumn<int>("note");
    QTest::addColumn<QString>("name");
    QTest::newRow("below the map") << 34 << "";
    QTest::newRow("first") << 35 << "[Acoustic Bass Drum]";
    QTest::newRow("36") << 36 << "[Bass Drum 1]";
    QTest::newRow("42") << 42 << "[Closed Hi-Hat]";
    QTest::newRow("47") << 47 << "[Low-Mid Tom]";
    QTest::newRow("48, key 0 at BASE") << 48 << "[Hi-Mid Tom]";
    QTest::newRow("57") << 57 << "[Crash Cymbal 2]";
    QTest::newRow("58") << 58 << "[Vibraslap]";
    QTest::newRow("60") << 60 << "[Hi Bongo]";
    QTest::newRow("69") << 69 << "[Cabasa]";
    QTest::newRow("76") << 76 << "[Hi Wood Block]";
    QTest::newRow("80") << 80 << "[Mute Triangle]";
    QTest::newRow("last") << 81 << "[Open Triangle]";
    QTest::newRow("above the map") << 82 << "";
    QTest::newRow("key 48 at BASE") << 96 << "";
    QTest::newRow("0") << 0 << "";
    QTest::newRow("-1") << -1 << "";
    QTest::newRow("127") << 127 << "";
}

void TestMusicalNames::drumName() {
    QFETCH(int, note);
    QFETCH(QString, name);
    QCOMPARE(MusicalNames::DrumName(note), name);
}

void TestMusicalNames::everyDrumInRangeIsBracketed() {
    QSet<QString> names;
    for (int note = 35; note <= 81; ++note) {
        const QString name = MusicalNames::DrumName(note);
        // The length test rejects "[]" as well as a lone bracket or an empty text, so there is at
        // least one character between the brackets.
        QVERIFY2(name.size() > 2 && name.startsWith('[') && name.endsWith(']'),
                 qPrintable(QString::number(note)));
        names.insert(name);
    }
    // The range holds 81 - 35 + 1 = 47 notes, and a name used twice would leave the set smaller.
    QCOMPARE(names.size(), 81 - 35 + 1);
}

// No application object is created, which is enough here because the tests only look up and
// compare strings.
QTEST_APPLESS_MAIN(TestMusicalNames)
#include "tst_musicalnames.moc"
