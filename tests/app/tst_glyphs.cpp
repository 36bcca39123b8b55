// The glyphs of the control strip: every caption draws something, in the glyph colour, and
// different captions draw different shapes; the button widget hands the mouse on.

#include "app/GlyphButton.h"
#include "app/GlyphPainter.h"
#include "app/StripButtons.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>
#include <cstdlib>

using GlyphPainter::Face;
using GlyphPainter::Glyph;

namespace {
// Checks the drawing of the control strip's glyphs and the widget that shows them. Render paints
// one caption through GlyphPainter into a transparent image and Alpha keeps only its coverage, so
// colour and shape can be judged apart. A button's index leads to a face, and the face together
// with the caption decides the glyph. The widget tests compare a GlyphButton with the painter's
// own output, then send it mouse events and read the signals' arguments, among them index, button
// code, x and y.
struct Caption {
    int index;
    const char* text;
};
// Every caption a button has at design time or gets from its command.
const Caption Captions[] = {
    {0, "3"},        {1, "4"},       {7, "<"},     {9, "r"},     {10, "2"},  {10, "1"},  {11, "0"},
    {12, "Digital"}, {12, "Normal"}, {13, "Stop"}, {13, "Play"}, {14, "5"},  {15, "6"},  {16, "="},
    {17, "4"},       {17, "12"},     {18, "A"},    {19, "B"},    {20, "C"},  {21, "G"},  {22, "I"},
    {23, "H"},       {24, "F"},      {25, "1"},    {26, "AT"},   {27, "RP"}, {28, "RD"},
};

// Without a size the glyph is drawn at the button's own size from the strip table; a default QSize
// counts as empty. The image has size times ratio pixels: 24 x 16 at ratio 2 gives 48 x 32.
QImage Render(int index, const QString& caption, const QColor& color, qreal ratio,
              QSize size = {}) {
    if (size.isEmpty()) size = StripButtons::Rows[index].place.size();
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is made, so that the painter scales by it and the rectangle below can
    // stay in logical units.
    image.setDevicePixelRatio(ratio);
    // A new QImage has undefined contents. Starting from full transparency makes each pixel's
    // alpha the coverage of the glyph.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    GlyphPainter::Paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), index, caption, color);
    return image;
}

// Drops the colour, so two renderings in different colours compare equal when their shapes are the
// same.
QImage Alpha(const QImage& image) {
    return image.convertToFormat(QImage::Format_Alpha8);
}
} // namespace

