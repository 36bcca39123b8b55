#pragma once
// KeyAccessibility: the keyboard control as assistive technologies (a screen reader through
// the accessibility bus) see it: a group named "Piano keyboard" whose 49 keys are push
// buttons named by the note they play now ("C4" is middle C, note 60) and pressed like a
// left click. The factory is installed with the program's others (app/Accessibility.h).

#include <QString>

class QAccessibleInterface;
class QObject;

namespace KeyAccessibility {

// The name of MIDI note `note` with its octave, middle C (60) being "C4": "C-1" for 0 ...
// "G9" for 127; sharps only ("C#4"). Empty outside 0..127.
QString NoteName(int note);

// Tells a screen reader that the keys of the keyboard have new names (the octave or the
// channel changed); nothing while no assistive technology listens.
void KeyNamesChanged(QObject& keyboard);

// The accessible interfaces of the keyboard's widgets (Klavora and its keys); null for any
// other object, which then gets Qt's own.
QAccessibleInterface* Factory(const QString& className, QObject* object);

} // namespace KeyAccessibility
