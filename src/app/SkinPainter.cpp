#include "SkinPainter.h"

#include "GlyphPainter.h"
#include "SkinLayout.h"
#include "StatusLabels.h"
#include "StripButtons.h"
#include "widgets/SystemColors.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace SkinPainter {

namespace {
using platform::SysColor::ButtonShadow;
using platform::SysColor::Highlight3D;
namespace B = StripButton;
namespace L = StatusLabel;

QRect Button(int index) {
    return StripButtons::Rows[index].place;
}
QRect Label(int index) {
    return StatusLabels::Rows[index].place;
}

// The case's own shades around the base grey.
const QColor CaseLight(0x5e, 0x5e, 0x5e);
const QColor CaseDark(0x22, 0x22, 0x22);
const QColor PanelFace(0x4a, 0x4a, 0x4a);
const QColor WellDark(0x1a, 0x1a, 0x1a);
const QColor JukeboxFace(0x2e, 0x2e, 0x2e);
const QColor ScreenTop(0x12, 0x2a, 0x38);
const QColor ScreenBottom(0x07, 0x14, 0x1c);
const QColor ScreenRule(0x24, 0x46, 0x56);

QColor Win(const QPalette& palette, std::uint32_t value) {
    return platform::SystemColor(value, palette);
}

// A filled rectangle covers exact logical pixels where a pen stroke could straddle them; at ratio
// 2 a width of 1 becomes two device pixels.
void Pixels(QPainter& p, int x, int y, int w, int h, const QColor& c) {
    p.fillRect(QRect(x, y, w, h), c);
}

// A one-pixel bevel just outside r: raised puts the light on the top and left edges,
// sunk puts it on the bottom and right.
void Bevel(QPainter& p, const QRect& r, bool raised) {
    const QRect o = r.adjusted(-1, -1, 1, 1);
    const QColor& topLeft = raised ? CaseLight : CaseDark;
    const QColor& bottomRight = raised ? CaseDark : CaseLight;
    Pixels(p, o.left(), o.top(), o.width(), 1, topLeft);
    Pixels(p, o.left(), o.top(), 1, o.height(), topLeft);
    // Starting one pixel in leaves the bottom-left corner to the left edge, as the next line
    // leaves the top-right corner to the top edge.
    Pixels(p, o.left() + 1, o.bottom(), o.width() - 1, 1, bottomRight);
    Pixels(p, o.right(), o.top() + 1, 1, o.height() - 1, bottomRight);
}

// A sunk black well under a set of glyph buttons, wide enough for their frames: the
// hover look erases its frame in black, which must vanish into the well.
void ButtonWell(QPainter& p, std::initializer_list<int> indexes) {
    // Uniting with an empty rectangle gives the other one, so the first button sets the well. A 10
    // x 10 button takes 13 x 13, one pixel more on the left and top and two on the right and
    // bottom.
    QRect well;
    for (int i : indexes)
        well = well.united(SkinLayout::FrameArea(Button(i)));
    p.fillRect(well, Qt::black);
    Bevel(p, well, false);
}

void Legend(QPainter& p, const QRect& r, const QString& text, const QColor& color, double points,
            bool bold, Qt::Alignment align = Qt::AlignHCenter, double spacing = 0.4) {
    QFont font = GlyphPainter::TextFont(points, bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, int(align | Qt::AlignVCenter), text);
}

void EngravedLegend(QPainter& p, const QRect& r, const QString& text, const QColor& color,
                    double points, bool bold, Qt::Alignment align = Qt::AlignHCenter) {
    // The shadow has to go first, one pixel lower, so that the letters cover all but its lower
    // rim.
    Legend(p, r.translated(0, 1), text, QColor(0, 0, 0, 150), points, bold, align);
    Legend(p, r, text, color, points, bold, align);
}

void Case(QPainter& p, const QPalette& palette) {
    const QRect w = SkinLayout::Window;
    p.fillRect(w, Win(palette, BaseColor));
    // The case's rim: lit from the top left.
    Pixels(p, 0, 0, w.width(), 1, QColor(0x6a, 0x6a, 0x6a));
    Pixels(p, 0, 0, 1, w.height(), QColor(0x6a, 0x6a, 0x6a));
    Pixels(p, 1, w.height() - 1, w.width() - 1, 1, QColor(0x18, 0x18, 0x18));
    Pixels(p, w.width() - 1, 1, 1, w.height() - 1, QColor(0x18, 0x18, 0x18));
    Pixels(p, 1, w.height() - 2, w.width() - 2, 1, QColor(0x30, 0x30, 0x30));
    Pixels(p, w.width() - 2, 1, 1, w.height() - 2, QColor(0x30, 0x30, 0x30));

    // Grooves between the sections of the upper panel.
    for (int x : {382, 427}) {
        Pixels(p, x, 4, 1, 64, CaseDark);
        Pixels(p, x + 1, 4, 1, 64, CaseLight);
    }
    // Screws hold the plate: one by the logo and two at the foot.
    for (QPoint c : {QPoint(3, 3), QPoint(3, 149), QPoint(476, 149)}) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2a, 0x2a, 0x2a));
        p.drawEllipse(QPointF(c) + QPointF(0.5, 0.5), 2.0, 2.0);
        p.setBrush(QColor(0x6c, 0x6c, 0x6c));
        p.drawEllipse(QPointF(c) + QPointF(0.3, 0.3), 1.3, 1.3);
        p.setRenderHint(QPainter::Antialiasing, false);
    }
}