class TestGlyphs : public QObject {
    Q_OBJECT
private slots:
    // Both ratios are tried because the glyphs must also hold on a screen with two device pixels
    // per logical one.
    void drawsInTheGlyphColour_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<qreal>("ratio");
        for (const Caption& c : Captions)
            for (qreal ratio : {1.0, 2.0})
                QTest::addRow("%d %s @%g", c.index, c.text, ratio)
                    << c.index << QString(c.text) << ratio;
    }
    void drawsInTheGlyphColour() {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(qreal, ratio);
        // The three channels differ clearly, so a swap of red and blue would be noticed.
        const QColor green(20, 200, 60);
        const QImage image = Render(index, caption, green, ratio);
        // The strongly covered pixels carry the glyph colour; edges only fade it out.
        int strong = 0, painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // pixelColor undoes the premultiplication, which magnifies rounding as alpha
                // falls. At 128 an error of one step becomes about two, hence the cutoff there and
                // the tolerance of 3.
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 0) ++painted;
                if (c.alpha() < 128) continue;
                ++strong;
                QVERIFY2(std::abs(c.red() - green.red()) <= 3 &&
                             std::abs(c.green() - green.green()) <= 3 &&
                             std::abs(c.blue() - green.blue()) <= 3,
                         qPrintable(c.name()));
            }
        // The least area grows with the pixel count: 4 strong pixels at ratio 1, 16 at ratio 2.
        QVERIFY2(strong >= 4 * ratio * ratio, qPrintable(QString::number(strong)));
        QVERIFY(painted < image.width() * image.height()); // a glyph, not a filled box
        // Another colour gives the same shape.
        QCOMPARE(Alpha(Render(index, caption, Qt::red, ratio)), Alpha(image));
    }

    void distinctCaptionsDrawDistinctGlyphs() {
        // One box for all captions. At their own sizes the images could differ by size alone, and
        // the comparison would then say nothing about the glyphs.
        const QSize box(24, 16);
        std::vector<std::pair<QString, QImage>> shapes;
        for (const Caption& c : Captions) {
            const QString name = QString("%1 %2").arg(c.index).arg(c.text);
            const QImage shape = Alpha(Render(c.index, c.text, Qt::white, 2, box));
            // Each shape is compared with those stored before it, so every pair is checked once
            // and a shape never meets itself.
            for (const auto& [other, otherShape] : shapes)
                QVERIFY2(shape != otherShape, qPrintable(name + " looks like " + other));
            shapes.emplace_back(name, shape);
        }
    }

    // The same caption can mean different things: "4" is a triangle on button 1 and a number on
    // button 17, and "1" is a pin on 10 but a folder on 25. A symbol the face does not know, like
    // "q", falls back to text.
    void captionsMeanWhatTheirFaceSays_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<Glyph>("glyph");
        QTest::newRow("device arrow") << 1 << "4" << Glyph::TriangleRight;
        QTest::newRow("beats number") << 17 << "4" << Glyph::Text;
        QTest::newRow("on top") << 10 << "1" << Glyph::PinOn;
        QTest::newRow("not on top") << 10 << "2" << Glyph::PinOff;
        QTest::newRow("open folder") << 25 << "1" << Glyph::OpenFolder;
        QTest::newRow("transport stop") << 20 << "C" << Glyph::Stop;
        QTest::newRow("key play word") << 13 << "Stop" << Glyph::Text;
        QTest::newRow("tempo up") << 14 << "5" << Glyph::TriangleUp;
        QTest::newRow("unknown symbol") << 9 << "q" << Glyph::Text;
    }
    void captionsMeanWhatTheirFaceSays() {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(Glyph, glyph);
        // The index counts only through its face, so buttons that share a face read a caption
        // alike.
        QCOMPARE(GlyphPainter::GlyphOf(GlyphPainter::FontOf(index).face, caption), glyph);
    }

    // The colour has red in its lowest byte, the reverse of QRgb's order: 0x000000FF is red and
    // 0x00FF0000 is blue.
    void buttonPaintsItsCaptionInItsColour_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<uint>("color");
        QTest::newRow("red pin") << "1" << 0x000000FFu;
        QTest::newRow("blue pin") << "2" << 0x00FF0000u;
    }
    void buttonPaintsItsCaptionInItsColour() {
        QFETCH(QString, caption);
        QFETCH(uint, color);
        QWidget back;
        back.setFixedSize(40, 40);
        // Without this the parent would not paint its palette's black, and the grab would have
        // another background than the expected image.
        back.setAutoFillBackground(true);
        QPalette palette = back.palette();
        palette.setColor(QPalette::Window, Qt::black);
        back.setPalette(palette);
        // Made with caption "2", so the row with "1" also proves that setText changes what is
        // drawn.
        GlyphButton button(10, "2", &back);
        button.setGeometry(10, 10, 11, 10);
        button.setText(caption);
        button.setForeColor(color);
        QCOMPARE(button.text(), caption);
        QCOMPARE(button.foreColor(), color);
        // Grabbing the parent renders the child button over it without showing a window.
        const QImage shot = back.grab().toImage();
        const QColor wanted(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
        QImage expected(shot.size(), QImage::Format_ARGB32);
        expected.fill(Qt::black);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // comparison.
            QPainter painter(&expected);
            // Moves the origin to the button's place in the parent, as set by setGeometry above.
            painter.translate(10, 10);
            GlyphPainter::Paint(painter, QRectF(0, 0, 11, 10), 10, caption, wanted);
        }
        // Images of different formats never compare equal, so both are brought to one without
        // alpha.
        QCOMPARE(shot.convertToFormat(QImage::Format_RGB32),
                 expected.convertToFormat(QImage::Format_RGB32));
    }

    // Expected codes are 1 for left, 2 for right and 4 for middle; in the shift mask Shift is 1
    // and Ctrl is 2.
    void buttonHandsOnTheMouse_data() {
        QTest::addColumn<Qt::MouseButton>("mouse");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("shift");
        QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers() << 1 << 0;
        // The modifier is wrapped because Qt Test demands the column's exact type, and a bare
        // Qt::ShiftModifier is the enum, not the flags.
        QTest::newRow("right with shift")
            << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << 2 << 1;
        QTest::newRow("middle with ctrl")
            << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::ControlModifier) << 4 << 2;
    }
    void buttonHandsOnTheMouse() {
        QFETCH(Qt::MouseButton, mouse);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, code);
        QFETCH(int, shift);
        GlyphButton button(StripButton::Rewind, "I");
        button.setGeometry(StripButtons::Rows[StripButton::Rewind].place);
        // The spies must exist before the events are sent, as they record only what is emitted
        // afterwards.
        QSignalSpy down(&button, &GlyphButton::MouseDown);
        QSignalSpy up(&button, &GlyphButton::MouseUp);
        // Press and release use four different coordinates, so a mix-up of x and y or of the two
        // events would show.
        QTest::mousePress(&button, mouse, modifiers, QPoint(3, 4));
        QTest::mouseRelease(&button, mouse, modifiers, QPoint(5, 6));
        QCOMPARE(down.size(), 1);
        QCOMPARE(up.size(), 1);
        const QList<QVariant> pressed = down.at(0), released = up.at(0);
        QCOMPARE(pressed.at(0).toInt(), int(StripButton::Rewind));
        QCOMPARE(pressed.at(1).toInt(), code);
        QCOMPARE(pressed.at(2).toInt(), shift);
        QCOMPARE(pressed.at(3).toFloat(), 3.0f);
        QCOMPARE(pressed.at(4).toFloat(), 4.0f);
        QCOMPARE(released.at(1).toInt(), code);
        QCOMPARE(released.at(3).toFloat(), 5.0f);
        QCOMPARE(released.at(4).toFloat(), 6.0f);
    }

    // A move reports the sum of the buttons held, not one code: left and right give 1 + 2 = 3, a
    // plain hover gives 0.
    void moveReportsTheButtonsHeld() {
        GlyphButton button(StripButton::NextChannel, "4");
        button.setGeometry(StripButtons::Rows[StripButton::NextChannel].place);
        QSignalSpy moved(&button, &GlyphButton::MouseMove);
        // The events are built by hand because QTest::mouseMove has no argument for held buttons.
        // Sent directly, the hover also arrives without depending on mouse tracking.
        QMouseEvent hover(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QMouseEvent drag(QEvent::MouseMove, QPointF(4, 3), QPointF(4, 3), Qt::NoButton,
                         Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &hover);
        QApplication::sendEvent(&button, &drag);
        QCOMPARE(moved.size(), 2);
        QCOMPARE(moved.at(0).at(0).toInt(), int(StripButton::NextChannel));
        QCOMPARE(moved.at(0).at(1).toInt(), 0);
        QCOMPARE(moved.at(1).at(1).toInt(), 3);
        QCOMPARE(moved.at(1).at(3).toFloat(), 4.0f);
    }
};

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestGlyphs)
#include "tst_glyphs.moc"
