/*
 * Draws a button's caption in two stages: the index gives the font from the strip's table, and the
 * font's face with the caption gives a glyph. Letters go to Qt's text drawing, the other glyphs to
 * DrawSymbol, which builds them from polygons, rectangles and strokes. Each symbol has a box in
 * design pixels, which Box places in the button and Pen turns into a coordinate system. The shapes
 * can therefore use fixed numbers at any size.
 */
#include "GlyphPainter.h"

#include "StripButtons.h"
#include "platform/desktop/TextFonts.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

namespace GlyphPainter {

namespace {
// Design em sizes of the symbol faces; the glyphs below are drawn for these and scaled.
constexpr double WebdingsEm = 9;   // 6.75 pt
constexpr double SmallArrowEm = 7; // 5.25 pt
constexpr double MediaEm = 11;     // 8.25 pt

// Converts points to whole pixels at 96 dots per inch: 6.75 gives 9, 5.25 gives 7 and 8.25 gives
// 11, the three design ems above. A button at its design size is thus drawn at scale 1.
int PixelSize(double points) {
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

// A w x h box (in design pixels, times scale) centred in rect, or against its right edge,
// with its corner on a whole pixel so that straight edges stay sharp at ratio 1.
QRectF Box(const QRectF& rect, double w, double h, double scale, bool right) {
    w *= scale;
    h *= scale;
    // In a rect from 0 to 20 a box 4 wide starts at 8 when centred and at 15 when right-aligned,
    // which leaves one pixel free at the right edge.
    const double x = right ? rect.right() - w - 1 : std::floor(rect.center().x() - w / 2);
    const double y = std::floor(rect.center().y() - h / 2);
    return QRectF(right ? std::floor(x) : x, y, w, h);
}

// Draws in design coordinates of a box.
class Pen {
public:
    // Holds the painter in the coordinates of one box for as long as the object lives. The
    // constructor saves the painter's state and the destructor restores it, so the painter must
    // outlive the Pen and each symbol keeps its Pen in a block of its own.
    Pen(QPainter& p, const QRectF& box, double scale, const QColor& color) : p_(p), color_(color) {
        p_.save();
        // Moving before scaling keeps the corner in the button's own pixels; in the other order
        // the corner would be multiplied by the scale too.
        p_.translate(box.topLeft());
        p_.scale(scale, scale);
        // Without an outline a filled shape ends exactly at its given corners; strokePath brings
        // its own pen.
        p_.setPen(Qt::NoPen);
        p_.setBrush(color);
    }
    ~Pen() { p_.restore(); }
    // A copy would restore the painter a second time for a single save.
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;

    void fill(std::initializer_list<QPointF> points) {
        p_.drawPolygon(QPolygonF(QList<QPointF>(points)));
    }
    void fill(const QRectF& r) { p_.fillRect(r, color_); }
    void stroke(const QPainterPath& path, double width) {
        // Flat caps end a line at its given points, and mitred joins keep the corners of the
        // folder and the metronome pointed.
        p_.strokePath(path, QPen(color_, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    }
    void line(QPointF a, QPointF b, double width) {
        QPainterPath path(a);
        path.lineTo(b);
        stroke(path, width);
    }
    void ellipse(const QRectF& r) { p_.drawEllipse(r); }
    QPainter& painter() { return p_; }

private:
    QPainter& p_;
    QColor color_;
};

// A pushpin seen from the side, needle down, in a 9 x 9 box.
void DrawPin(Pen& pen) {
    pen.fill(QRectF(2, 0, 5, 1.5));   // cap
    pen.fill(QRectF(3, 1.5, 3, 3.5)); // grip
    pen.fill(QRectF(1, 5, 7, 1.5));   // collar
    pen.fill(QRectF(4, 6.5, 1, 2.5)); // needle
}

void DrawSymbol(QPainter& p, const QRectF& rect, Glyph glyph, double em, bool right,
                const QColor& color) {
    // Relies on the order of the enumeration: everything from Play on, the folder included, is
    // drawn for the media em. A new glyph has to be put on the right side of Play, or it is scaled
    // from the wrong size.
    const bool media = glyph >= Glyph::Play;
    const bool small = glyph == Glyph::TriangleUp || glyph == Glyph::TriangleDown;
    // Play at an em of 11 pixels has scale 1 and a 7 x 9 box; at 22 pixels it has scale 2 and
    // fills 14 x 18.
    const double scale = em / (media ? MediaEm : small ? SmallArrowEm : WebdingsEm);
    auto box = [&](double w, double h) { return Box(rect, w, h, scale, right); };

    switch (glyph) {
    case Glyph::TriangleLeft: {
        Pen pen(p, box(4, 7), scale, color);
        pen.fill({{4, 0}, {4, 7}, {0, 3.5}});
        break;
    }
    case Glyph::TriangleRight: {
        Pen pen(p, box(4, 7), scale, color);
        pen.fill({{0, 0}, {0, 7}, {4, 3.5}});
        break;
    }
    case Glyph::Speaker: { // the speaker seen from the front: the middle of the stage
        Pen pen(p, box(9, 9), scale, color);
        QPainterPath ring;
        ring.addEllipse(QRectF(0.5, 0.5, 8, 8));
        pen.stroke(ring, 1);
        pen.ellipse(QRectF(3, 3, 3, 3));
        break;
    }
    case Glyph::Close: {
        Pen pen(p, box(7, 7), scale, color);
        pen.line({0.5, 0.5}, {6.5, 6.5}, 1.6);
        pen.line({6.5, 0.5}, {0.5, 6.5}, 1.6);
        break;
    }
    case Glyph::PinOn: { // pinned: upright, the needle in
        Pen pen(p, box(9, 9), scale, color);
        DrawPin(pen);
        break;
    }
    case Glyph::PinOff: { // loose: lying on its side
        Pen pen(p, box(9, 9), scale, color);
        // Turns the pin about the middle of its 9 x 9 box. The needle's tip at (4.5, 9) lands at
        // (0, 4.5), so the pin points left and stays inside the box.
        pen.painter().translate(4.5, 4.5);
        pen.painter().rotate(90);
        pen.painter().translate(-4.5, -4.5);
        DrawPin(pen);
        break;
    }
    case Glyph::Minimise: {
        Pen pen(p, box(7, 7), scale, color);
        pen.fill(QRectF(0.5, 5, 6, 2));
        break;
    }
    case Glyph::TriangleUp: {
        Pen pen(p, box(7, 4), scale, color);
        pen.fill({{0, 4}, {7, 4}, {3.5, 0}});
        break;
    }
    case Glyph::TriangleDown: {
        Pen pen(p, box(7, 4), scale, color);
        pen.fill({{0, 0}, {7, 0}, {3.5, 4}});
        break;
    }
    case Glyph::Metronome: {
        Pen pen(p, box(9, 9), scale, color);
        QPainterPath body;
        body.moveTo(3, 0.5);
        body.lineTo(6, 0.5);
        body.lineTo(8.5, 8.5);
        body.lineTo(0.5, 8.5);
        body.closeSubpath();
        pen.stroke(body, 1);
        pen.fill(QRectF(0, 6.5, 9, 2.5));  // the foot
        pen.line({4.5, 7}, {8.5, 0}, 1.2); // the pendulum swung out
        pen.fill(QRectF(5.6, 3, 2, 1.6));  // its weight
        break;
    }
    case Glyph::Play: {
        Pen pen(p, box(7, 9), scale, color);
        pen.fill({{0, 0}, {0, 9}, {7, 4.5}});
        break;
    }
    case Glyph::Pause: {
        Pen pen(p, box(8, 8), scale, color);
        pen.fill(QRectF(0, 0, 3, 8));
        pen.fill(QRectF(5, 0, 3, 8));
        break;
    }
    case Glyph::Stop: {
        Pen pen(p, box(7, 7), scale, color);
        pen.fill(QRectF(0, 0, 7, 7));
        break;
    }
    case Glyph::PreviousFile: {
        Pen pen(p, box(8, 8), scale, color);
        pen.fill(QRectF(0, 0, 2, 8));
        // The tip touches the bar at 2, so the two shapes fill the box without a gap; NextFile is
        // the mirror image.
        pen.fill({{8, 0}, {8, 8}, {2, 4}});
        break;
    }
    case Glyph::NextFile: {
        Pen pen(p, box(8, 8), scale, color);
        pen.fill({{0, 0}, {0, 8}, {6, 4}});
        pen.fill(QRectF(6, 0, 2, 8));
        break;
    }
    case Glyph::Rewind: {
        Pen pen(p, box(10, 8), scale, color);
        pen.fill({{5, 0}, {5, 8}, {0, 4}});
        pen.fill({{10, 0}, {10, 8}, {5, 4}});
        break;
    }
    case Glyph::Forward: {
        Pen pen(p, box(10, 8), scale, color);
        pen.fill({{0, 0}, {0, 8}, {5, 4}});
        pen.fill({{5, 0}, {5, 8}, {10, 4}});
        break;
    }
    case Glyph::OpenFolder: {
        Pen pen(p, box(12, 9), scale, color);
        QPainterPath back; // the folder's back with its tab
        back.moveTo(0.5, 8.5);
        back.lineTo(0.5, 0.5);
        back.lineTo(4, 0.5);
        back.lineTo(5, 1.5);
        back.lineTo(9.5, 1.5);
        back.lineTo(9.5, 3.5);
        pen.stroke(back, 1);
        pen.fill({{2.5, 4}, {12, 4}, {10, 9}, {0.5, 9}}); // the open front
        break;
    }
    // Paint draws letters itself and does not send them here. Without a default case the compiler
    // can warn about a glyph that has no drawing.
    case Glyph::Text:
        break;
    }
}
} // namespace

ButtonFont FontOf(int index) {
    // The range is checked before the table is read, so an index without a row gets the fallback
    // below.
    if (index >= 0 && index < StripButton::Count) return StripButtons::Rows[index].font;
    return {Face::Arial, 6.75, false, false};
}

QFont TextFont(double points, bool bold) {
    QFont font;
    font.setFamilies(platform::TextFonts::Families());
    // A size in pixels keeps the letters in step with the symbols, which are scaled from the same
    // PixelSize; a point size would follow the screen's resolution.
    font.setPixelSize(PixelSize(points));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

Glyph GlyphOf(Face face, const QString& caption) {
    // A symbol is a single character, so words such as "Stop" and the empty caption are text in
    // every face.
    if (caption.size() != 1) return Glyph::Text;
    // A character outside Latin-1 becomes 0 here, matches no case and stays text.
    const char c = caption.at(0).toLatin1();
    // The face has to be known first, as the same character differs between them: "1" is the pin
    // in Webdings, the folder in Wingdings and a plain digit in Arial.
    switch (face) {
    case Face::Webdings:
        switch (c) {
        case '3':
            return Glyph::TriangleLeft;
        case '4':
            return Glyph::TriangleRight;
        case '<':
            return Glyph::Speaker;
        case 'r':
            return Glyph::Close;
        case '1':
            return Glyph::PinOn;
        case '2':
            return Glyph::PinOff;
        case '0':
            return Glyph::Minimise;
        case '5':
            return Glyph::TriangleUp;
        case '6':
            return Glyph::TriangleDown;
        case '=':
            return Glyph::Metronome;
        default:
            return Glyph::Text;
        }
    case Face::Mediascape:
        switch (c) {
        case 'A':
            return Glyph::Play;
        case 'B':
            return Glyph::Pause;
        case 'C':
            return Glyph::Stop;
        case 'F':
            return Glyph::NextFile;
        case 'G':
            return Glyph::PreviousFile;
        case 'H':
            return Glyph::Forward;
        case 'I':
            return Glyph::Rewind;
        default:
            return Glyph::Text;
        }
    case Face::Wingdings:
        return c == '1' ? Glyph::OpenFolder : Glyph::Text;
    case Face::Arial:
        return Glyph::Text;
    }
    // Reached only by a value outside the enumeration, since each case above returns.
    return Glyph::Text;
}

void Paint(QPainter& painter, const QRectF& rect, int index, const QString& caption,
           const QColor& color) {
    const ButtonFont font = FontOf(index);
    const Glyph glyph = GlyphOf(font.face, caption);
    // The hints, font and pen set below are undone by the restore at the end, so the caller's
    // painter keeps its own.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (glyph == Glyph::Text) {
        painter.setFont(TextFont(font.points, font.bold));
        painter.setPen(color);
        const Qt::Alignment horizontal = font.rightAligned ? Qt::AlignRight : Qt::AlignHCenter;
        painter.drawText(rect, int(horizontal | Qt::AlignVCenter), caption);
    } else {
        // The symbol gets the same pixel size and alignment that letters in this button would
        // have.
        DrawSymbol(painter, rect, glyph, PixelSize(font.points), font.rightAligned, color);
    }
    painter.restore();
}

} // namespace GlyphPainter
