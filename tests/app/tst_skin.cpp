// The skin and its layout: every widget inside the window, the glyph buttons and their
// frames apart, the fixed places, the skin's own colours, and the two pointer pictures.

#include "app/SkinLayout.h"
#include "app/SkinPainter.h"
#include "app/StatusLabels.h"
#include "app/StripButtons.h"
#include "widgets/PointerPictures.h"
#include "widgets/SystemColors.h"

#include <QtTest>

using namespace SkinLayout;
using platform::SysColor::ButtonShadow;
using platform::SysColor::Highlight3D;

namespace {
// Gives the button's place without its frame, so tests that care about the frame wrap it in
// FrameArea(). The index is used unchecked and must lie below StripButton::Count.
QRect Button(int index) {
    return StripButtons::Rows[index].place;
}
// Label numbers are row positions in StatusLabels::Rows: lblpiano(12) is read from Rows[12], so
// reordering that table changes which label a test looks at.
QRect Label(int index) {
    return StatusLabels::Rows[index].place;
}
} // namespace

// Qt Test pairs the slots by name: it runs X_data() first, then X() once for each row, where
// QFETCH reads the columns by name and type. skinIsMoreThanItsBase() has no table and runs once.
class TestSkin : public QObject {
    Q_OBJECT
private slots:
    void widgetsLieInsideTheWindow_data() {
        QTest::addColumn<QRect>("rect");
        for (int i = 0; i < StripButton::Count; ++i)
            QTest::addRow("lblButton(%d) with its frames", i) << FrameArea(Button(i));
        for (int i = 0; i < StatusLabel::Count; ++i)
            QTest::addRow("lblpiano(%d)", i) << Label(i);
        for (int i = 0; i < 3; ++i)
            QTest::addRow("picPianoVolume(%d)", i) << VolumeBars[i];
        QTest::newRow("cboMusical") << Musical;
        QTest::newRow("Klavora1") << Keyboard;
        QTest::newRow("display panel") << DisplayPanel;
    }
    void widgetsLieInsideTheWindow() {
        QFETCH(QRect, rect);
        // A rectangle collapsed in one direction could still count as contained, so emptiness is
        // refused separately.
        QVERIFY(!rect.isEmpty());
        QVERIFY(Window.contains(rect));
    }

