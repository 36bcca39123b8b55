#pragma once
// Key auto-repeat decided from the order and the X timestamps of the key events, not from
// isAutoRepeat() alone: under load X delivers a repeat's release now and then without the
// flag, and acting on it would strike a held note twice or end a held command key.
//
// KeyRepeat is the rule; KeyRepeatGate applies it to a widget's key events and acts on a
// release only once the events queued behind it have been seen; HeldKeyFilter keeps the
// repeats of keys held when a menu opened away from that menu, and ShowMenuWithKeysLetGo is
// the one way a menu opens over held keys.

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QKeyEvent;
class QMenu;
class QPoint;

namespace platform {

class KeyRepeat {
public:
    // What a press is: the first press of a key, a repeat of a held key, or a repeat of a
    // key that was let go by force (letGoAll) and is still held, which nobody may see.
    enum class Press { Down, Repeat, Muted };
    // What a release is: the key is up now; wait for what follows before deciding
    // (settle); or nothing (a repeat's release, a key let go by force).
    enum class Release { Up, Deferred, Ignored };
    struct PressResult {
        bool upFirst = false; // a deferred release of this key stands: act on it first
        Press kind = Press::Down;
    };

    // A timestamp of 0 means the event carries none (events made by a program): then only
    // the flag and the order count, and a release is decided at once.
    PressResult press(int key, std::uint64_t timestamp, bool autoRepeat);
    Release release(int key, std::uint64_t timestamp, bool autoRepeat);
    // The deferred release of key once the events queued behind it were seen: true when it
    // stands (the key is up), false when a repeat's press took it back.
    bool settle(int key);
    // The key is still down after all, though its release was not followed by a press yet
    // (the window system says so): the release was a repeat's.
    void keepHeld(int key);
    // Every held key is let go now (a menu opens, the focus leaves): returns those that were
    // not let go already. Their repeats are Muted until a real release.
    std::vector<int> letGoAll();
    bool isHeld(int key) const;
    bool isMuted(int key) const;
    std::vector<int> mutedKeys() const;
    void forget(int key);

private:
    struct Held {
        std::uint64_t releasedAt = 0;
        bool pending = false; // a release waits for settle()
        bool muted = false;
    };
    std::map<int, Held> keys_;
};

// One widget's key events through the rule. Presses are answered at once; a release is
// acted on (the up callback) after the events already queued have been delivered, unless a
// press of the same key at the same timestamp came first, or the window system says the key
// is still down.
class KeyRepeatGate {
public:
    using Up = std::function<void(int keyCode, int shift)>;

    // keyCode: the virtual-key code the owner decides on; nativeScanCode lets the window
    // system be asked about the key; the context ends the deferred work when it goes.
    KeyRepeatGate(QObject* context, Up up);

    KeyRepeat::Press press(int keyCode, const QKeyEvent& event);
    void release(int keyCode, int shift, const QKeyEvent& event);
    // Lets every held key go at once (see KeyRepeat::letGoAll): their up callbacks run now,
    // with no modifiers, unless the owner lets them go itself. Returns their key codes.
    std::vector<int> letGoAll(bool runUps = true);
    // The keys let go whose real release went elsewhere (to a menu, another window) are
    // forgotten, so their next press is a press: call when the keys come back.
    void forgetReleased();
    const KeyRepeat& rule() const { return rule_; }

private:
    void settle(int keyCode);

    QObject* context_;
    Up up_;
    KeyRepeat rule_;
    struct Deferred {
        int shift = 0;
        unsigned nativeScanCode = 0;
    };
    std::map<int, Deferred> deferred_;
    std::map<int, unsigned> scanCodes_; // of the keys pressed, to ask the window system
};

// While it lives (the time a menu is open), key events of the keys given stay away from
// everything but their real release; a new press after that release goes through.
class HeldKeyFilter : public QObject {
public:
    explicit HeldKeyFilter(const std::vector<int>& keyCodes);
    ~HeldKeyFilter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyRepeat rule_;
    std::vector<int> keys_;
};

// Opens a menu at a global point over keys that were held and have just been let go (their
// codes in letGo): their repeats stay out of the menu while it is open, and closed runs as it
// closes, where a gate forgets the keys it let go. Modal returns once the menu has closed.
enum class MenuShow { Popup, Modal };
void ShowMenuWithKeysLetGo(QMenu& menu, const QPoint& at, MenuShow show,
                           const std::vector<int>& letGo, std::function<void()> closed);

} // namespace platform