void Logo(QPainter& p) {
    const QRect r = Label(L::Logo);
    QFont font = GlyphPainter::TextFont(9.75, true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.6);
    // As a path the name can take a gradient fill and be placed by its inked outline, not by font
    // metrics.
    QPainterPath text;
    text.addText(0, 0, font, QStringLiteral("MELOTRIX"));
    const QRectF bounds = text.boundingRect();
    text.translate(r.left() + 2 - bounds.left(), r.center().y() + 0.5 - bounds.center().y());
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(text.translated(0, 1), QColor(0, 0, 0, 170));
    QLinearGradient face(0, text.boundingRect().top(), 0, text.boundingRect().bottom());
    face.setColorAt(0, QColor(0xcf, 0xe0, 0xff));
    face.setColorAt(0.5, QColor(0x7f, 0xa8, 0xf0));
    face.setColorAt(1, QColor(0x3f, 0x6f, 0xd0));
    p.fillPath(text, face);
    // A power light after the name.
    const QPointF led(text.boundingRect().right() + 5, r.center().y() + 0.5);
    // The glow has radius 3 and the disc 1.8, so the disc's edge falls on the stop at 0.6.
    QRadialGradient glow(led, 3);
    glow.setColorAt(0, QColor(0xff, 0x70, 0x50));
    glow.setColorAt(0.6, QColor(0xd0, 0x20, 0x10));
    glow.setColorAt(1, QColor(0x60, 0x10, 0x08));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(led, 1.8, 1.8);
    p.setRenderHint(QPainter::Antialiasing, false);
}

void Display(QPainter& p, const QPalette& palette) {
    using namespace SkinLayout;
    // The raised plate and its frame, Line1 to Line4.
    p.fillRect(DisplayPanel.adjusted(1, 1, -1, -1), PanelFace);
    const QColor light = Win(palette, Highlight3D), shadow = Win(palette, ButtonShadow);
    for (int i = 0; i < 4; ++i) {
        const QLine& l = DisplayLines[i];
        const QRect pixels = QRect(l.p1(), l.p2()).normalized();
        p.fillRect(pixels, i < 2 ? light : shadow);
    }
    // The screen sunk into it.
    const QRect s = DisplayScreen;
    Bevel(p, s, false);
    QLinearGradient glass(0, s.top(), 0, s.bottom());
    glass.setColorAt(0, ScreenTop);
    glass.setColorAt(1, ScreenBottom);
    p.fillRect(s, glass);
    p.fillRect(QRect(s.left(), s.top(), s.width(), s.height() / 2), QColor(255, 255, 255, 8));
    // Rules between the fields and above the tip bar.
    Pixels(p, s.left() + 3, 28, s.width() - 6, 1, ScreenRule);
    for (int x : {Label(L::ChannelLegend).left() - 4, Label(L::OctaveLegend).left() - 4})
        Pixels(p, x, s.top() + 3, 1, 28 - s.top() - 5, ScreenRule);

    const QColor silver = Win(palette, StatusLabels::Rows[L::DeviceLegend].color);
    Legend(p, Label(L::DeviceLegend), "DEVICE", silver, 6.75, false, Qt::AlignLeft);
    Legend(p, Label(L::ChannelLegend), "CHANNEL", silver, 6.75, false, Qt::AlignLeft);
    Legend(p, Label(L::OctaveLegend), "OCTAVE", silver, 6.75, false, Qt::AlignLeft);
}

