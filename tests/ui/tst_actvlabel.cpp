// The active label: its border styles, text place, looks and the order of its events.
#include "UiTestPalette.h"
#include "platform/PropertyBag.h"
#include "ui/ActvLabel.h"

#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <cmath>

namespace {

// Drives ActvLabel as a user and a form would, then checks the resulting pixels, property values
// and signals. Setup gives a label fixed colours and an unsmoothed font, Grab paints it into an
// image, and InkRows finds the rows where a colour shows, so a text position becomes a number to
// compare. Send delivers mouse events straight to the widget, with no window shown. A slot with a
// _data partner runs once per row of that partner. Grab is itself a paint, so the number of grabs
// matters where a look changes from one paint to the next.
constexpr std::uint32_t Yellow = 0x00FFFF; // colour values: red in the low byte
constexpr std::uint32_t Blue = 0xFF0000;
const QColor QYellow(0xFF, 0xFF, 0x00), QBlue(0x00, 0x00, 0xFF);

QFont Sharp() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    // Smoothed glyph edges would blend pen and background into shades that the exact colour
    // comparison in InkRows does not count as ink.
    font.setStyleStrategy(QFont::NoAntialias); // ink pixels in the pen colour exactly
    return font;
}

// The four colours differ from one another, so a pixel tells which property painted it. Tests that
// set a border, caption or position do so after this call; what they leave alone keeps the label's
// own default.
void Setup(ActvLabel& label, int w, int h) {
    label.resize(w, h);
    label.setFont(Sharp());
    label.setBackcolor(Yellow);
    label.setForecolor(Blue);
    label.setHighlightForecolor(0x00FF00);
    label.setHighlightBackcolor(0x000080);
}

QImage Grab(ActvLabel& label) {
    return label.grab().toImage();
}

// Rows with a pixel of the colour, inside the columns and rows given.
std::pair<int, int> InkRows(const QImage& image, const QColor& ink, QRect area) {
    // -1 stands for no ink found, and tests rely on it: a first row of -1 means the colour is
    // absent from the area.
    int first = -1, last = -1;
    // QRect::bottom() and right() are the last row and column inside the rectangle, hence <=.
    // QRect(0, 0, 60, 60) scans 0 to 59.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == ink) {
                if (first < 0) first = y;
                last = y;
                // Leaves the column loop only. One hit settles a row, and the scan goes on
                // downwards so that last ends at the lowest inked row, whatever blank rows lie
                // between.
                break;
            }
    return {first, last};
}

void Send(QWidget& w, QEvent::Type type, QPointF at, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, w.mapToGlobal(at), button, buttons, Qt::NoModifier);
    // sendEvent runs the handler before it returns, so the event may live on the stack and a test
    // can check the label right after the call.
    QCoreApplication::sendEvent(&w, &event);
}

} // namespace

class tst_actvlabel : public QObject {
    Q_OBJECT
private slots:
    // QTest runs this slot once before the test slots, so the palette is set before a label is
    // painted and its edges are compared with the uitest colours.
    void initTestCase() { uitest::UsePalette(); }

