/*
 * Describes the piano keyboard and its keys to assistive technologies. Factory creates the
 * interfaces, and a key's interface works out its name and pressed state from the owning Klavora's
 * instrument at each query, so it keeps no copy that could grow stale. A client that remembers
 * names learns of a change only through KeyNamesChanged, which has to follow a change of base note
 * or channel. A press asked for by a client goes to the enclosing KeyView as a click.
 */
#include "KeyAccessibility.h"

#include "KeyView.h"
#include "KeyboardInstrument.h"
#include "KeyboardState.h"
#include "Klavora.h"
#include "MusicalNames.h"
#include "PianoKey.h"
#include "platform/midi/Midi.h"

#include <QAccessibleWidget>
#include <array>

namespace {

// The search starts at the parent, so the object itself is never the result. Null when no ancestor
// has the type or the object is null.
template <typename T> T* Ancestor(QObject* object) {
    for (QObject* o = object ? object->parent() : nullptr; o; o = o->parent())
        if (auto* found = qobject_cast<T*>(o)) return found;
    return nullptr;
}

// One key of either key set: a push button named by its note, down while it sounds.
class PianoKeyAccessible : public QAccessibleWidget {
public:
    explicit PianoKeyAccessible(PianoKey* key) : QAccessibleWidget(key, QAccessible::Button) {}

    // The cast holds because the constructor accepts nothing but a PianoKey.
    PianoKey* key() const { return static_cast<PianoKey*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        const Klavora* keyboard = Ancestor<Klavora>(key());
        // A key outside a Klavora has no base note to ask for, so 60 is assumed and key 12 is
        // named "C4".
        if (!keyboard) return KeyAccessibility::NoteName(60 + key()->Index() - 12);
        const KeyboardState& state = keyboard->instrument().state();
        // Key 12 plays the base note itself. With a base note of 60, key 0 is note 48, "C3", and
        // key 48 is note 96, "C7".
        const int note = state.BaseNote + key()->Index() - 12;
        QString name = KeyAccessibility::NoteName(note);
        // On the drum channel a key strikes a drum: its name says which.
        if (state.ChannelIndex == Midi::DrumChannelIndex) {
            const QString drum = MusicalNames::DrumName(note);
            if (!drum.isEmpty()) name += ' ' + drum;
        }
        return name;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const Klavora* keyboard = Ancestor<Klavora>(key());
        // The index is checked before it is used in keysDown; a key outside the range, or without
        // a keyboard, keeps the widget's general state.
        if (keyboard && key()->Index() >= 0 && key()->Index() < KeyboardState::KeyCount)
            s.pressed = keyboard->instrument().state().keysDown[key()->keySet()][key()->Index()];
        return s;
    }

    QStringList actionNames() const override {
        if (!key()->isEnabled()) return {};
        return {pressAction()};
    }
    void doAction(const QString& actionName) override {
        // The enabled test is repeated here because a key can be disabled after a client has
        // fetched its action names.
        if (actionName != pressAction() || !key()->isEnabled()) return;
        if (KeyView* view = Ancestor<KeyView>(key())) view->clickKey(key()->Index());
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

} // namespace

namespace KeyAccessibility {

QString NoteName(int note) {
    static constexpr std::array<const char*, 12> Names{"C",  "C#", "D",  "D#", "E",  "F",
                                                       "F#", "G",  "G#", "A",  "A#", "B"};
    if (note < 0 || note > 127) return {};
    // Whole division gives the octave: 61 / 12 - 1 is 4 and 61 % 12 is 1, hence "C#4".
    return QString("%1%2").arg(Names[note % 12]).arg(note / 12 - 1);
}

void KeyNamesChanged(QObject& keyboard) {
    if (!QAccessible::isActive()) return;
    for (PianoKey* key : keyboard.findChildren<PianoKey*>()) {
        // The event can live on the stack, since updateAccessibility does not take ownership of
        // it.
        QAccessibleEvent renamed(key, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
}

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    // The class name alone is not enough: the cast must succeed too, so a null object gives null.
    if (className == QLatin1String("PianoKey"))
        if (auto* key = qobject_cast<PianoKey*>(object)) return new PianoKeyAccessible(key);
    if (className == QLatin1String("Klavora"))
        if (auto* keyboard = qobject_cast<Klavora*>(object))
            return new QAccessibleWidget(keyboard, QAccessible::Grouping, "Piano keyboard");
    return nullptr;
}

} // namespace KeyAccessibility