    void buttonsAndTheirFramesDoNotOverlap_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < StripButton::Count; ++i)
            QTest::addRow("lblButton(%d)", i) << i;
    }
    // The order of the StripButton values matters here: those before Play must keep off the
    // keyboard, while Play and later ones must lie in JukeboxArea. Each pair of buttons is
    // compared from both sides, so a clash fails both rows. Frames may touch, but one shared pixel
    // fails.
    void buttonsAndTheirFramesDoNotOverlap() {
        QFETCH(int, index);
        const QRect frame = FrameArea(Button(index));
        for (int other = 0; other < StripButton::Count; ++other)
            if (other != index)
                QVERIFY2(!frame.intersects(FrameArea(Button(other))),
                         qPrintable(QString("meets lblButton(%1)").arg(other)));
        // The strip's buttons stay clear of the keyboard; the jukebox's lie under it.
        if (index < StripButton::Play)
            QVERIFY(!frame.intersects(Keyboard));
        else
            QVERIFY(JukeboxArea.contains(frame));
        QVERIFY(!frame.intersects(Musical));
        for (const QRect& bar : VolumeBars)
            QVERIFY(!frame.intersects(bar));
    }

    void fixedPlaces_data() {
        QTest::addColumn<QRect>("actual");
        QTest::addColumn<QRect>("expected");
        // Works out to 467 by 75 pixels, so the keyboard covers x 6 to 472 and y 73 to 147.
        QTest::newRow("keyboard with its border")
            << Keyboard << QRect(6, 73, 29 * 16 + 1 + 2, 73 + 2);
        // The bars run from right to left, 12 pixels apart and 9 wide, which leaves 3 clear pixels
        // between neighbours.
        QTest::newRow("bar 0") << VolumeBars[0] << QRect(412, 8, 9, 46);
        QTest::newRow("bar 1") << VolumeBars[1] << QRect(400, 8, 9, 46);
        QTest::newRow("bar 2") << VolumeBars[2] << QRect(388, 8, 9, 46);
        // Only the size is compared here, hence the empty origin; the place is covered by the last
        // row.
        QTest::newRow("position bar") << QRect(QPoint(), Position.size()) << QRect(0, 0, 138, 17);
        // Cutting a rectangle to JukeboxArea leaves it unchanged only if it lies inside, which
        // turns containment into an actual and expected pair for QCOMPARE.
        QTest::newRow("jukebox list") << JukeboxList.intersected(JukeboxArea) << JukeboxList;
        QTest::newRow("jukebox caption") << JukeboxTip.intersected(JukeboxArea) << JukeboxTip;
        QTest::newRow("position under the keyboard")
            << Position.intersected(JukeboxArea) << Position;
    }
    void fixedPlaces() {
        QFETCH(QRect, actual);
        QFETCH(QRect, expected);
        QCOMPARE(actual, expected);
    }

    void displayLabelsSitOnTheScreen_data() {
        QTest::addColumn<int>("index");
        for (int i : {0, 1, 2, 3, 4, 5, 12})
            QTest::addRow("lblpiano(%d)", i) << i;
    }
    void displayLabelsSitOnTheScreen() {
        QFETCH(int, index);
        QVERIFY(DisplayScreen.contains(Label(index)));
        // Keep this list the same as the one in the data function: two labels added only there
        // would never be compared with each other.
        for (int other : {0, 1, 2, 3, 4, 5, 12})
            if (other != index) QVERIFY(!Label(index).intersects(Label(other)));
    }

    void skinPixels_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<uint>("color");
        // Points are in skin pixels and colours are system colour numbers; skinPixels() scales the
        // former and looks up the latter, so the same rows serve both ratios.
        for (qreal ratio : {1.0, 2.0}) {
            const QByteArray r = QByteArray::number(ratio);
            QTest::newRow("base between the selector and the pairs @" + r)
                << ratio << QPoint(152, 62) << SkinPainter::BaseColor;
            // One row below the Line4 point, so this also fails if that line grows downwards.
            QTest::newRow("base under the legends @" + r)
                << ratio << QPoint(240, 46) << SkinPainter::BaseColor;
            QTest::newRow("Line1 @" + r) << ratio << QPoint(102, 30) << Highlight3D;
            QTest::newRow("Line2 @" + r) << ratio << QPoint(240, 3) << Highlight3D;
            QTest::newRow("Line3 @" + r) << ratio << QPoint(378, 30) << ButtonShadow;
            QTest::newRow("Line4 @" + r) << ratio << QPoint(240, 45) << ButtonShadow;
            // Line2's row and Line3's column meet here, and the corner must take the ButtonShadow
            // of the right edge.
            QTest::newRow("top right of the frame @" + r)
                << ratio << QPoint(378, 3) << ButtonShadow;
            QTest::newRow("button well @" + r)
                << ratio << FrameArea(Button(StripButton::SpeakerCenter)).topLeft() << 0u;
        }
    }
    void skinPixels() {
        QFETCH(qreal, ratio);
        QFETCH(QPoint, at);
        QFETCH(uint, color);
        // At ratio 2 the skin point (152, 62) becomes the four device pixels from (304, 124) to
        // (305, 125), and all must match.
        const QImage skin = SkinPainter::Render(ratio);
        QCOMPARE(skin.size(), Window.size() * ratio);
        const QRgb expected = platform::SystemColor(color).rgb();
        // Every device pixel of the skin pixel has the colour: the edges are sharp.
        for (int dy = 0; dy < ratio; ++dy)
            for (int dx = 0; dx < ratio; ++dx)
                QCOMPARE(skin.pixel(at.x() * ratio + dx, at.y() * ratio + dy), expected);
    }

    void skinIsMoreThanItsBase() {
        // Legends and panels: most rows of the skin carry other colours than the base.
        const QImage skin = SkinPainter::Render(1);
        int rowsWithDetail = 0;
        for (int y = 0; y < skin.height(); ++y) {
            int other = 0;
            for (int x = 0; x < skin.width(); ++x)
                if (skin.pixel(x, y) != platform::SystemColor(SkinPainter::BaseColor).rgb())
                    ++other;
            if (other > 40) ++rowsWithDetail;
        }
        // The division is in whole numbers: a height of 153 gives 114, so 115 rows would need more
        // than 40 differing pixels each.
        QVERIFY(rowsWithDetail > skin.height() * 3 / 4);
    }

    void pointerPictures_data() {
        QTest::addColumn<bool>("down");
        QTest::addColumn<qreal>("ratio");
        for (bool down : {false, true})
            for (qreal ratio : {1.0, 2.0})
                QTest::addRow("%s @%g", down ? "down" : "up", ratio) << down << ratio;
    }
    void pointerPictures() {
        QFETCH(bool, down);
        QFETCH(qreal, ratio);
        const QPixmap picture = PointerPictures::Picture(down, ratio);
        QCOMPARE(picture.devicePixelRatio(), ratio);
        QCOMPARE(picture.size(), QSize(PointerPictures::Size, PointerPictures::Size) * ratio);
        const QImage image = picture.toImage();
        // Something is drawn within two pixels of the hot spot, and the corners are clear.
        bool nearHotSpot = false;
        // The image is in device pixels, so the hot spot and the search both scale: 5 by 5 pixels
        // at ratio 1, 9 by 9 at ratio 2.
        const QPoint hot = PointerPictures::HotSpot * ratio;
        for (int dy = -2 * ratio; dy <= 2 * ratio; ++dy)
            for (int dx = -2 * ratio; dx <= 2 * ratio; ++dx) {
                const QPoint p = hot + QPoint(dx, dy);
                // The bounds test must come first, because pixelColor() outside the image gives an
                // invalid colour whose alpha reads 255. Half-transparent edge pixels do not count
                // as drawn.
                if (image.rect().contains(p) && image.pixelColor(p).alpha() == 255)
                    nearHotSpot = true;
            }
        QVERIFY(nearHotSpot);
        QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1).alpha(), 0);
        // Taken at the same ratio, since pictures of different sizes would differ whatever they
        // show.
        const QImage other = PointerPictures::Picture(!down, ratio).toImage();
        QVERIFY(other != image);
        const QCursor cursor =
            down ? PointerPictures::imgMouseDown(ratio) : PointerPictures::imgMouseUp(ratio);
        // The cursor's hot spot stays unscaled at both ratios, unlike the position searched above.
        QCOMPARE(cursor.hotSpot(), PointerPictures::HotSpot);
    }
};

// Supplies the application object that QPixmap and QCursor need.
QTEST_MAIN(TestSkin)
#include "tst_skin.moc"
