#pragma once
// UiAccessibility: the label controls as assistive technologies see them. An active label
// with a border serves as a push button (the About box's OK and System Info), named by its
// caption and pressed like a click; one without a border, and a 3D label, are labels with
// their captions. The factory is installed with the program's others (app/Accessibility.h).

#include <QString>

class QAccessibleInterface;
class QObject;

namespace UiAccessibility {

// The accessible interfaces of ActvLabel and Label3D; null for any other object.
QAccessibleInterface* Factory(const QString& className, QObject* object);

} // namespace UiAccessibility
