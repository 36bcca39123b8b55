// The 3D label: the copies' places by phase, the smallest size, the frame of the front copy.
#include "UiTestPalette.h"
#include "platform/PropertyBag.h"
#include "ui/Label3D.h"

#include <QImage>
#include <QTest>

namespace {

// Without antialiasing the letters consist of pixels in the exact text colour, which FirstInk
// needs, as it compares colours for equality. The size is in pixels so that the screen's
// resolution does not change it.
QFont Sharp() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The first column and row holding a pixel of the colour.
QPoint FirstInk(const QImage& image, const QColor& ink) {
    // Column and row are minimised separately, so the point returned need not be inked itself. If
    // the colour is absent the result is (width, height), just outside the image.
    int left = image.width(), top = image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == ink) left = std::min(left, x), top = std::min(top, y);
    return {left, top};
}

} // namespace

class tst_label3d : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { uitest::UsePalette(); }

    void phases_data() {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QPoint>("back");
        QTest::addColumn<QPoint>("front");
        // The row's name tells where the back copy lies as seen from the front one: phase 0 gives
        // (1, 1) - (0, 0) = (1, 1), and phase 1 gives (0, 1) - (1, 0) = (-1, 1).
        QTest::newRow("0 lower right") << 0 << QPoint(1, 1) << QPoint(0, 0);
        QTest::newRow("1 lower left") << 1 << QPoint(0, 1) << QPoint(1, 0);
        QTest::newRow("2 upper right") << 2 << QPoint(1, 0) << QPoint(0, 1);
        QTest::newRow("3 upper left") << 3 << QPoint(0, 0) << QPoint(1, 1);
    }
    // The back copy sticks out one pixel from the front one, in the painted picture too.
    void phases() {
        QFETCH(int, phase);
        QFETCH(QPoint, back);
        QFETCH(QPoint, front);
        Label3D label;
        label.resize(60, 20);
        label.setFont(Sharp());
        // Red is in the low byte of these colour values and blue in the high one, the reverse of
        // Qt's usual order.
        label.setForeColor1(0x0000FF); // red back copy
        label.setForeColor2(0xFF0000); // blue front copy
        // A plain bar: where the front copy covers the back one, the strip still showing keeps the
        // back copy's first column and first row, whatever the phase.
        label.setCaption("I");
        label.setPhase(std::uint8_t(phase));
        QCOMPARE(label.Label1->pos(), back);
        QCOMPARE(label.Label2->pos(), front);
        QCOMPARE(label.Label1->size(), label.size());
        const QImage image = label.grab().toImage();
        // Subtracting the two points cancels the letter's own offset within a copy and leaves just
        // the shift between the copies.
        QCOMPARE(FirstInk(image, Qt::red) - FirstInk(image, Qt::blue), back - front);
    }

    void otherPhaseKeepsThePlaces() {
        Label3D label;
        label.show(); // a shown control hears of its resizes
        label.resize(60, 20);
        label.setPhase(2);
        // 7 is outside the phases 0 to 3, so the copies stay where phase 2 put them, and the
        // resize below must not move them either.
        label.setPhase(7);
        QCOMPARE(label.Label1->pos(), QPoint(1, 0));
        QCOMPARE(label.Label2->pos(), QPoint(0, 1));
        label.resize(80, 30);
        QCOMPARE(label.Label2->size(), QSize(80, 30));
        QCOMPARE(label.Label2->pos(), QPoint(0, 1));
    }

    // 50 x 50 twips grows to 100 (seven pixels at 15 twips a pixel).
    void smallestSize() {
        Label3D label;
        label.show();
        label.resize(3, 3);
        QCOMPARE(label.size(), QSize(7, 7));
        // Each side is limited on its own: the width of 40 stays and only the height grows to 7.
        label.resize(40, 2);
        QCOMPARE(label.size(), QSize(40, 7));
        QCOMPARE(label.Label1->size(), QSize(40, 7));
    }

    void captionOnBoth() {
        Label3D label;
        QCOMPARE(label.Caption(), QString("Label3D"));
        label.setCaption("Program: Melotrix");
        QCOMPARE(label.Label1->caption, QString("Program: Melotrix"));
        QCOMPARE(label.Label2->caption, QString("Program: Melotrix"));
    }

    // The frame belongs to the front copy: it moves with the front copy's place.
    void frameOnTheFrontOnly_data() {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QPoint>("corner");
        // The corner is the front copy's place for that phase.
        QTest::newRow("phase 0") << 0 << QPoint(0, 0);
        QTest::newRow("phase 3") << 3 << QPoint(1, 1);
    }
    void frameOnTheFrontOnly() {
        QFETCH(int, phase);
        QFETCH(QPoint, corner);
        Label3D label;
        label.resize(40, 20);
        // No text, so the only dark pixels can come from the frame.
        label.setCaption(QString());
        label.setPhase(std::uint8_t(phase));
        label.setBorderStyle(1);
        const QImage image = label.grab().toImage();
        QCOMPARE(image.pixelColor(corner), QColor(Qt::black));
        // One pixel further in is background already: the line is one pixel wide.
        QCOMPARE(image.pixelColor(corner + QPoint(1, 1)), uitest::Face);
        QCOMPARE(label.Label1->borderStyle, std::int16_t(0));
        // In phase 3 the front copy starts at (1, 1) but is as large as the label, so its right
        // and bottom lines fall outside the picture; in phase 0 they end exactly at (39, 19).
        QCOMPARE(image.pixelColor(39, 19), phase == 3 ? uitest::Face : QColor(Qt::black));
    }

    void clickFromTheFront() {
        Label3D label;
        label.resize(40, 20);
        QStringList log;
        connect(&label, &Label3D::MouseDown, [&](std::int16_t b, std::int16_t, float x, float) {
            log << QString("down %1 %2").arg(b).arg(x);
        });
        connect(&label, &Label3D::Click, [&] { log << "click"; });
        connect(&label, &Label3D::MouseUp, [&] { log << "up"; });
        // The mouse goes to the front copy, and the label has to pass it on as its own signals:
        // button 1 at x = 5, with Click coming before MouseUp.
        QTest::mouseClick(label.Label2, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(log, (QStringList{"down 1 5", "click", "up"}));
    }

    void propertyBag() {
        QWidget form;
        Label3D a(&form);
        platform::PropertyBag empty;
        a.WriteProperties(empty);
        // Properties still at their defaults are not written; on failure the message lists the
        // keys that were.
        QVERIFY2(empty.values().isEmpty(), qPrintable(empty.values().keys().join(',')));
        a.setEnabled(false);
        a.setFont(Sharp());
        a.setForeColor1(0xFFFFFF);
        a.setForeColor2(0);
        a.setCaption("Version: 2.0");
        a.setAlignment(2);
        a.setPhase(3);
        a.setBackColor(0x123456);
        a.setBorderStyle(1);
        platform::PropertyBag bag;
        a.WriteProperties(bag);
        // One entry for each of the nine properties set above. Each value has to differ from its
        // default, or it would be left out and the count fall short.
        QCOMPARE(bag.values().size(), 9);
        Label3D b(&form);
        b.ReadProperties(bag);
        // Reading has to reach the copies as well as the label's own values; the place (1, 1)
        // below likewise shows that the stored phase was applied.
        QVERIFY(!b.Enabled() && !b.Label2->isEnabled());
        QCOMPARE(b.Label2->font(), Sharp());
        QCOMPARE(b.ForeColor1(), 0xFFFFFFu);
        QCOMPARE(b.ForeColor2(), 0u);
        QCOMPARE(b.Label2->caption, QString("Version: 2.0"));
        QCOMPARE(b.Label2->alignment, std::int16_t(2));
        QCOMPARE(b.Phase(), std::uint8_t(3));
        QCOMPARE(b.Label2->pos(), QPoint(1, 1));
        QCOMPARE(b.BackColor(), 0x123456u);
        QCOMPARE(b.BorderStyle(), std::int16_t(1));
    }
};

QTEST_MAIN(tst_label3d)
#include "tst_label3d.moc"
