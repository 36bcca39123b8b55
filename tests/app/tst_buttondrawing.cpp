// The looks of the glyph buttons: the frames drawn on the skin, the glyph colour and the
// one-pixel press shift of DrawButtonDown, DrawButtonUp and DrawButtonHover.

#include "app/GlyphButton.h"
#include "app/SkinPainter.h"
#include "app/StripButtons.h"
#include "app/modButtonDownUp.h"
#include "widgets/SystemColors.h"

#include <QtTest>
#include <array>
#include <memory>

using Stroke = SkinWidget::Stroke;
using M = modButtonDownUp;
using namespace platform::SysColor;

namespace {
// Turns a stroke list into one line of text, so that a single QCOMPARE checks number, order, kind,
// end points and colour, and prints both lists on a mismatch. A box from (9,4) to (31,20) in
// colour 255 reads "box (9,4)-(31,20) 000000ff".
QString Describe(const std::vector<Stroke>& strokes) {
    QStringList parts;
    for (const Stroke& s : strokes)
        parts << QString("%1 (%2,%3)-(%4,%5) %6")
                     .arg(s.box ? "box" : "line")
                     .arg(s.from.x())
                     .arg(s.from.y())
                     .arg(s.to.x())
                     .arg(s.to.y())
                     .arg(s.color, 8, 16, QChar('0'));
    return parts.join("; ");
}

// The frame corners of a button at its place: x0 = L - 1, y0 = T - 1, x1 = x0 + W + 2...
struct Frame {
    int x0, y0, x1, y1;
};
// Adds the width to left because QRect::right() would be one less. With left 10 and width 20, x0
// is 9 and x1 is 31: the button covers 10 to 29, or 11 to 30 when a press shifts it, and so stays
// inside the frame both times.
Frame FrameOf(int index) {
    const QRect b = StripButtons::Rows[index].place;
    return {b.left() - 1, b.top() - 1, b.left() + b.width() + 1, b.top() + b.height() + 1};
}

// The shadow box has to come first, because the two highlight lines then paint over its right and
// bottom sides.
std::vector<Stroke> Sunk(const Frame& f) {
    return {{{f.x0, f.y0}, {f.x1, f.y1}, true, ButtonShadow},
            {{f.x1, f.y0}, {f.x1, f.y1}, false, Highlight3D},
            {{f.x0, f.y1}, {f.x1 + 1, f.y1}, false, Highlight3D}};
}
std::vector<Stroke> Lifted(const Frame& f) {
    return {{{f.x0, f.y0}, {f.x1, f.y1}, true, Highlight3D},
            {{f.x1, f.y0}, {f.x1, f.y1}, false, ButtonShadow},
            {{f.x0, f.y1}, {f.x1 + 1, f.y1}, false, ButtonShadow}};
}
// Differs from Lifted only in the bottom line, which ends at x1 instead of x1 + 1. The lists are
// compared exactly, so one cannot stand in for the other.
std::vector<Stroke> Hovered(const Frame& f) {
    return {{{f.x0, f.y0}, {f.x1, f.y1}, true, Highlight3D},
            {{f.x1, f.y0}, {f.x1, f.y1}, false, ButtonShadow},
            {{f.x0, f.y1}, {f.x1, f.y1}, false, ButtonShadow}};
}
// A single black box on the same corners takes the place of all three strokes of a frame.
Stroke Erased(const Frame& f) {
    return {{f.x0, f.y0}, {f.x1, f.y1}, true, M::Black};
}

// Takes the left list by value, so the caller's list stays as it is; the right one's strokes
// follow in drawing order.
std::vector<Stroke> operator+(std::vector<Stroke> a, const std::vector<Stroke>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace

// Each test drives the looks object and then checks two things: the strokes the skin has recorded
// and, in several tests, the pixels it really paints.
class TestButtonDrawing : public QObject {
    Q_OBJECT

    std::unique_ptr<SkinWidget> skin;
    std::array<GlyphButton*, StripButton::Count> buttons{};
    std::unique_ptr<modButtonDownUp> looks;

    // Renders the widget anew at each call, so it shows the strokes as painted and not just as
    // listed.
    QRgb SkinPixel(int x, int y) { return skin->grab().toImage().pixel(x, y); }
    static QRgb Rgb(std::uint32_t color) { return platform::SystemColor(color).rgb(); }
    // Expects the button face on every glyph but the lit one. With lit = -1 no index matches, so
    // litColor is not used.
    void CheckColours(int lit, std::uint32_t litColor) {
        for (int i = 0; i < StripButton::Count; ++i)
            QCOMPARE(buttons[i]->foreColor(), i == lit ? litColor : ButtonFace);
    }

private slots:
    // Qt Test runs this before every data row, so no stroke, colour or hover state carries over
    // from one row to the next.
    void init() {
        skin = std::make_unique<SkinWidget>();
        for (int i = 0; i < StripButton::Count; ++i) {
            buttons[i] = new GlyphButton(i, "3", skin.get());
            buttons[i]->setGeometry(StripButtons::Rows[i].place);
        }
        looks = std::make_unique<modButtonDownUp>(*skin, buttons);
    }
    // The looks object was built on a reference to the skin, so it goes first.
    void cleanup() {
        looks.reset();
        skin.reset();
    }

    void pressAndRelease_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("prev device") << 0;
        QTest::newRow("close") << 9;
        QTest::newRow("key style") << 12;
        QTest::newRow("tempo down") << 15;
        QTest::newRow("beats") << 17;
        QTest::newRow("open") << 25;
    }
    void pressAndRelease() {
        QFETCH(int, index);
        const QRect place = StripButtons::Rows[index].place;
        const Frame f = FrameOf(index);

        looks->DrawButtonDown(index);
        QCOMPARE(Describe(skin->strokes()), Describe(Sunk(f)));
        QCOMPARE(buttons[index]->foreColor(), M::Red);
        QCOMPARE(buttons[index]->pos(), place.topLeft() + QPoint(1, 1));
        QCOMPARE(SkinPixel(f.x0, f.y0), Rgb(ButtonShadow));
        QCOMPARE(SkinPixel(f.x1, f.y0 + 1), Rgb(Highlight3D));
        QCOMPARE(SkinPixel(f.x0 + 1, f.y1), Rgb(Highlight3D));

        // Up measures from the shifted place, which gives the same frame back.
        looks->DrawButtonUp(index);
        // The lifted frame is expected alone: the strokes of the sunk one, on the same corners,
        // must have left the list.
        QCOMPARE(Describe(skin->strokes()), Describe(Lifted(f)));
        QCOMPARE(buttons[index]->foreColor(), Window);
        QCOMPARE(buttons[index]->geometry(), place);
        QCOMPARE(SkinPixel(f.x0, f.y0), Rgb(Highlight3D));
        QCOMPARE(SkinPixel(f.x1, f.y0 + 1), Rgb(ButtonShadow));
        QCOMPARE(SkinPixel(f.x1, f.y1), Rgb(ButtonShadow));
        QCOMPARE(looks->HoverButton(), M::NoButton); // pressing leaves the hover state alone
    }

    void hoverMovesFromButtonToButton_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("channel pair") << 2 << 3;
        QTest::newRow("window buttons") << 11 << 9;
        QTest::newRow("strip to jukebox") << 16 << 26;
    }
    void hoverMovesFromButtonToButton() {
        QFETCH(int, first);
        QFETCH(int, second);
        const Frame a = FrameOf(first), b = FrameOf(second);

        looks->DrawButtonHover(first);
        QCOMPARE(looks->HoverButton(), first);
        // The hover frame starts at the frame's corner but has the button's own size, two pixels
        // less each way than the distance from x0 to x1 and y0 to y1.
        QCOMPARE(looks->HoverFrame(),
                 QRect(QPoint(a.x0, a.y0), StripButtons::Rows[first].place.size()));
        QCOMPARE(Describe(skin->strokes()), Describe(Hovered(a)));
        CheckColours(first, Window);
        QCOMPARE(buttons[first]->geometry(), StripButtons::Rows[first].place); // no shift on hover

        looks->DrawButtonHover(second);
        QCOMPARE(looks->HoverButton(), second);
        // The old frame is erased before the new one is drawn, and the first button's hover
        // strokes are no longer listed.
        QCOMPARE(Describe(skin->strokes()), Describe(std::vector{Erased(a)} + Hovered(b)));
        CheckColours(second, Window);
        QCOMPARE(SkinPixel(a.x0, a.y0), qRgb(0, 0, 0));
        QCOMPARE(SkinPixel(a.x1, a.y1), qRgb(0, 0, 0));
        QCOMPARE(SkinPixel(b.x0, b.y1 - 1), Rgb(Highlight3D));
        QCOMPARE(SkinPixel(b.x0 + 1, b.y1), Rgb(ButtonShadow));
    }

