// The clock-digit index choice.
#include "platform/Clock.h"
#include "platform/modRandom.h"

#include <QTest>

// Pins down how an index is picked from the clock: the second's last digit is added to the current
// index when even and subtracted when odd, and the result wraps by the maximum index. The table
// feeds whole seconds through a replaced clock source, while the range check passes digits
// directly.
class tst_random : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each row, so a second fixed by one row does not reach the next.
    void cleanup() { platform::Clock::setSecondSource({}); }

    void randomIndex_data() {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("expected");
        QTest::newRow("ten files, 8 wraps past the end") << 9 << 3 << 28 << 2;
        QTest::newRow("ten files, 5 wraps below 0") << 9 << 3 << 45 << 7;
        QTest::newRow("digit 0 keeps the current") << 9 << 3 << 50 << 3;
        QTest::newRow("odd digit within range") << 9 << 7 << 3 << 4;
        QTest::newRow("one file") << 0 << 0 << 7 << 0;
        QTest::newRow("animation, odd digit") << 13 << 0 << 9 << 4;
        QTest::newRow("animation, even digit") << 13 << 0 << 6 << 6;
        // 1 + 8 = 9 and 9 mod 2 = 1; a modulus of 3, the list's size, would give 0.
        QTest::newRow("modulus is the maximum index") << 2 << 1 << 8 << 1;
    }
    void randomIndex() {
        QFETCH(int, maximum);
        QFETCH(int, current);
        QFETCH(int, second);
        QFETCH(int, expected);
        platform::Clock::setSecondSource([second] { return second; });
        QCOMPARE(modRandom::RandomIndex(maximum, current), expected);
    }

    // Every digit for every small list lands inside the list.
    void alwaysInRange() {
        for (int maximum = 0; maximum < 12; ++maximum)
            for (int current = 0; current <= maximum; ++current)
                for (int digit = 0; digit < 10; ++digit) {
                    const int r = modRandom::RandomIndexFor(maximum, current, digit);
                    QVERIFY2(
                        r >= 0 && r <= maximum,
                        qPrintable(
                            QString("%1 %2 %3 -> %4").arg(maximum).arg(current).arg(digit).arg(r)));
                }
    }
};

QTEST_APPLESS_MAIN(tst_random)
#include "tst_random.moc"