    void borders_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QColor>("corner");    // (0, 0)
        QTest::addColumn<QColor>("farCorner"); // (W-1, H-1)
        QTest::addColumn<QColor>("inner");     // (1, 1)
        QTest::addColumn<QColor>("innerFar");  // (W-2, H-2)
        QTest::newRow("0 none") << 0 << QYellow << QYellow << QYellow << QYellow;
        QTest::newRow("1 line") << 1 << QBlue << QBlue << QYellow << QYellow;
        // An edge is two pixels wide, so each corner is probed at two depths. Sunken uses the same
        // four colours with the light and dark sides exchanged: Light3D moves from the outer near
        // corner to the inner far one.
        QTest::newRow("2 raised") << 2 << uitest::Light3D << uitest::Dark << uitest::Hilite3D
                                  << uitest::Shade;
        QTest::newRow("3 sunken") << 3 << uitest::Shade << uitest::Hilite3D << uitest::Dark
                                  << uitest::Light3D;
        // A style number beyond the four known ones must draw no border rather than fail.
        QTest::newRow("7 as none") << 7 << QYellow << QYellow << QYellow << QYellow;
    }
    // An empty caption paints only the background and the border.
    void borders() {
        QFETCH(int, style);
        QFETCH(QColor, corner);
        QFETCH(QColor, farCorner);
        QFETCH(QColor, inner);
        QFETCH(QColor, innerFar);
        ActvLabel label;
        Setup(label, 40, 20);
        label.setCaption(QString());
        label.setBorderStyle(style);
        const QImage image = Grab(label);
        QCOMPARE(image.pixelColor(0, 0), corner);
        QCOMPARE(image.pixelColor(39, 19), farCorner);
        QCOMPARE(image.pixelColor(1, 1), inner);
        QCOMPARE(image.pixelColor(38, 18), innerFar);
        // With a 40 by 20 label and borders of at most two pixels, columns 2 to 37 and rows 2 to
        // 17 must be plain background. This also proves that an empty caption leaves no ink.
        for (int y = 2; y < 18; ++y)
            for (int x = 2; x < 38; ++x)
                QCOMPARE(image.pixelColor(x, y), QYellow);
    }

    // The caption's top by Position, halves of the spare height going to the even pixel;
    // a caption taller than the label stays at the top border.
    void position_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("border");
        QTest::addColumn<int>("spare");  // H - 3b - t
        QTest::addColumn<int>("offset"); // expected top - b
        // Two rows are needed to pin the rounding: 7 / 2 = 3.5 goes up to 4 while 9 / 2 = 4.5 goes
        // down to 4. Plain rounding up would give 5 in the second, and truncation 3 in the first.
        QTest::newRow("middle, 3.5 to 4") << 1 << 0 << 7 << 4;
        QTest::newRow("middle, 4.5 to 4") << 1 << 0 << 9 << 4;
        QTest::newRow("middle, 5.5 to 6 in a line") << 1 << 1 << 11 << 6;
        QTest::newRow("middle, 2.5 to 2 in an edge") << 1 << 2 << 5 << 2;
        QTest::newRow("bottom") << 2 << 0 << 9 << 9;
        QTest::newRow("bottom in an edge") << 2 << 2 << 9 << 9;
        // Half of -6 would be -3 and cut off the top of the text; the expected offset stays 0.
        QTest::newRow("middle, too tall") << 1 << 0 << -6 << 0;
        QTest::newRow("top") << 0 << 1 << 9 << 0;
    }
    void position() {
        QFETCH(int, position);
        QFETCH(int, border);
        QFETCH(int, spare);
        QFETCH(int, offset);
        // The border width in pixels doubles as the style number here: 0 none, 1 line, 2 raised
        // edge.
        const int style = border == 2 ? 2 : border;
        // The drawn caption's height, as the painter measures it.
        const int t = QFontMetrics(Sharp())
                          .boundingRect(QRect(0, 0, 80, 100), Qt::AlignTop | Qt::TextWordWrap, "Hg")
                          .height();
        // Solves the row's spare = H - 3b - t for H, so the rows hold whatever height the
        // installed font has. With b = 1, spare = 11 and t = 13 the label is 27 high.
        const int H = spare + 3 * border + t;
        // Where the ink starts for a caption drawn at the text rectangle's top.
        ActvLabel reference;
        // Glyphs do not begin at the very top of their text rectangle. Measuring that gap on a
        // label with the text at the top lets it be added to the expected row below, instead of
        // being assumed.
        Setup(reference, 80, 60);
        reference.setCaption("Hg");
        reference.setPosition(0);
        const int inkAtTop = InkRows(Grab(reference), QBlue, QRect(0, 0, 80, 60)).first;

        ActvLabel label;
        Setup(label, 80, H);
        label.setBorderStyle(style);
        label.setCaption("Hg");
        label.setPosition(position);
        const QImage image = Grab(label);
        // The line border is drawn in the text colour, so it has to stay outside the searched area
        // or its top row would be taken for the caption. Starting at column 3 and at row border
        // does that.
        const int ink = InkRows(image, QBlue, QRect(3, border, 67, H - 2 * border)).first;
        QCOMPARE(ink, inkAtTop + border + offset);
    }

    void wordWrap() {
        ActvLabel label;
        Setup(label, 60, 60);
        label.setPosition(0);
        label.setCaption("one two three four");
        // The caption is too wide for 60 pixels at this font size, so wrapping must spread its ink
        // over more than one line height, while the unwrapped text must stay within one.
        const auto wrapped = InkRows(Grab(label), QBlue, QRect(0, 0, 60, 60));
        label.setWordWrap(false);
        const auto single = InkRows(Grab(label), QBlue, QRect(0, 0, 60, 60));
        QVERIFY(wrapped.second - wrapped.first > QFontMetrics(Sharp()).height());
        QVERIFY(single.second - single.first < QFontMetrics(Sharp()).height());
    }

    // "&OK" shows OK, O underlined: the same ink columns as "OK", plus a line below.
    void ampersandUnderlines() {
        ActvLabel plain, mnemonic;
        for (ActvLabel* l : {&plain, &mnemonic}) {
            Setup(*l, 60, 20);
            l->setPosition(0);
        }
        plain.setCaption("OK");
        mnemonic.setCaption("&OK");
        const QImage a = Grab(plain), b = Grab(mnemonic);
        // The counterpart of InkRows for columns: outer loop over x, and the first inked pixel
        // settles a column.
        auto columns = [](const QImage& image) {
            int first = -1, last = -1;
            for (int x = 0; x < image.width(); ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (image.pixelColor(x, y) == QBlue) {
                        if (first < 0) first = x;
                        last = x;
                        break;
                    }
            return std::pair{first, last};
        };
        // A literal ampersand would push the letters right and widen the text. An equal first
        // column and a last column no further right rule that out; the lower last row then shows
        // the underline.
        QCOMPARE(columns(b).first, columns(a).first);
        QVERIFY(columns(b).second <= columns(a).second);
        QVERIFY(InkRows(b, QBlue, b.rect()).second > InkRows(a, QBlue, a.rect()).second);
    }

    // Disabled text is grey; a single-line frame takes the text colour one paint later.
    void disabledGreyAndOutline() {
        ActvLabel label;
        Setup(label, 60, 20);
        label.setBorderStyle(1);
        label.setCaption("OK");
        // This grab also counts as the paint that fixes the frame colour for the next one.
        // Dropping it, or adding a grab after setEnabled, would shift the sequence checked below.
        QCOMPARE(Grab(label).pixelColor(0, 0), QBlue);
        label.setEnabled(false);
        QImage image = Grab(label);
        QCOMPARE(image.pixelColor(0, 0), QBlue); // the colour of the paint before
        // The area leaves out the frame, which is still blue in this image, so what is found is
        // caption ink: grey present, blue gone.
        QVERIFY(InkRows(image, uitest::Grey, QRect(2, 2, 56, 16)).first >= 0);
        QCOMPARE(InkRows(image, QBlue, QRect(2, 2, 56, 16)).first, -1);
        image = Grab(label);
        QCOMPARE(image.pixelColor(0, 0), uitest::Grey);
        QCOMPARE(label.Forecolor(), platform::SysColor::GrayText);
    }

    void hoverLook() {
        ActvLabel label;
        Setup(label, 60, 20);
        label.setCaption("x");
        Send(label, QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::NoButton);
        QVERIFY(label.MouseOver());
        // Forecolor() reports the colour in force, not the one last set: the highlight colour
        // while the mouse is over the label, and Blue again after the leave event.
        QCOMPARE(label.Forecolor(), std::uint32_t(0x00FF00));
        // 0x000080 has its 0x80 in the low byte, which is red, so the background becomes
        // QColor(0x80, 0, 0). Pixel (0, 0) is clear of the caption.
        QCOMPARE(Grab(label).pixelColor(0, 0), QColor(0x80, 0, 0));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&label, &leave);
        QVERIFY(!label.MouseOver());
        QCOMPARE(label.Forecolor(), Blue);
        QCOMPARE(Grab(label).pixelColor(0, 0), QYellow);
    }

    // Scripts: m x y (move), M x y (move, left held), l (leave), p x y (left press),
    // r x y (left release), R x y (right release).
    void events_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        QTest::newRow("enter then move") << "m 5 5"
                                         << "enter move";
        QTest::newRow("enter once") << "m 5 5; m 6 6"
                                    << "enter move move";
        QTest::newRow("exit once by leaving") << "m 5 5; l; l"
                                              << "enter move exit";
        // Leaving is detected from the position, since a held button keeps moves coming from
        // outside. At x = 90 on a 60 wide label exit comes before that move; the second outside
        // move adds no other exit.
        QTest::newRow("drag out exits once") << "m 5 5; M 90 5; M 95 5"
                                             << "enter move exit move move";
        QTest::newRow("click before up") << "p 5 5; r 5 5"
                                         << "down click up";
        // A release alone is enough for a click; no press has to come first.
        QTest::newRow("any button clicks") << "R 5 5"
                                           << "click up";
        // The label is 60 by 20, so its last pixel is (59, 19), yet (60, 20) still counts as
        // inside. The next row shows that 61 does not.
        QTest::newRow("edge is inside") << "r 60 20"
                                        << "click up";
        QTest::newRow("release outside") << "p 5 5; r 61 5"
                                         << "down up";
        QTest::newRow("release above") << "r 5 -1"
                                       << "up";
    }
    void events() {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        ActvLabel label;
        Setup(label, 60, 20);
        QStringList log;
        // The lambdas run directly when the signal is emitted, so the log holds the true order,
        // such as click before up.
        connect(&label, &ActvLabel::MouseEnter, [&] { log << "enter"; });
        connect(&label, &ActvLabel::MouseExit, [&] { log << "exit"; });
        connect(&label, &ActvLabel::Click, [&] { log << "click"; });
        connect(&label, &ActvLabel::MouseMove, [&] { log << "move"; });
        connect(&label, &ActvLabel::MouseDown, [&] { log << "down"; });
        connect(&label, &ActvLabel::MouseUp, [&] { log << "up"; });
        // "p 5 5; r 5 5" splits into two steps, and each step into a letter and two numbers. "l"
        // has no numbers and leaves the point at its default, which the leave event does not use.
        for (const QString& step : script.split("; ")) {
            const QStringList f = step.split(' ');
            const QPointF at =
                f.size() == 3 ? QPointF(f[1].toDouble(), f[2].toDouble()) : QPointF();
            if (f[0] == "m") Send(label, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
            if (f[0] == "M") Send(label, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
            if (f[0] == "p")
                Send(label, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            if (f[0] == "r")
                Send(label, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            if (f[0] == "R")
                Send(label, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
            if (f[0] == "l") {
                QEvent leave(QEvent::Leave);
                QCoreApplication::sendEvent(&label, &leave);
            }
        }
        QCOMPARE(log.join(' '), expected);
    }

    void propertyBagDefaults() {
        QWidget form;
        ActvLabel label(&form);
        // Set beforehand so that reading an empty bag has to overwrite it; a read that skipped
        // absent keys would leave "x" in place.
        label.setCaption("x");
        label.ReadProperties(platform::PropertyBag());
        QCOMPARE(label.Caption(), QString());
        QCOMPARE(label.Alignment(), 0);
        QCOMPARE(label.Position(), 1);
        QCOMPARE(label.Forecolor(), ActvLabel::AmbientForecolor);
        QCOMPARE(label.Backcolor(), ActvLabel::AmbientBackcolor);
        QCOMPARE(label.HighlightForecolor(), platform::SysColor::HighlightText);
        QCOMPARE(label.HighlightBackcolor(), platform::SysColor::Highlight);
        // The font's default is the parent's, which is why this label needs a form around it.
        QCOMPARE(label.Font(), form.font());
        QVERIFY(label.Highlight() && label.Enabled() && label.WordWrap());
        QCOMPARE(label.BorderStyle(), 0);
        QCOMPARE(label.MousePointer(), std::int16_t(0));
        platform::PropertyBag bag;
        // Values equal to their defaults are not stored. On failure the message lists the keys
        // that were written anyway.
        label.WriteProperties(bag);
        QVERIFY2(bag.values().isEmpty(), qPrintable(bag.values().keys().join(',')));
    }

    void propertyBagRoundTrip() {
        QWidget form;
        ActvLabel a(&form);
        // All 14 properties get a value other than their default, because a default would not be
        // written and the count below would fall short. A new stored property needs a line here
        // and a higher count.
        a.setCaption("&OK");
        a.setAlignment(2);
        a.setPosition(2);
        a.setFont(Sharp());
        a.setForecolor(Blue);
        a.setBackcolor(Yellow);
        a.setHighlightForecolor(1);
        a.setHighlightBackcolor(2);
        a.setHighlightFont(Sharp());
        a.setHighlight(false);
        a.setMousePointer(2);
        a.setEnabled(false);
        a.setBorderStyle(3);
        a.setWordWrap(false);
        platform::PropertyBag bag;
        a.WriteProperties(bag);
        QCOMPARE(bag.values().size(), 14);
        ActvLabel b(&form);
        b.ReadProperties(bag);
        QCOMPARE(b.Caption(), QString("&OK"));
        QCOMPARE(b.Alignment(), 2);
        QCOMPARE(b.Position(), 2);
        QCOMPARE(b.Font(), Sharp());
        // b is disabled but has not been painted, and still gives its stored Blue. Once painted, a
        // disabled label gives GrayText, as in disabledGreyAndOutline, so a grab before this line
        // would change the outcome.
        QCOMPARE(b.Forecolor(), Blue);
        QCOMPARE(b.Backcolor(), Yellow);
        QCOMPARE(b.HighlightForecolor(), 1u);
        QCOMPARE(b.HighlightBackcolor(), 2u);
        QCOMPARE(b.HighlightFont(), Sharp());
        QVERIFY(!b.Highlight() && !b.Enabled() && !b.WordWrap());
        QCOMPARE(b.MousePointer(), std::int16_t(2));
        QCOMPARE(b.BorderStyle(), 3);
    }
};

QTEST_MAIN(tst_actvlabel)
#include "tst_actvlabel.moc"