void UpperControls(QPainter& p, const QPalette& palette) {
    using namespace SkinLayout;
    const QColor white = Win(palette, StatusLabels::Rows[L::DevicePairLegend].color);
    const QColor grey(0xa8, 0xa8, 0xa8);

    // Key style words.
    EngravedLegend(p, Label(L::KeyStyleLegend), "KEY STYLE", white, 6.75, false);
    ButtonWell(p, {B::KeyStyle, B::KeyPlay});

    // Instrument selector.
    EngravedLegend(p, QRect(Musical.left(), 47, Musical.width(), 9), "INSTRUMENT", white, 6, true,
                   Qt::AlignLeft);
    p.fillRect(Musical, Qt::black);
    Bevel(p, Musical, false);

    // The pairs under the display.
    EngravedLegend(p, Label(L::DevicePairLegend), "DEVICE", white, 6, true);
    EngravedLegend(p, Label(L::ChannelPairLegend), "CHANNEL", white, 6, true);
    EngravedLegend(p, Label(L::OctavePairLegend), "OCTAVE", white, 6, true);
    EngravedLegend(p, Label(L::SpeakerLegend), "SPEAKER", white, 6, true);
    ButtonWell(p, {B::PrevDevice, B::NextDevice});
    ButtonWell(p, {B::PrevChannel, B::NextChannel});
    ButtonWell(p, {B::OctaveDown, B::OctaveUp});
    ButtonWell(p, {B::SpeakerLeft, B::SpeakerCenter, B::SpeakerRight});

    // Slots of the three bars, with the scale marks between them.
    for (const QRect& bar : VolumeBars) {
        p.fillRect(bar, Qt::black);
        Bevel(p, bar, false);
    }
    for (int y = 10; y <= 50; y += 10) {
        Pixels(p, VolumeBars[2].right() + 2, y, 1, 1, grey);
        Pixels(p, VolumeBars[0].right() + 2, y, 1, 1, grey);
        Pixels(p, VolumeBars[2].left() - 3, y, 1, 1, grey);
    }
    EngravedLegend(p, Label(L::VolumeLegend), "VOLUME", white, 6, true);

    // Window buttons, tempo and beats.
    ButtonWell(p, {B::Close, B::OnTop, B::Icon});
    EngravedLegend(p, Label(L::TempoLegend), "TEMPO", grey, 6.75, true);
    const QRect tempo = Label(L::TempoNumber);
    QLinearGradient glass(0, tempo.top(), 0, tempo.bottom());
    glass.setColorAt(0, ScreenTop);
    glass.setColorAt(1, ScreenBottom);
    p.fillRect(tempo, glass);
    Bevel(p, tempo, false);
    ButtonWell(p, {B::TempoUp, B::TempoDown});
    EngravedLegend(p, Label(L::TimeLegend), "TIME", grey, 6.75, false);
    ButtonWell(p, {B::Tempo, B::Time});
}

void KeyboardWell(QPainter& p) {
    using namespace SkinLayout;
    // The keyboard lies in a well; when it is hidden the jukebox panel shows there.
    p.fillRect(JukeboxArea, JukeboxFace);
    Bevel(p, JukeboxArea, false);
    Pixels(p, JukeboxArea.left(), JukeboxArea.top(), JukeboxArea.width(), 1, WellDark);

    // The title strip, a small screen of its own.
    const QRect title = JukeboxTip.adjusted(-1, -1, 1, 1);
    // The strip is one pixel larger than the label on each side, 140 x 14, so that glass is left
    // around the label.
    QLinearGradient glass(0, title.top(), 0, title.bottom());
    glass.setColorAt(0, ScreenTop);
    glass.setColorAt(1, ScreenBottom);
    p.fillRect(title, glass);
    Bevel(p, title, false);
    // The position bar's slot and the list's well.
    p.fillRect(Position, Qt::black);
    Bevel(p, Position, false);
    p.fillRect(JukeboxList, Qt::black);
    Bevel(p, JukeboxList, false);

    // The well is the bounding rectangle of all seven frames, so the order of the list does not
    // matter and gaps between them are black too.
    ButtonWell(p, {B::Play, B::Pause, B::Stop, B::PrevFile, B::Rewind, B::Forward, B::NextFile});
    ButtonWell(p, {B::Open});
    ButtonWell(p, {B::AutoPlay, B::Repeat, B::RandomPlay});
    const QRect open = SkinLayout::FrameArea(Button(B::Open));
    const QRect modes = SkinLayout::FrameArea(Button(B::AutoPlay));
    // The word's box ends 5 pixels before the mode buttons' frame: with open ending at 100 and
    // modes starting at 150, it runs from 104 to 144.
    EngravedLegend(
        p, QRect(open.right() + 4, modes.top(), modes.left() - open.right() - 9, modes.height()),
        "MODE", QColor(0x9a, 0x9a, 0x9a), 6, true, Qt::AlignRight);
}
} // namespace

