#pragma once
// clsComboBox32: draws a combo box flat. It paints over the box's own border in the button
// face, raises it while the pointer is over the box or its list is down, and shows it pressed
// while the left button is held, through the subclassing registry.

#include "modSubclass.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>

class QPainter;

class clsComboBox32 : public modSubclass::ISubclass {
public:
    enum FrameState { Flat = 1, Raised = 2, Pressed = 4 };
    static constexpr int HoverPeriodMs = 10;

    clsComboBox32() = default;
    ~clsComboBox32() override { Destroy(); }
    clsComboBox32(const clsComboBox32&) = delete;
    clsComboBox32& operator=(const clsComboBox32&) = delete;

    // Hooks a QComboBox (or a widget whose class is OwnerDrawComboList); anything else raises
    // UiError 1049. Hooking again first lets go of the box hooked before.
    void Attach(QWidget* cboThis);
    void Destroy();
    bool DroppedDown() const;
    // Draws the frame for the current state (at the box's next paint).
    void OnPaint();

    std::int32_t MsgResponse() override;
    void setMsgResponse(std::int32_t) override {}
    std::intptr_t WindowProc(QWidget* hwnd, int iMsg, QEvent* event) override;

    // The state, for the main window and the tests.
    bool Subclassed() const { return bSubclassed; }
    bool MouseDown() const { return bMouseDown; }
    bool Over() const { return bOver; }
    bool HoverTimerRunning() const { return hoverTimer_ != 0; }
    FrameState ShownState() const { return shown_; }
    QWidget* Edit() const { return hWndEdit; }

private:
    void HoverCheck();
    void StartHoverTimer();
    void StopHoverTimer();
    void ListClosed();
    void LeaveNotSeen();
    void DrawFrame(FrameState state);
    void PaintFrame(QPainter& p, FrameState state) const;

    QPointer<QWidget> hWndCombo;
    QPointer<QWidget> hWndEdit;
    QPointer<QWidget> listWindow_; // the drop-down list's popup window
    bool bSubclassed = false;
    bool bMouseDown = false;
    bool bOver = false;
    int hoverTimer_ = 0;      // the box's timer while the hover check runs
    FrameState shown_ = Flat; // what the box shows
};
