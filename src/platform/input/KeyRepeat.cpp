/*
 * Tells real key presses and releases from auto-repeat, and keeps keys that were let go by force
 * quiet until they are really released. A widget's events enter through the gate's press and
 * release, which ask the rule and run the up callback. A release the rule defers is remembered in
 * two places, as pending in the rule and with its shift state in the gate, until a press or the
 * zero-delay timer resolves it. The menu filter runs a rule of its own, seeded with the held keys
 * already muted.
 */
#include "KeyRepeat.h"

#include "KeyCodes.h"
#include "platform/desktop/WindowSystem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace platform {

// ---- the rule ----

KeyRepeat::PressResult KeyRepeat::press(int key, std::uint64_t timestamp, bool autoRepeat) {
    const auto it = keys_.find(key);
    if (it == keys_.end()) {
        keys_.emplace(key, Held{});
        return {false, Press::Down};
    }
    Held& h = it->second;
    const Press repeat = h.muted ? Press::Muted : Press::Repeat;
    // Pending is set only by an unflagged release with a timestamp, so after a flagged release the
    // next press still counts as a repeat here.
    if (!h.pending) return {false, repeat}; // no release since: the key never went up
    // X gives a repeat's release and its press the same timestamp; a person cannot.
    if (autoRepeat || (timestamp != 0 && timestamp == h.releasedAt)) {
        h.pending = false;
        return {false, repeat};
    }
    // Release at 1000, unflagged press at 1080: the key really went up, so the caller must report
    // that release before the new press. A muted key was already reported by letGoAll, so it gets
    // no second up; the fresh entry also ends the muting.
    const bool upFirst = !h.muted;
    h = Held{};
    return {upFirst, Press::Down};
}

KeyRepeat::Release KeyRepeat::release(int key, std::uint64_t timestamp, bool autoRepeat) {
    const auto it = keys_.find(key);
    // A key pressed before we looked (in another window, say) still ends here.
    if (it == keys_.end()) return autoRepeat ? Release::Ignored : Release::Up;
    Held& h = it->second;
    if (autoRepeat) return Release::Ignored;
    // Without a timestamp a later press could not be matched to this release, so nothing is
    // deferred and the entry goes at once.
    if (timestamp == 0) {
        const bool muted = h.muted;
        keys_.erase(it);
        return muted ? Release::Ignored : Release::Up;
    }
    // A muted key becomes pending too, though the answer is Ignored and the gate starts no timer.
    // The entry then waits for the next press, which comes out as Down if its timestamp differs
    // and it is not flagged.
    h.pending = true;
    h.releasedAt = timestamp;
    return h.muted ? Release::Ignored : Release::Deferred;
}

bool KeyRepeat::settle(int key) {
    const auto it = keys_.find(key);
    if (it == keys_.end() || !it->second.pending) return false;
    const bool muted = it->second.muted;
    keys_.erase(it);
    return !muted;
}

void KeyRepeat::keepHeld(int key) {
    const auto it = keys_.find(key);
    if (it != keys_.end()) it->second.pending = false;
}

std::vector<int> KeyRepeat::letGoAll() {
    std::vector<int> released;
    // Entries are muted rather than erased; otherwise the next repeat would find no entry and pass
    // as a first press.
    for (auto& [key, h] : keys_) {
        if (h.muted) continue;
        released.push_back(key);
        h.muted = true;
    }
    return released;
}

bool KeyRepeat::isHeld(int key) const {
    const auto it = keys_.find(key);
    return it != keys_.end() && !it->second.muted;
}

bool KeyRepeat::isMuted(int key) const {
    const auto it = keys_.find(key);
    return it != keys_.end() && it->second.muted;
}

std::vector<int> KeyRepeat::mutedKeys() const {
    std::vector<int> muted;
    for (const auto& [key, h] : keys_)
        if (h.muted) muted.push_back(key);
    return muted;
}

void KeyRepeat::forget(int key) {
    keys_.erase(key);
}

// ---- one widget's events ----

KeyRepeatGate::KeyRepeatGate(QObject* context, Up up) : context_(context), up_(std::move(up)) {}

