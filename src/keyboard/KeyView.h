#pragma once
// KeyView: the 49 on-screen keys in both key sets, each set on its own background. It shows
// the keys as it is told and turns the mouse on them into key indexes: a left press starts a
// drag whose drag-over and drop steps it reports, a hover without a button, a right click's
// menu, and the host's mouse events. It knows nothing of notes or MIDI.

#include "MousePlay.h"
#include "PianoKey.h"
#include "widgets/SkinnedWidget.h"

#include <QCursor>
#include <QPoint>
#include <QTimer>
#include <array>
#include <cstdint>

class QFrame;

class KeyView : public platform::SkinnedWidget {
    Q_OBJECT
public:
    static constexpr int KeyCount = KeyLooks::KeyCount;

    explicit KeyView(QWidget* parent = nullptr);
    ~KeyView() override;

    // The keys' pointers, and the picture keys drawn released (when the control is loaded).
    void InitKeys();
    // KeyStyle 0 shows the check-box keys, 1 the picture keys; another value changes neither.
    void showKeyStyle(std::int16_t keyStyle);
    // Border style 1 is a fixed single line around each background, 0 none.
    void showBackground(std::int16_t borderStyle, std::uint32_t colour);
    // Key `key` of set `keySet` pressed or released, with its pointer.
    void showKey(int keySet, int key, bool down);
    void DrawKeyUp(std::int16_t key);
    void DrawKeyDown(std::int16_t key);
    void setTopKeysEnabled(bool enabled);
    // A left click on key `key` of the set shown, made without the pointer (for assistive
    // technologies): the press and release a click makes, the release a moment later so the
    // note sounds. A key that is disabled, or a drag of the mouse under way, takes none.
    void clickKey(int key);
    static constexpr int ClickHoldMs = 200;

    PianoKey* keyWidget(int keySet, int key) const;
    QWidget* keyBack(int keySet) const;
    const QCursor& hand() const { return imgHand_; }
    const QCursor& handDown() const { return imgHanddown_; }

signals:
    void keyDragOver(int Index, int State);
    void keyDragDrop(int Index);
    void keyHover(int Index);           // the pointer over a key with no button held
    void keyMenu(const QPoint& global); // a right click on a key; returns when the menu closed
    void Click(int Index);
    // The host's MouseDown, MouseMove and MouseUp are the skinned widget's, raised with the key
    // index and X, Y in the key's own scale.

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The view's own area lies under the backgrounds: nothing of it reaches the host.
    void onMouseDown(std::int16_t, std::int16_t, float, float) override {}
    void onMouseMove(std::int16_t, std::int16_t, float, float) override {}
    void onMouseUp(std::int16_t, std::int16_t, float, float) override {}

private:
    void layoutKeyBacks();
    void keyMouseDown(PianoKey* key, std::int16_t Button, std::int16_t Shift, float X, float Y);
    void keyMouseMove(PianoKey* key, std::int16_t Button, std::int16_t Shift, float X, float Y);
    void keyMouseUp(PianoKey* key, std::int16_t Button, std::int16_t Shift, float X, float Y);
    void dragOver(const QList<MousePlay::DragOverStep>& steps);
    int keyUnderPointer(PianoKey* from, float X, float Y) const;
    void endDrag(int dropKey);
    void finishClick(); // the release of a clickKey that is still held
    enum class HostEvent { MouseDown, MouseMove, MouseUp };
    void raiseMouseEvent(HostEvent which, PianoKey* key, std::int16_t Button, std::int16_t Shift,
                         float X, float Y);

    std::array<QFrame*, 2> keyBack_{};                      // picKeyBack, picPicKeyBack
    std::array<QWidget*, 2> keyClient_{};                   // the inner area of each background
    std::array<std::array<PianoKey*, KeyCount>, 2> keys_{}; // Key(0..48), picKey(0..48)
    QCursor imgHand_;                                       // a key that is up
    QCursor imgHanddown_;                                   // a key that is down, and the drag icon
    std::int16_t keyStyle_ = 0;
    MousePlay::DragTracker drag_;
    PianoKey* clicked_ = nullptr; // held by clickKey until clickRelease_ fires
    QTimer clickRelease_;
};