    void hoverOverTheSameButtonDrawsNothing() {
        looks->DrawButtonHover(7);
        const std::vector<Stroke> before = skin->strokes();
        // Red serves as a marker: a second hover that recoloured the glyph would turn it back to
        // the Window colour.
        buttons[7]->setForeColor(M::Red);
        looks->DrawButtonHover(7);
        QCOMPARE(Describe(skin->strokes()), Describe(before));
        QCOMPARE(buttons[7]->foreColor(), M::Red);
    }

    void hoverNoneClearsTheLook_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("pressed");
        QTest::newRow("hovered") << 5 << false;
        QTest::newRow("hovered, pressed and released") << 20 << true;
    }
    void hoverNoneClearsTheLook() {
        QFETCH(int, index);
        QFETCH(bool, pressed);
        const Frame f = FrameOf(index);
        looks->DrawButtonHover(index);
        if (pressed) {
            looks->DrawButtonDown(index);
            looks->DrawButtonUp(index);
        }
        buttons[0]->setForeColor(M::Red); // every glyph goes back to the button face
        looks->DrawButtonHover(M::NoButton);
        QCOMPARE(looks->HoverButton(), M::NoButton);
        // Both rows end in the same single stroke, so a press and release in between must not make
        // the hover forget its frame.
        QCOMPARE(Describe(skin->strokes()), Describe({Erased(f)}));
        CheckColours(-1, 0);
        QCOMPARE(SkinPixel(f.x0, f.y0), qRgb(0, 0, 0));
        QCOMPARE(SkinPixel(f.x1, f.y0 + 2), qRgb(0, 0, 0));

        looks->DrawButtonHover(M::NoButton); // nothing more to clear
        QCOMPARE(skin->strokes().size(), size_t(1));
    }

    void noButtonDrawsNothing() {
        looks->DrawButtonDown(M::NoButton);
        looks->DrawButtonUp(M::NoButton);
        QVERIFY(skin->strokes().empty());
        // Nothing has set a colour yet, so this also requires new buttons to start with the button
        // face.
        CheckColours(-1, 0);
    }
};

QTEST_MAIN(TestButtonDrawing)
#include "tst_buttondrawing.moc"
