#include "KeyView.h"

#include "platform/input/MouseCodes.h"
#include "widgets/PointerPictures.h"
#include "widgets/SystemColors.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPalette>

using platform::LeftButton;
using platform::RightButton;

KeyView::KeyView(QWidget* parent)
    : SkinnedWidget(0, parent), imgHand_(PointerPictures::imgMouseUp(devicePixelRatioF())),
      imgHanddown_(PointerPictures::imgMouseDown(devicePixelRatioF())) {
    const char* names[2] = {"picKeyBack", "picPicKeyBack"};
    for (int set = 0; set < 2; ++set) {
        keyBack_[set] = new QFrame(this);
        keyBack_[set]->setObjectName(names[set]);
        // The keys lie in the backgrounds' inner area, inside the border. A click that reaches
        // a background (between keys, or on a disabled key) stays there, as it did not reach
        // the host.
        keyBack_[set]->setAttribute(Qt::WA_NoMousePropagation);
        keyClient_[set] = new QWidget(keyBack_[set]);
        keyClient_[set]->setAttribute(Qt::WA_NoMousePropagation);
        for (int k = 0; k < KeyCount; ++k) {
            auto* key = new PianoKey(set, k, keyClient_[set]);
            connect(key, &PianoKey::MouseDown, this,
                    [this, key](int, std::int16_t b, std::int16_t s, float x, float y) {
                        keyMouseDown(key, b, s, x, y);
                    });
            connect(key, &PianoKey::MouseMove, this,
                    [this, key](int, std::int16_t b, std::int16_t s, float x, float y) {
                        keyMouseMove(key, b, s, x, y);
                    });
            connect(key, &PianoKey::MouseUp, this,
                    [this, key](int, std::int16_t b, std::int16_t s, float x, float y) {
                        keyMouseUp(key, b, s, x, y);
                    });
            keys_[set][k] = key;
        }
        // Black keys in front of the white keys.
        for (int k = 0; k < KeyCount; ++k)
            if (KeyLooks::IsBlackKey(k)) keys_[set][k]->raise();
    }
    clickRelease_.setSingleShot(true);
    clickRelease_.setInterval(ClickHoldMs);
    connect(&clickRelease_, &QTimer::timeout, this, &KeyView::finishClick);
}

KeyView::~KeyView() {
    if (drag_.active()) QGuiApplication::restoreOverrideCursor();
}

void KeyView::InitKeys() {
    for (int k = 0; k < KeyCount; ++k) {
        keys_[KeyLooks::CheckBoxKeys][k]->setCursor(imgHand_);
        keys_[KeyLooks::PictureKeys][k]->setCursor(imgHand_);
        DrawKeyUp(static_cast<std::int16_t>(k));
    }
}

void KeyView::showKeyStyle(std::int16_t keyStyle) {
    keyStyle_ = keyStyle;
    if (keyStyle != KeyLooks::CheckBoxKeys && keyStyle != KeyLooks::PictureKeys) return;
    keyBack_[keyStyle]->show();
    keyBack_[1 - keyStyle]->hide();
}

