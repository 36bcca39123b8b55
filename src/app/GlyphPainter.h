#pragma once
// GlyphPainter: draws the caption of a glyph button. Captions of the symbol faces become
// vector glyphs (arrows, speaker, close, pin, transport symbols, folder); word captions
// are set in Liberation Sans, the metric twin of Arial.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace GlyphPainter {

// The face a button's caption is written in; it decides what a character means.
enum class Face { Webdings, Mediascape, Wingdings, Arial };

struct ButtonFont {
    Face face;
    double points;
    bool bold;
    bool rightAligned;
};

// The design face and size of lblButton(index), from its row of the strip's table;
// indexes outside 0..28 get Arial 6.75 pt.
ButtonFont FontOf(int index);

// Liberation Sans at the pixel size that the point size has at 96 dots per inch.
QFont TextFont(double points, bool bold = false);

enum class Glyph {
    Text,          // the caption itself, as letters
    TriangleLeft,  // Webdings "3"
    TriangleRight, // Webdings "4"
    Speaker,       // Webdings "<"
    Close,         // Webdings "r"
    PinOn,         // Webdings "1": the window stays on top
    PinOff,        // Webdings "2"
    Minimise,      // Webdings "0"
    TriangleUp,    // Webdings "5"
    TriangleDown,  // Webdings "6"
    Metronome,     // Webdings "="
    Play,          // Mediascape "A"
    Pause,         // Mediascape "B"
    Stop,          // Mediascape "C"
    NextFile,      // Mediascape "F"
    PreviousFile,  // Mediascape "G"
    Forward,       // Mediascape "H"
    Rewind,        // Mediascape "I"
    OpenFolder,    // Wingdings "1"
};

// What a caption shows in a face; characters without a drawing of their own are letters.
Glyph GlyphOf(Face face, const QString& caption);

// Draws the caption of lblButton(index) into rect in the given colour.
void Paint(QPainter& painter, const QRectF& rect, int index, const QString& caption,
           const QColor& color);

} // namespace GlyphPainter