KeyRepeat::Press KeyRepeatGate::press(int keyCode, const QKeyEvent& event) {
    const KeyRepeat::PressResult r = rule_.press(keyCode, event.timestamp(), event.isAutoRepeat());
    scanCodes_[keyCode] = event.nativeScanCode();
    // The shift state is the one stored with the release, so this must run before the erase below.
    if (r.upFirst) up_(keyCode, deferred_[keyCode].shift);
    deferred_.erase(keyCode); // taken back by a repeat, or acted on above
    return r.kind;
}

void KeyRepeatGate::release(int keyCode, int shift, const QKeyEvent& event) {
    switch (rule_.release(keyCode, event.timestamp(), event.isAutoRepeat())) {
    case KeyRepeat::Release::Up:
        up_(keyCode, shift);
        return;
    case KeyRepeat::Release::Ignored:
        return;
    case KeyRepeat::Release::Deferred:
        break;
    }
    deferred_[keyCode] = {shift, event.nativeScanCode()};
    // Behind the events already queued: a repeat's press comes with its release.
    QTimer::singleShot(0, context_, [this, keyCode] { settle(keyCode); });
}

void KeyRepeatGate::settle(int keyCode) {
    const auto it = deferred_.find(keyCode);
    if (it == deferred_.end()) return; // a press took it back
    // Copied and erased before the callback runs, since the iterator is dead after the erase.
    const Deferred d = it->second;
    // The server knows whether the key is still down: a repeat's press may still be on its
    // way when the machine is busy.
    if (rule_.isHeld(keyCode) && WindowSystem::KeyIsDown(d.nativeScanCode) == true) {
        rule_.keepHeld(keyCode);
        deferred_.erase(it);
        return;
    }
    deferred_.erase(it);
    if (rule_.settle(keyCode)) up_(keyCode, d.shift);
}

std::vector<int> KeyRepeatGate::letGoAll(bool runUps) {
    const std::vector<int> released = rule_.letGoAll();
    for (int keyCode : released) {
        // A timer already queued for this key then finds no entry and returns, so the up callback
        // cannot run twice.
        deferred_.erase(keyCode);
        if (runUps) up_(keyCode, 0);
    }
    return released;
}

void KeyRepeatGate::forgetReleased() {
    // The list is a copy, so forgetting keys inside the loop is fine. Keys still down stay muted.
    for (int keyCode : rule_.mutedKeys())
        if (WindowSystem::KeyIsDown(scanCodes_[keyCode]) != true) rule_.forget(keyCode);
}

// ---- a menu's keys ----

HeldKeyFilter::HeldKeyFilter(const std::vector<int>& keyCodes) : keys_(keyCodes) {
    // Pressing and then letting go puts each key in the muted state, as if it had been held
    // through a gate.
    for (int key : keys_)
        rule_.press(key, 0, false);
    rule_.letGoAll();
    qApp->installEventFilter(this);
}

HeldKeyFilter::~HeldKeyFilter() {
    qApp->removeEventFilter(this);
}

bool HeldKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    // Once per event: the popup is the first widget a key reaches while it is open.
    QWidget* popup = QApplication::activePopupWidget();
    if (popup == nullptr || watched != popup) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const int code = KeyCodes::FromKeyEvent(*key);
    if (std::find(keys_.begin(), keys_.end(), code) == keys_.end()) return false;
    if (type == QEvent::ShortcutOverride) return rule_.isMuted(code);
    if (type == QEvent::KeyRelease) {
        // Read before the release, which erases the entry when the event has no timestamp.
        const bool muted = rule_.isMuted(code);
        rule_.release(code, key->timestamp(), key->isAutoRepeat());
        return muted;
    }
    // Only a fresh press reaches the menu; the repeats of that press are stopped as well as the
    // muted ones.
    return rule_.press(code, key->timestamp(), key->isAutoRepeat()).kind != KeyRepeat::Press::Down;
}

void ShowMenuWithKeysLetGo(QMenu& menu, const QPoint& at, MenuShow show,
                           const std::vector<int>& letGo, std::function<void()> closed) {
    auto* keepOut = new HeldKeyFilter(letGo);
    // Connected, and the filter installed, before the menu is shown, because exec does not return
    // until it closes. The filter is freed with deleteLater since it is the context of the
    // connection now running.
    QObject::connect(&menu, &QMenu::aboutToHide, keepOut, [keepOut, closed = std::move(closed)] {
        if (closed) closed();
        keepOut->deleteLater();
    });
    if (show == MenuShow::Modal)
        menu.exec(at);
    else
        menu.popup(at);
}

} // namespace platform
