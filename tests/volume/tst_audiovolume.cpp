// Volume steps 0..12 over the 16-bit levels of each side.

#include "platform/audio/AudioVolume.h"
#include "volume/modUAudioVolume.h"

#include <QtTest>

using namespace modUAudioVolume;

// Packs volume steps into one 32-bit word per kind of volume and reads them back, with the left
// level in the low 16 bits and the right in the high 16. Some tests go through both SetAudioVolume
// and GetAudioVolume, while others check one direction against a literal word, so two errors that
// cancel out still show. The tests that need volumes build their own OutputVolumes, so no state
// passes between them.
class TestAudioVolume : public QObject {
    Q_OBJECT
private slots:
    void everyStepRoundTrips_data() {
        QTest::addColumn<int>("step");
        for (int step = 0; step <= 12; ++step)
            QTest::addRow("%d", step) << step;
    }
    void everyStepRoundTrips() {
        QFETCH(int, step);
        platform::OutputVolumes volumes;
        // The sides get opposite steps, so swapped sides would show at every step but 6.
        SetAudioVolume(volumes, step, 12 - step, 2);
        std::int32_t left = -1, right = -1;
        GetAudioVolume(volumes, left, right, 2);
        QCOMPARE(left, step);
        QCOMPARE(right, 12 - step);
    }

    void levels_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<uint>("word");
        QTest::newRow("full") << 12 << 12 << 0xFFFFFFFFu;
        // Half of 65535 is 32767.5, which goes to the even 32768, or 0x8000. One step is 5461.25
        // and becomes 5461.
        QTest::newRow("half rounds to even") << 6 << 6 << 0x80008000u;
        QTest::newRow("one step") << 1 << 0 << 5461u;
        QTest::newRow("13 is silence") << 13 << 12 << 0xFFFF0000u;
        QTest::newRow("-1 is silence") << 12 << -1 << 0x0000FFFFu;
    }
    void levels() {
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(uint, word);
        platform::OutputVolumes volumes;
        SetAudioVolume(volumes, left, right, 1);
        std::uint32_t got = 0;
        QVERIFY(volumes.getVolume(1, got));
        QCOMPARE(got, word);
    }

    void levelBetweenStepsReadsNearest_data() {
        QTest::addColumn<uint>("word");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        // The low word 30000 is 5.49 steps and reads as 5; the high word 5000 is 0.92 of a step
        // and reads as 1.
        QTest::newRow("just under a step") << ((5000u << 16) | 30000u) << 5 << 1;
        QTest::newRow("sides differ") << (65535u << 16) << 0 << 12;
    }
    void levelBetweenStepsReadsNearest() {
        QFETCH(uint, word);
        QFETCH(int, left);
        QFETCH(int, right);
        platform::OutputVolumes volumes;
        volumes.setVolume(3, word);
        std::int32_t l = -1, r = -1;
        GetAudioVolume(volumes, l, r, 3);
        QCOMPARE(l, left);
        QCOMPARE(r, right);
    }

    void unknownKindReadsZeroAndSetsNothing() {
        platform::OutputVolumes volumes;
        SetAudioVolume(volumes, 3, 3, 4);
        // Starting from -1 proves that the zeros are written and not just left over.
        std::int32_t l = -1, r = -1;
        GetAudioVolume(volumes, l, r, 4);
        QCOMPARE(l, 0);
        QCOMPARE(r, 0);
        GetAudioVolume(volumes, l, r, 2); // untouched: still full
        QCOMPARE(l, 12);
    }

    void wordConversions_data() {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("word");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("32767") << 32767 << 32767;
        // Levels from 32768 up keep their 16 bits and read as level - 65536; levels outside
        // 0..65535 become 0.
        QTest::newRow("32768") << 32768 << -32768;
        QTest::newRow("65535") << 65535 << -1;
        QTest::newRow("65536") << 65536 << 0;
        QTest::newRow("-1") << -1 << 0;
    }
    void wordConversions() {
        QFETCH(int, level);
        QFETCH(int, word);
        QCOMPARE(int(SignedLevel(level)), word);
        // Out-of-range levels have collapsed to 0, so only 0..65535 can come back.
        if (level >= 0 && level <= 65535) QCOMPARE(UnsignedLevel(SignedLevel(level)), level);
    }
};

QTEST_APPLESS_MAIN(TestAudioVolume)
#include "tst_audiovolume.moc"
