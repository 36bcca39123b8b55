// A stored window position: used when the window fits whole on a screen, else moved the least
// onto the screen that holds most of it, else centred on the primary screen.

#include "app/WindowPlacement.h"

#include <QTest>

using WindowPlacement::Screen;
Q_DECLARE_METATYPE(QList<Screen>)

namespace {
const QSize Window(480, 153);
// A 1920 x 1080 screen with a 40-pixel panel at the bottom.
Screen Panelled(int left, int top) {
    return {QRect(left, top, 1920, 1080), QRect(left, top, 1920, 1040)};
}
Screen Plain(QRect r) {
    return {r, r};
}
} // namespace

class TestWindowPlacement : public QObject {
    Q_OBJECT
private slots:
    void fitOnScreens_data() {
        QTest::addColumn<QList<Screen>>("screens");
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<QPoint>("placed");
        const QList<Screen> one{Panelled(0, 0)};
        // Primary on the left, a smaller one right of it, top edges aligned.
        const QList<Screen> two{Panelled(0, 0), Plain(QRect(1920, 0, 1280, 720))};

        QTest::newRow("fits") << one << QPoint(100, 200) << QPoint(100, 200);
        QTest::newRow("fits in the bottom-right corner")
            << one << QPoint(1440, 887) << QPoint(1440, 887);
        QTest::newRow("one pixel on the panel") << one << QPoint(100, 888) << QPoint(100, 887);
        QTest::newRow("half off the right edge") << one << QPoint(1700, 100) << QPoint(1440, 100);
        QTest::newRow("off the top-left corner") << one << QPoint(-100, -50) << QPoint(0, 0);
        QTest::newRow("on the panel only") << one << QPoint(300, 1050) << QPoint(300, 887);
        QTest::newRow("off every screen: centred")
            << one << QPoint(-5000, 9000) << QPoint(720, 443);
        QTest::newRow("fits on the second screen") << two << QPoint(2000, 500) << QPoint(2000, 500);
        QTest::newRow("across both, most on the second")
            << two << QPoint(1800, 100) << QPoint(1920, 100);
        QTest::newRow("across both, most on the first")
            << two << QPoint(1600, 100) << QPoint(1440, 100);
        QTest::newRow("below the smaller screen, on none")
            << two << QPoint(2000, 800) << QPoint(720, 443);
        QTest::newRow("centred on the primary, not on the leftmost")
            << QList<Screen>{Panelled(1920, 0), Panelled(0, 0)} << QPoint(-5000, 0)
            << QPoint(2640, 443);
        // Stored at scale 1 on 1280 x 1024; at scale 2 the screen is 640 x 512 pixels.
        QTest::newRow("stored at scale 1, read at scale 2")
            << QList<Screen>{Plain(QRect(0, 0, 640, 512))} << QPoint(400, 300) << QPoint(160, 300);
        QTest::newRow("screen smaller than the window")
            << QList<Screen>{Plain(QRect(0, 0, 400, 100))} << QPoint(50, 20) << QPoint(0, 0);
        QTest::newRow("no screens: as stored") << QList<Screen>{} << QPoint(-7, 5) << QPoint(-7, 5);
    }

    void fitOnScreens() {
        QFETCH(QList<Screen>, screens);
        QFETCH(QPoint, stored);
        QFETCH(QPoint, placed);
        QCOMPARE(WindowPlacement::FitOnScreens(stored, Window, screens), placed);
    }
};

QTEST_APPLESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
