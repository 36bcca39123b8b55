#pragma once
// SkinPainter: draws the skin picKlavora, the dark case of the main window with its raised
// display, legends, button wells, bar slots, keyboard well and jukebox panel.
// SkinWidget: the picKlavora widget; it shows the skin and keeps the frames that the
// glyph buttons' looks draw straight onto it.

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <future>
#include <vector>

namespace SkinPainter {

inline constexpr std::uint32_t BaseColor = 0x00404040; // the case's dark grey

// The jukebox list in its black well: names in the legends' light grey, the chosen one on
// the display's blue, the scroll bar in the case's grey.
inline const QColor ListText{0xd4, 0xd0, 0xc8};
inline const QColor ListHighlight{0x1e, 0x4a, 0x62};
inline const QColor ListScroll{0x4a, 0x4a, 0x4a};

// Paints the whole skin, 480 x 153 skin pixels, at the painter's origin, in the system
// colours of the palette.
void Paint(QPainter& painter, const QPalette& palette);

// The skin as a picture at a device pixel ratio, in the palette's colours (any thread) or
// the application's (the window thread).
QImage Render(qreal devicePixelRatio, const QPalette& palette);
QImage Render(qreal devicePixelRatio = 1.0);

} // namespace SkinPainter

class SkinWidget : public QWidget {
    Q_OBJECT
public:
    // One drawing made on the skin: the outline of the box from one corner to the other,
    // both included, or a straight line that stops short of its end point.
    struct Stroke {
        QPoint from, to;
        bool box;
        std::uint32_t color; // a colour value, resolved when painted
        bool operator==(const Stroke&) const = default;
    };

    explicit SkinWidget(QWidget* parent = nullptr);
    ~SkinWidget() override; // waits for a picture still being made

    void drawBox(QPoint from, QPoint to, std::uint32_t color);
    void drawLine(QPoint from, QPoint to, std::uint32_t color);
    const std::vector<Stroke>& strokes() const { return strokes_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void add(const Stroke& stroke);
    void takeRendered();

    std::vector<Stroke> strokes_;
    QImage cache_;
    std::future<QImage> rendering_; // the first picture, made off the window thread
};
