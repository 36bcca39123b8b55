#pragma once
// ActvLabel: a label that paints its own caption and reacts to the pointer. While the pointer
// is over it, it takes its highlight font and colours and raises MouseEnter; leaving puts the
// normal look back and raises MouseExit. A release inside raises Click, so with a border it
// serves as a flat push button. Its properties are the control's interface, also those the
// program does not set (Highlight, MouseIcon).

#include "widgets/SkinnedWidget.h"
#include "widgets/SystemColors.h"

#include <QFont>
#include <QPixmap>
#include <QString>
#include <cstdint>
#include <optional>

namespace platform {
class PropertyBag;
}

class ActvLabel : public platform::SkinnedWidget {
    Q_OBJECT
public:
    // The container's ambient colours: those of a form that sets none.
    static constexpr std::uint32_t AmbientForecolor = platform::SysColor::ButtonText;
    static constexpr std::uint32_t AmbientBackcolor = platform::SysColor::ButtonFace;

    explicit ActvLabel(QWidget* parent = nullptr, int index = 0);

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    std::int32_t Alignment() const { return alignment_; } // 0 left, 1 centre, 2 right
    void setAlignment(std::int32_t alignment);
    std::int32_t Position() const { return position_; } // 0 top, 1 middle, 2 bottom
    void setPosition(std::int32_t position);
    std::int32_t BorderStyle() const { return borderStyle_; } // 0 none, 1 line, 2 raised, 3 sunken
    void setBorderStyle(std::int32_t style);
    bool WordWrap() const { return wordWrap_; }
    void setWordWrap(bool wrap);

    // Font and colours read back what the surface shows: while the pointer is over the label
    // Forecolor reads as the highlight text colour.
    QFont Font() const { return surfaceFont_; }
    void setFont(const QFont& font);
    std::uint32_t Forecolor() const { return surfaceFore_; }
    void setForecolor(std::uint32_t color);
    std::uint32_t Backcolor() const { return surfaceBack_; }
    void setBackcolor(std::uint32_t color);
    bool Enabled() const { return isEnabled(); }
    void setEnabled(bool enabled);

    std::uint32_t HighlightForecolor() const { return highlightFore_; }
    void setHighlightForecolor(std::uint32_t color);
    std::uint32_t HighlightBackcolor() const { return highlightBack_; }
    void setHighlightBackcolor(std::uint32_t color);
    QFont HighlightFont() const { return highlightFont_; }
    void setHighlightFont(const QFont& font);
    // Kept and stored only: the label highlights whatever its value.
    bool Highlight() const { return highlight_; }
    void setHighlight(bool highlight) { highlight_ = highlight; }

    std::int16_t MousePointer() const { return mousePointer_; } // 0 default, 99 MouseIcon
    void setMousePointer(std::int32_t pointer);
    QPixmap MouseIcon() const { return mouseIcon_; }
    void setMouseIcon(const QPixmap& icon);

    bool MouseOver() const { return mouseOver_; }

    void Refresh() { RedrawLabel(); }

    // The host form's property bag.
    void InitProperties();
    void ReadProperties(const platform::PropertyBag& bag);
    void WriteProperties(platform::PropertyBag& bag) const;

signals:
    // MouseMove, MouseDown and MouseUp come from the base, with X and Y in pixels.
    void Click();
    void MouseEnter();
    void MouseExit();
    void PropertyChanged(const QString& name);

protected:
    void paint(QPainter& painter) override;
    void onMouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y) override;
    void onMouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) override;
    void onMouseUp(std::int16_t Button, std::int16_t Shift, float X, float Y) override;
    void leaveEvent(QEvent* event) override;

private:
    void RedrawLabel();
    void PaintLabel(QPainter& painter);
    bool Inside(float X, float Y) const;
    void ShowNormalLook();
    void ShowHighlightLook();
    void ApplyPointer();
    void Changed(const char* name) { emit PropertyChanged(QString::fromLatin1(name)); }

    QString caption_;
    std::int32_t alignment_ = 0;
    std::int32_t position_ = 1;
    std::int32_t borderStyle_ = 0;
    bool wordWrap_ = true;
    bool highlight_ = true;
    QFont font_; // Font as set
    std::uint32_t fore_ = AmbientForecolor;
    std::uint32_t back_ = AmbientBackcolor;
    QFont highlightFont_;
    std::uint32_t highlightFore_ = platform::SysColor::HighlightText;
    std::uint32_t highlightBack_ = platform::SysColor::Highlight;
    // The surface: what the label draws with now.
    QFont surfaceFont_;
    std::uint32_t surfaceFore_ = AmbientForecolor;
    std::uint32_t surfaceBack_ = AmbientBackcolor;
    std::int16_t mousePointer_ = 0;
    QPixmap mouseIcon_;
    bool mouseOver_ = false;
    bool inPaint_ = false;
};
