// Pointer confinement: the rectangles of both modes, and a pointer kept inside while held.

#include "app/modClipCousor.h"
#include "volume/VolumeBar.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QtTest>

// The widgets sit at fixed places in nested parents, so each expected screen rectangle is a sum of
// offsets: the skin starts at (200 + 5, 150 + 7) = (205, 157). The tests first ask ClipCursorTo
// for rectangles without confining, then check the clamping alone, and then confine a real pointer
// and feed moves to the widget that holds the mouse. The later tests depend on the window and
// pointer checks in initTestCase.
class TestClipCursor : public QObject {
    Q_OBJECT

    // A window at (200, 150) with a skin at (5, 7) inside it, as the main window nests them.
    QWidget window;
    // These four are children of the window, directly or through the skin, and are deleted with
    // it.
    QFrame* skin = nullptr;
    VolumeBar* bar = nullptr;
    QFrame* framed = nullptr;
    QLabel* label = nullptr;

    // Any other name, such as the empty one of the "no widget" row, gives a null widget.
    QWidget* widgetNamed(const QString& name) {
        if (name == "bar") return bar;
        if (name == "framed") return framed;
        if (name == "label") return label;
        return nullptr;
    }
    // A move that reaches the held widget with the pointer at a screen point.
    static void moveTo(QWidget* widget, QPoint global, Qt::MouseButtons buttons) {
        // The event alone doesn't move the pointer, so the tests call QCursor::setPos first.
        // Sending it directly makes the result independent of when the window system delivers its
        // own moves.
        QMouseEvent move(QEvent::MouseMove, widget->mapFromGlobal(global), global, Qt::NoButton,
                         buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

private slots:
    void initTestCase() {
        window.setGeometry(200, 150, 480, 153);
        skin = new QFrame(&window);
        skin->setGeometry(5, 7, 470, 140);
        bar = new VolumeBar(1, skin);
        bar->setGeometry(400, 8, VolumeBar::BarWidth, VolumeBar::BarHeight);
        framed = new QFrame(skin);
        framed->setFrameStyle(QFrame::Box | QFrame::Plain);
        framed->setLineWidth(3);
        framed->setGeometry(40, 60, 50, 30);
        label = new QLabel("Tip", skin);
        label->setGeometry(124, 32, 236, 14);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A window manager may place the window elsewhere. All the rectangles below assume this
        // origin, so the run stops here if it differs.
        QCOMPARE(window.mapToGlobal(QPoint(0, 0)), QPoint(200, 150));
        // The warping tests below need a platform whose pointer can be placed.
        QCursor::setPos(QPoint(3, 4));
        QCOMPARE(QCursor::pos(), QPoint(3, 4));
    }

    void cleanup() {
        // Frees the mouse even when a test failed halfway. The events still waiting from setPos
        // are then handled before the next row starts.
        clip.FreeCursor();
        QCoreApplication::processEvents();
    }

    void rectangles_data() {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<bool>("inSkin"); // the skin as the container, else none
        QTest::addColumn<int>("mode");
        QTest::addColumn<QRect>("rect");
        // The skin origin (205, 157) plus the bar's place (400, 8) gives (605, 165).
        QTest::newRow("bar, its client area") << "bar" << true << 0 << QRect(605, 165, 9, 46);
        // The frame is 3 pixels wide: the place (245, 217) of 50 by 30 shrinks to (248, 220) of 44
        // by 24. Mode 1 below keeps the full 50 by 30.
        QTest::newRow("framed, client area inside the frame")
            << "framed" << true << 0 << QRect(248, 220, 44, 24);
        QTest::newRow("label in the skin") << "label" << true << 1 << QRect(329, 189, 236, 14);
        QTest::newRow("framed as a label, frame and all")
            << "framed" << true << 1 << QRect(245, 217, 50, 30);
        // Mode 1 needs the container, and without it the result is a null rectangle. An unknown
        // mode and a missing widget give the same.
        QTest::newRow("label without its container") << "label" << false << 1 << QRect();
        QTest::newRow("unknown mode") << "bar" << true << 2 << QRect();
        QTest::newRow("no widget") << "" << true << 0 << QRect();
    }
    void rectangles() {
        QFETCH(QString, widget);
        QFETCH(bool, inSkin);
        QFETCH(int, mode);
        QFETCH(QRect, rect);
        QWidget* container = inSkin ? skin : nullptr;
        // The last argument is false, so the call only works out the rectangle: nothing is
        // confined and no widget grabs the mouse.
        QCOMPARE(clip.ClipCursorTo(widgetNamed(widget), container, mode, false), rect);
        QVERIFY(!clip.confined());
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
    }

    void clamping_data() {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QPoint>("clamped");
        QTest::newRow("inside") << QPoint(609, 170) << QPoint(609, 170);
        QTest::newRow("left") << QPoint(500, 170) << QPoint(605, 170);
        // The right and bottom edges are exclusive. With x = 605 and a width of 9 the last column
        // is 613, so 614 is already outside; the last row is 165 + 46 - 1 = 210.
        QTest::newRow("on the right edge") << QPoint(614, 170) << QPoint(613, 170);
        QTest::newRow("above") << QPoint(610, 0) << QPoint(610, 165);
        QTest::newRow("below") << QPoint(610, 999) << QPoint(610, 210);
        QTest::newRow("top left") << QPoint(-5, -5) << QPoint(605, 165);
        QTest::newRow("bottom right") << QPoint(2000, 2000) << QPoint(613, 210);
    }
    void clamping() {
        QFETCH(QPoint, point);
        QFETCH(QPoint, clamped);
        QCOMPARE(modClipCousor::ClampToRectangle(point, QRect(605, 165, 9, 46)), clamped);
    }

    // While confined, a move that leaves the rectangle puts the pointer back inside it.
    void moveOutsideIsPulledBack_data() { clamping_data(); }
    void moveOutsideIsPulledBack() {
        QFETCH(QPoint, point);
        QFETCH(QPoint, clamped);
        // Starts inside the bar, so the confinement itself has no reason to move the pointer and
        // only the move below is measured.
        QCursor::setPos(QPoint(608, 180));
        const QRect rect = clip.ClipCursorTo(bar, skin, 0, true);
        QCOMPARE(rect, QRect(605, 165, 9, 46));
        QVERIFY(clip.confined());
        QCOMPARE(QWidget::mouseGrabber(), bar);
        QCursor::setPos(point);
        moveTo(bar, point, Qt::LeftButton);
        QCOMPARE(QCursor::pos(), clamped);
        QCOMPARE(modClipCousor::GetCursorPoint(), clamped);
    }

    void confiningPullsThePointerIn() {
        QCursor::setPos(QPoint(10, 10));
        // Confining alone moves the pointer, without waiting for a mouse move: (10, 10) lies above
        // and left of the label and lands on its top left corner.
        clip.ClipCursorTo(label, skin, 1, true);
        QCOMPARE(QCursor::pos(), QPoint(329, 189));
    }

    void freedPointerMovesFreely() {
        QCursor::setPos(QPoint(608, 180));
        clip.ClipCursorTo(bar, skin, 0, true);
        clip.FreeCursor();
        QVERIFY(!clip.confined());
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
        QCursor::setPos(QPoint(10, 10));
        // The same kind of move that was pulled back above now has no effect, although a button is
        // still held.
        moveTo(bar, QPoint(10, 10), Qt::LeftButton);
        QCOMPARE(QCursor::pos(), QPoint(10, 10));
    }

    void newConfinementReplacesTheOld() {
        QCursor::setPos(QPoint(608, 180));
        clip.ClipCursorTo(bar, skin, 0, true);
        clip.ClipCursorTo(label, skin, 1, true);
        // The second call takes the mouse over from the bar without a FreeCursor in between.
        QCOMPARE(QWidget::mouseGrabber(), label);
        QCOMPARE(clip.confinedTo(), QRect(329, 189, 236, 14));
        QCursor::setPos(QPoint(1000, 500));
        moveTo(label, QPoint(1000, 500), Qt::LeftButton);
        // The label's last pixel: 329 + 236 - 1 = 564 and 189 + 14 - 1 = 202.
        QCOMPARE(QCursor::pos(), QPoint(564, 202));
    }

    // A move with no button held means the release was lost elsewhere: the pointer goes free.
    void moveWithoutButtonsEndsTheConfinement() {
        QCursor::setPos(QPoint(608, 180));
        clip.ClipCursorTo(bar, skin, 0, true);
        QCursor::setPos(QPoint(10, 10));
        moveTo(bar, QPoint(10, 10), Qt::NoButton);
        QVERIFY(!clip.confined());
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
        QCOMPARE(QCursor::pos(), QPoint(10, 10));
    }

private:
    // Declared after the window, so it is destroyed first, while the widgets it was used on still
    // exist.
    modClipCousor clip;
};

QTEST_MAIN(TestClipCursor)
#include "tst_clipcursor.moc"