void KeyView::showBackground(std::int16_t borderStyle, std::uint32_t colour) {
    for (QFrame* frame : keyBack_) {
        frame->setFrameStyle(borderStyle == 1 ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
        QPalette p = frame->palette();
        p.setColor(QPalette::Window, platform::SystemColor(colour));
        frame->setPalette(p);
        frame->setAutoFillBackground(true);
    }
    layoutKeyBacks();
}

void KeyView::showKey(int keySet, int key, bool down) {
    PianoKey* w = keyWidget(keySet, key);
    if (!w) return;
    w->setCursor(down ? imgHanddown_ : imgHand_);
    if (keySet == KeyLooks::PictureKeys)
        down ? DrawKeyDown(static_cast<std::int16_t>(key))
             : DrawKeyUp(static_cast<std::int16_t>(key));
    else
        w->setValue(down ? 1 : 0);
}

void KeyView::DrawKeyUp(std::int16_t key) {
    if (PianoKey* w = keyWidget(KeyLooks::PictureKeys, key))
        w->drawLook(KeyLooks::PictureKeyLook(w->isBlack(), false), false);
}

void KeyView::DrawKeyDown(std::int16_t key) {
    if (PianoKey* w = keyWidget(KeyLooks::PictureKeys, key))
        w->drawLook(KeyLooks::PictureKeyLook(w->isBlack(), true), true);
}

void KeyView::setTopKeysEnabled(bool enabled) {
    for (int k = 43; k < KeyCount; ++k)
        for (const auto& set : keys_)
            set[k]->setEnabled(enabled);
}

PianoKey* KeyView::keyWidget(int keySet, int key) const {
    if (keySet < 0 || keySet > 1 || key < 0 || key >= KeyCount) return nullptr;
    return keys_[keySet][key];
}

QWidget* KeyView::keyBack(int keySet) const {
    return keyBack_[keySet];
}

void KeyView::layoutKeyBacks() {
    for (int set = 0; set < 2; ++set)
        keyClient_[set]->setGeometry(keyBack_[set]->contentsRect());
}

void KeyView::resizeEvent(QResizeEvent* event) {
    SkinnedWidget::resizeEvent(event);
    for (QFrame* frame : keyBack_)
        frame->setGeometry(rect());
    layoutKeyBacks();
}

// ---- mouse playing ----

int KeyView::keyUnderPointer(PianoKey* from, float X, float Y) const {
    // The topmost key widget under the pointer: a black key wins over the white key beneath.
    QWidget* client = keyClient_[keyStyle_ == 1 ? 1 : 0];
    const QPointF global = from->mapToGlobal(QPointF(X, Y));
    auto* key = qobject_cast<PianoKey*>(client->childAt(client->mapFromGlobal(global.toPoint())));
    if (!key || !key->isEnabled()) return MousePlay::NoKey; // a disabled key takes no drop
    return key->Index();
}

void KeyView::dragOver(const QList<MousePlay::DragOverStep>& steps) {
    for (const MousePlay::DragOverStep& step : steps)
        emit keyDragOver(step.key, step.state);
}

void KeyView::endDrag(int dropKey) {
    const int target = drag_.finish(dropKey);
    QGuiApplication::restoreOverrideCursor();
    // Released outside the keys: no drop, the last key goes on sounding.
    if (target != MousePlay::NoKey) emit keyDragDrop(target);
}

void KeyView::raiseMouseEvent(HostEvent which, PianoKey* key, std::int16_t Button,
                              std::int16_t Shift, float X, float Y) {
    // Picture keys measure in pixels, check-box keys in twips of their background.
    const float scale = key->keySet() == KeyLooks::PictureKeys ? 1.0f : 15.0f;
    const int index = key->Index();
    switch (which) {
    case HostEvent::MouseDown:
        emit MouseDown(index, Button, Shift, X * scale, Y * scale);
        break;
    case HostEvent::MouseMove:
        emit MouseMove(index, Button, Shift, X * scale, Y * scale);
        break;
    case HostEvent::MouseUp:
        emit MouseUp(index, Button, Shift, X * scale, Y * scale);
        break;
    }
}

// Where a click made without the pointer lands, as a pointer would: the middle of a black
// key, the lower part of a white key, which no black key covers.
static QPointF ClickPoint(const PianoKey& key) {
    return {key.width() / 2.0, key.isBlack() ? key.height() / 2.0 : key.height() - 2.0};
}

void KeyView::clickKey(int key) {
    PianoKey* w = keyWidget(keyStyle_ == 1 ? 1 : 0, key);
    if (!w || !w->isEnabled() || (drag_.active() && !clicked_)) return;
    finishClick();
    const QPointF at = ClickPoint(*w);
    keyMouseDown(w, LeftButton, 0, float(at.x()), float(at.y()));
    clicked_ = w;
    clickRelease_.start();
}

void KeyView::finishClick() {
    PianoKey* key = clicked_;
    if (!key) return;
    clicked_ = nullptr;
    clickRelease_.stop();
    const QPointF at = ClickPoint(*key);
    keyMouseUp(key, LeftButton, 0, float(at.x()), float(at.y()));
}

void KeyView::keyMouseDown(PianoKey* key, std::int16_t Button, std::int16_t Shift, float X,
                           float Y) {
    finishClick(); // the mouse takes over from a click made without it
    if (drag_.active()) {
        const bool leftHeld = QGuiApplication::mouseButtons() & Qt::LeftButton;
        if (leftHeld && Button != LeftButton) return; // other buttons are not seen while dragging
        endDrag(MousePlay::NoKey); // a drag whose release never came (the pointer was taken away)
    }
    raiseMouseEvent(HostEvent::MouseDown, key, Button, Shift, X, Y);
    if (Button != LeftButton) return;
    // A left press drags the key: the pressing hand is the drag icon, and the pressed key gets
    // the first drag-over.
    QGuiApplication::setOverrideCursor(imgHanddown_);
    dragOver(drag_.start(key->Index()));
}

void KeyView::keyMouseMove(PianoKey* key, std::int16_t Button, std::int16_t Shift, float X,
                           float Y) {
    finishClick();
    if (drag_.active()) {
        if (!(Button & LeftButton)) {
            endDrag(MousePlay::NoKey);
        } else {
            dragOver(drag_.moveTo(keyUnderPointer(key, X, Y)));
            return;
        }
    }
    if (Button == 0) emit keyHover(key->Index());
    raiseMouseEvent(HostEvent::MouseMove, key, Button, Shift, X, Y);
}

void KeyView::keyMouseUp(PianoKey* key, std::int16_t Button, std::int16_t Shift, float X, float Y) {
    if (key != clicked_) finishClick();
    if (drag_.active()) {
        if (Button != LeftButton) return;
        const int over = keyUnderPointer(key, X, Y);
        endDrag(over);
        raiseMouseEvent(HostEvent::MouseUp, key, LeftButton, Shift, X, Y);
        if (over == key->Index()) emit Click(over);
        return;
    }
    if (Button == RightButton) emit keyMenu(key->mapToGlobal(QPointF(X, Y)).toPoint());
    raiseMouseEvent(HostEvent::MouseUp, key, Button, Shift, X, Y);
}
