#pragma once
// Label3D: a caption in relief. Two transparent copies of the caption, one pixel (15 twips)
// apart in both directions and in two colours; Phase picks the diagonal the back copy sticks
// out to. The front copy's mouse events are the control's. Its properties are the control's
// interface, also those the program does not set (BackColor).

#include "widgets/SystemColors.h"

#include <QFont>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace platform {
class PropertyBag;
}

// One copy of the caption: a transparent label with an optional one-line frame.
class Label3DCopy : public QWidget {
    Q_OBJECT
public:
    explicit Label3DCopy(QWidget* parent);

    QString caption;
    std::uint32_t foreColor = 0;
    std::int16_t alignment = 0; // 0 left, 1 right, 2 centre
    std::int16_t borderStyle = 0;

signals:
    void Click();
    void DblClick();
    void MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y);
    void MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y);
    void MouseUp(std::int16_t Button, std::int16_t Shift, float X, float Y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class Label3D : public QWidget {
    Q_OBJECT
public:
    static constexpr int MinimumTwips = 100;
    static constexpr int OffsetTwips = 15;
    static constexpr std::uint32_t DefaultForeColor1 = 0;
    static constexpr std::uint32_t DefaultForeColor2 = 0xFFFFFF;
    static constexpr std::uint32_t DefaultBackColor = platform::SysColor::ButtonFace;

    explicit Label3D(QWidget* parent = nullptr);

    bool Enabled() const { return Label1->isEnabled(); }
    void setEnabled(bool enabled);
    QFont Font() const { return Label1->font(); }
    void setFont(const QFont& font);
    std::uint32_t ForeColor1() const { return Label1->foreColor; }
    void setForeColor1(std::uint32_t color);
    std::uint32_t ForeColor2() const { return Label2->foreColor; }
    void setForeColor2(std::uint32_t color);
    QString Caption() const { return Label1->caption; }
    void setCaption(const QString& caption);
    std::int16_t Alignment() const { return Label1->alignment; }
    void setAlignment(std::int16_t alignment);
    std::uint8_t Phase() const { return phase_; }
    void setPhase(std::uint8_t phase);
    std::uint32_t BackColor() const { return backColor_; }
    void setBackColor(std::uint32_t color);
    std::int16_t BorderStyle() const { return Label2->borderStyle; }
    void setBorderStyle(std::int16_t style);

    void Refresh();

    void InitProperties();
    void ReadProperties(const platform::PropertyBag& bag);
    void WriteProperties(platform::PropertyBag& bag) const;

    Label3DCopy* const Label1; // the back copy
    Label3DCopy* const Label2; // the front copy, above Label1

signals:
    void Click();
    void DblClick();
    void MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y);
    void MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y);
    void MouseUp(std::int16_t Button, std::int16_t Shift, float X, float Y);
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();
    void Changed(const char* name) { emit PropertyChanged(QString::fromLatin1(name)); }

    std::uint8_t phase_ = 0;
    std::uint32_t backColor_ = DefaultBackColor;
};
