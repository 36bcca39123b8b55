// How the on-screen keys look: where both key sets lie, the picture keys' pixels pressed and
// released, the check-box keys pushed in, the hand pointers, and that a key press repaints only
// the key that changed.

#include "KeyboardRig.h"
#include "PaintMeter.h"
#include "widgets/PointerPictures.h"
#include "widgets/SystemColors.h"

#include <QtTest>

using Access = KlavoraTestAccess;

// Each test builds its own Fixture, so a keyboard is shown in one key style, switched on and
// thrown away before the next row. Style 0 gives the check-box keys, style 1 the picture keys.
// Notes go on through MouseNoteOn() or a simulated key press, and the result is read back as
// widget geometry, grabbed pixels, cursor pictures or recorded paint regions. Expected positions
// and picture-key colours are written out by hand, while check-box edges and hand pictures are
// compared with what the platform colours and PointerPictures supply.
class TestKeyLook : public QObject {
    Q_OBJECT

    struct Fixture : KeyboardRig {
        explicit Fixture(int style) {
            Show(style);
            SwitchOn();
        }
    };

private slots:
    // The white rows fit a step of 16 pixels: key 12 is the eighth white key, 7 * 16 = 112, and
    // key 48 the 29th, 28 * 16 = 448. A key 17 wide therefore reaches one pixel into the next
    // step.
    void geometry_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("key");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("Key(0)") << 0 << 0 << QRect(0, 0, 17, 73);
        QTest::newRow("Key(1)") << 0 << 1 << QRect(11, 1, 10, 41);
        QTest::newRow("Key(48)") << 0 << 48 << QRect(448, 0, 17, 73);
        QTest::newRow("picKey(0)") << 1 << 0 << QRect(0, 0, 16, 73);
        QTest::newRow("picKey(3)") << 1 << 3 << QRect(27, 1, 9, 41);
        QTest::newRow("picKey(12), one pixel wider") << 1 << 12 << QRect(112, 0, 17, 73);
        QTest::newRow("picKey(18)") << 1 << 18 << QRect(171, 1, 9, 41);
        QTest::newRow("picKey(20), one pixel right") << 1 << 20 << QRect(188, 1, 9, 41);
        QTest::newRow("picKey(48)") << 1 << 48 << QRect(448, 0, 16, 73);
    }
    void geometry() {
        QFETCH(int, style);
        QFETCH(int, key);
        QFETCH(QRect, rect);
        Fixture f(style);
        PianoKey* w = Access::Key(f.k, style, key);
        // geometry() is in the parent's coordinates, which childAt() takes too, so rect serves
        // both checks. Key 1's middle, (15, 21), also lies inside key 0, which spans x 0..16, so
        // the second check fails if the stacking order is wrong. childAt() skips hidden widgets,
        // so the key set of this style has to be the one showing.
        QCOMPARE(w->geometry(), rect);
        // Black keys lie in front: the pixel in the middle of the key belongs to it.
        QCOMPARE(w->parentWidget()->childAt(rect.center()), w);
    }

    // White edges are probed at y 50, below the black keys, which end at y 41 when up and y 44
    // when down. Higher up, key 15 would cover the right edge of key 14.
    void pictureKeyPixels_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("down");
        QTest::addColumn<QPoint>("point"); // in the keyboard
        QTest::addColumn<QColor>("colour");
        // White key 14 lies at x 128..143, black key 15 at x 139..147.
        QTest::newRow("white up, face") << 14 << false << QPoint(136, 50) << QColor(255, 255, 255);
        QTest::newRow("white up, top edge")
            << 14 << false << QPoint(136, 0) << QColor(199, 199, 199);
        QTest::newRow("white up, left edge")
            << 14 << false << QPoint(128, 50) << QColor(199, 199, 199);
        QTest::newRow("white up, right edge")
            << 14 << false << QPoint(143, 50) << QColor(102, 102, 150);
        QTest::newRow("white up, bottom edge")
            << 14 << false << QPoint(136, 72) << QColor(102, 102, 150);
        QTest::newRow("white down, face") << 14 << true << QPoint(136, 50) << QColor(217, 217, 224);
        QTest::newRow("white down, top edge 2 lower")
            << 14 << true << QPoint(136, 2) << QColor(102, 102, 150);
        QTest::newRow("white down, left edge")
            << 14 << true << QPoint(128, 50) << QColor(102, 102, 150);
        QTest::newRow("white down, right edge")
            << 14 << true << QPoint(143, 50) << QColor(167, 167, 199);
        QTest::newRow("black up, face") << 15 << false << QPoint(143, 20) << QColor(83, 83, 115);
        QTest::newRow("black up, top edge")
            << 15 << false << QPoint(143, 1) << QColor(183, 183, 183);
        QTest::newRow("black up, left edge")
            << 15 << false << QPoint(139, 20) << QColor(183, 183, 183);
        QTest::newRow("black up, right edge")
            << 15 << false << QPoint(147, 20) << QColor(16, 112, 144);
        QTest::newRow("black up, bottom edge")
            << 15 << false << QPoint(143, 41) << QColor(16, 112, 144);
        // A pressed black key moves 3 pixels down, from rows 1..41 to 4..44. Its side edges swap
        // colours, but the top edge stays light and the bottom edge turns light too, so the bevel
        // is not simply mirrored.
        QTest::newRow("black down, face") << 15 << true << QPoint(143, 20) << QColor(137, 137, 160);
        QTest::newRow("black down, top edge 3 lower")
            << 15 << true << QPoint(143, 4) << QColor(183, 183, 183);
        QTest::newRow("black down, left edge")
            << 15 << true << QPoint(139, 20) << QColor(16, 112, 144);
        QTest::newRow("black down, right edge")
            << 15 << true << QPoint(147, 20) << QColor(183, 183, 183);
        QTest::newRow("black down, bottom edge")
            << 15 << true << QPoint(143, 44) << QColor(183, 183, 183);
    }
    void pictureKeyPixels() {
        QFETCH(int, key);
        QFETCH(bool, down);
        QFETCH(QPoint, point);
        QFETCH(QColor, colour);
        Fixture f(1);
        if (down) f.k.instrument().MouseNoteOn(key);
        // The whole keyboard is grabbed, not the single key, so that the points count from the
        // keyboard's corner and a key's shift on pressing shows up.
        const QImage shot = f.k.grab().toImage();
        QCOMPARE(shot.pixelColor(point), colour);
    }

    // A pressed white key leaves the background showing above it.
    void pressedWhiteKeyShowsTheBackgroundAbove() {
        Fixture f(1);
        // The colour is packed as 0x00BBGGRR, so the FF byte is the blue part and QColor(0, 0,
        // 255) is expected below.
        f.k.setBackcolor(0x00FF0000); // blue
        f.k.instrument().MouseNoteOn(14);
        const QImage shot = f.k.grab().toImage();
        // Rows 0 and 1 are the two that a white key uncovers when it drops by 2 pixels. With the
        // key up, row 0 holds its grey top edge instead.
        QCOMPARE(shot.pixelColor(136, 0), QColor(0, 0, 255));
        QCOMPARE(shot.pixelColor(136, 1), QColor(0, 0, 255));
    }

    // Check-box keys: a push button standing out, pushed in while the key is down.
    void checkBoxKeyPushedIn() {
        Fixture f(0);
        PianoKey* key = f.key(14);
        // Grabbing the key alone leaves out its neighbours, so no black key hides part of the
        // picture.
        const QImage up = key->grab().toImage();
        f.k.instrument().MouseNoteOn(14);
        QCOMPARE(key->value(), 1);
        const QImage down = key->grab().toImage();
        QCOMPARE(up.pixelColor(8, 40), QColor(Qt::white));
        QCOMPARE(down.pixelColor(8, 40), QColor(Qt::white));
        // pixel() returns a QRgb, so the system colour is turned into one before comparing.
        const auto system = [](std::uint32_t colour) {
            return platform::SystemColor(colour).rgb();
        };
        using namespace platform::SysColor;
        QCOMPARE(up.pixel(0, 0), system(Highlight3D));
        QCOMPARE(down.pixel(0, 0), system(ButtonShadow));
        // Column 16 is the last one of a 17-pixel key. Pressing moves the highlight from the top
        // left corner to this right edge, which is what makes the key look pushed in.
        QCOMPARE(up.pixel(16, 40), system(DarkShadow3D));
        QCOMPARE(down.pixel(16, 40), system(Highlight3D));
        f.k.instrument().MouseNoteOff(14);
        // Comparing the full image shows that letting go brings back the whole picture, not just
        // the probed points.
        QCOMPARE(key->grab().toImage(), up);
    }

    void handPointers() {
        Fixture f(0);
        const KeyView& view = Access::View(f.k);
        // The skin's two hands, at the screen's pixel ratio.
        const qreal ratio = view.devicePixelRatioF();
        // The expected pictures must be made at the view's own pixel ratio, or their size would
        // differ from the cursors' pixmaps on a scaled screen.
        const QImage up = PointerPictures::Picture(false, ratio).toImage();
        const QImage down = PointerPictures::Picture(true, ratio).toImage();
        for (const QCursor& hand : {view.hand(), view.handDown()})
            QCOMPARE(hand.hotSpot(), PointerPictures::HotSpot);
        QCOMPARE(view.hand().pixmap().toImage(), up);
        QCOMPARE(view.handDown().pixmap().toImage(), down);
        // cursor() gives the pointer in effect over the widget, inherited from a parent if it has
        // none of its own. Pixmaps are compared as images because QPixmap has no equality
        // operator.
        const auto shape = [](const QWidget* w) { return w->cursor().pixmap().toImage(); };
        QCOMPARE(shape(f.key(14)), up);
        f.k.instrument().MouseNoteOn(14);
        QCOMPARE(shape(f.key(14)), down);
        f.k.instrument().MouseNoteOff(14);
        QCOMPARE(shape(f.key(14)), up);
    }

    void pressRepaintsOnlyThatKey_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("key");
        QTest::newRow("check-box, white") << 0 << int(Qt::Key_Period) << 14;
        QTest::newRow("check-box, black") << 0 << int(Qt::Key_Semicolon) << 15;
        QTest::newRow("picture, white") << 1 << int(Qt::Key_Period) << 14;
        QTest::newRow("picture, black") << 1 << int(Qt::Key_Semicolon) << 15;
    }
    void pressRepaintsOnlyThatKey() {
        QFETCH(int, style);
        QFETCH(int, qtKey);
        QFETCH(int, key);
        Fixture f(style);
        // Paints still waiting from showing and switching on are dealt with first, otherwise the
        // recorder would count them as part of the key press.
        PaintMeter::Flush();
        PianoKey* w = Access::Key(f.k, style, key);
        // The release must follow the press on the same fixture, since it needs a key that is
        // down.
        for (bool press : {true, false}) {
            // The old place is taken before the key event because the key may move on pressing and
            // uncover what was behind it.
            const QRect before = w->geometry();
            PaintMeter recorder(&f.k);
            press ? QTest::keyPress(&f.k, Qt::Key(qtKey)) : QTest::keyRelease(&f.k, Qt::Key(qtKey));
            // Updates are queued, so they have to be painted while the recorder still exists.
            PaintMeter::Flush();
            QVERIFY(recorder.widgets.contains(w->objectName()));
            // Where the key was and where it is now, nothing else.
            const QPoint origin = w->parentWidget()->mapTo(&f.k, QPoint(0, 0));
            // Both rectangles are in the parent's coordinates and are moved by its origin to match
            // the region recorded for the keyboard.
            const QRegion allowed = QRegion(before.united(w->geometry()).translated(origin));
            // An empty region would pass the next check without proving anything.
            QVERIFY(!recorder.painted.isEmpty());
            QVERIFY2(
                recorder.painted.subtracted(allowed).isEmpty(),
                qPrintable(QString("painted %1 px outside the key")
                               .arg(recorder.painted.subtracted(allowed).boundingRect().width())));
        }
    }
};

// Widgets, grabs and cursors need the application object that this macro creates.
QTEST_MAIN(TestKeyLook)
#include "tst_keylook.moc"