void Paint(QPainter& painter, const QPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    Case(painter, palette);
    Logo(painter);
    Display(painter, palette);
    UpperControls(painter, palette);
    KeyboardWell(painter);
    painter.restore();
}

QImage Render(qreal devicePixelRatio, const QPalette& palette) {
    const QSize size = SkinLayout::Window.size() * devicePixelRatio;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::black);
    QPainter painter(&image);
    Paint(painter, palette);
    return image;
}

QImage Render(qreal devicePixelRatio) {
    return Render(devicePixelRatio, QGuiApplication::palette());
}

} // namespace SkinPainter

// ---- SkinWidget ----

SkinWidget::SkinWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picKlavora"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true); // moves over the bare skin clear the buttons' hover look
    setGeometry(SkinLayout::Window);
    // The first picture costs ~10 ms, mostly the legends' fonts set up: made on a thread of
    // its own while the window opens, so the window thread only waits should it be late.
    rendering_ = std::async(std::launch::async,
                            [ratio = devicePixelRatioF(), palette = QGuiApplication::palette()] {
                                return SkinPainter::Render(ratio, palette);
                            });
}

SkinWidget::~SkinWidget() = default;

void SkinWidget::takeRendered() {
    if (rendering_.valid()) cache_ = rendering_.get();
}

void SkinWidget::drawBox(QPoint from, QPoint to, std::uint32_t color) {
    add({from, to, true, color});
}

void SkinWidget::drawLine(QPoint from, QPoint to, std::uint32_t color) {
    add({from, to, false, color});
}

namespace {
// The skin pixels a stroke covers, as at most four rectangles.
std::vector<QRect> PixelsOf(const SkinWidget::Stroke& s) {
    if (s.box) {
        // Both corners count: from (2, 2) to (5, 4) the outline is 4 x 3 pixels. The strips
        // overlap at the corners, where one colour is simply filled twice.
        const QRect r = QRect(s.from, s.to).normalized();
        return {QRect(r.left(), r.top(), r.width(), 1), QRect(r.left(), r.bottom(), r.width(), 1),
                QRect(r.left(), r.top(), 1, r.height()), QRect(r.right(), r.top(), 1, r.height())};
    }
    if (s.from.y() == s.to.y()) { // horizontal, without its last point
        const int length = std::abs(s.to.x() - s.from.x());
        // The start is drawn and the end is not, in either direction: 10 to 14 covers 10 to 13,
        // and 14 to 10 covers 11 to 14. Equal points cover nothing.
        const int left = s.to.x() >= s.from.x() ? s.from.x() : s.to.x() + 1;
        return {QRect(left, s.from.y(), length, 1)};
    }
    if (s.from.x() == s.to.x()) { // vertical, likewise
        const int length = std::abs(s.to.y() - s.from.y());
        const int top = s.to.y() >= s.from.y() ? s.from.y() : s.to.y() + 1;
        return {QRect(s.from.x(), top, 1, length)};
    }
    return {}; // the looks draw only straight edges
}

bool OnOutline(const SkinWidget::Stroke& s, const QRect& box) {
    // Boxes up to two pixels wide or high have no inside, so there lying within the box is enough.
    const QRect inner = box.adjusted(1, 1, -1, -1);
    for (const QRect& r : PixelsOf(s))
        if (!box.contains(r) || (inner.isValid() && inner.intersects(r))) return false;
    return true;
}
} // namespace

void SkinWidget::add(const Stroke& stroke) {
    // A box covers every earlier drawing on its outline: those need not be kept.
    if (stroke.box) {
        const QRect box = QRect(stroke.from, stroke.to).normalized();
        std::erase_if(strokes_, [&](const Stroke& s) { return OnOutline(s, box); });
    }
    strokes_.push_back(stroke);
    QRect dirty;
    for (const QRect& r : PixelsOf(stroke))
        dirty = dirty.united(r);
    if (!dirty.isEmpty()) update(dirty);
}

void SkinWidget::paintEvent(QPaintEvent* event) {
    takeRendered();
    const qreal ratio = devicePixelRatioF();
    if (cache_.isNull() || cache_.devicePixelRatio() != ratio) cache_ = SkinPainter::Render(ratio);
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.drawImage(exposed, cache_,
                      QRectF(QPointF(exposed.topLeft()) * ratio, QSizeF(exposed.size()) * ratio));
    for (const Stroke& s : strokes_)
        for (const QRect& r : PixelsOf(s))
            if (r.intersects(exposed)) painter.fillRect(r, platform::SystemColor(s.color));
}

void SkinWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::ApplicationPaletteChange) {
        takeRendered();    // made with the old colours
        cache_ = QImage(); // the frame lines follow the system colours
        update();
    }
    QWidget::changeEvent(event);
}
