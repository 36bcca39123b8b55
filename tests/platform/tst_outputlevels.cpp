// The output levels as the producers apply them: interleaved and planar blocks, whole
// numbers rounded, a missing side, and full level leaving the samples as they are.

#include "platform/audio/OutputLevels.h"

#include <QtTest>
#include <array>

class TestOutputLevels : public QObject {
    Q_OBJECT

private slots:
    void interleavedSamplesTakeEachSidesLevel_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<QList<int>>("expected"); // of {1000, -1000, 301, 301}
        QTest::newRow("full") << 65535 << 65535 << QList<int>{1000, -1000, 301, 301};
        // 32768 / 65535 is just over a half, so 301 becomes 150.502 and rounds to 151, where
        // cutting off the fraction would give 150.
        QTest::newRow("half left") << 32768 << 65535 << QList<int>{500, -1000, 151, 301};
        QTest::newRow("right off") << 65535 << 0 << QList<int>{1000, 0, 301, 0};
        QTest::newRow("both off") << 0 << 0 << QList<int>{0, 0, 0, 0};
    }
    void interleavedSamplesTakeEachSidesLevel() {
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(QList<int>, expected);
        platform::OutputLevels levels;
        levels.set(std::uint16_t(left), std::uint16_t(right));
        std::array<std::int16_t, 4> block{1000, -1000, 301, 301};
        // Interleaved stereo: the right side starts one sample in, and a step of 2 over 2 frames
        // covers the four samples.
        levels.apply(block.data(), block.data() + 1, 2, 2);
        QCOMPARE((QList<int>{block[0], block[1], block[2], block[3]}), expected);
    }

    void planarBuffersTakeTheirSidesLevel() {
        platform::OutputLevels levels;
        levels.set(65535, 16384);
        std::array<float, 3> l{1.0f, -0.5f, 0.25f}, r{1.0f, -0.5f, 0.25f};
        levels.apply(l.data(), r.data(), 3, 1);
        // Full level must leave the floats exactly equal, as the comparison has no tolerance.
        QCOMPARE(l, (std::array<float, 3>{1.0f, -0.5f, 0.25f}));
        const float g = 16384 / 65535.0f;
        QCOMPARE(r, (std::array<float, 3>{g, -0.5f * g, 0.25f * g}));
        // The type is spelled out because it cannot be deduced from nullptr. The former left
        // buffer now stands on the right, so its 1.0 becomes g.
        levels.apply<float>(nullptr, l.data(), 3, 1); // a missing side is skipped
        QCOMPARE(l[0], g);
    }
};

QTEST_MAIN(TestOutputLevels)
#include "tst_outputlevels.moc"
