#pragma once
// Accessibility: the main window's skinned controls as assistive technologies (a screen
// reader such as Orca, through the accessibility bus) see them: the glyph buttons as push
// buttons named by their tips, the three volume bars as sliders with their values, the status
// labels as labels and the tip bar as a status line that announces each new text. The keys
// and the About box's labels get theirs from their own folders' factories.

#include <QString>

class QAccessibleInterface;
class QObject;
class QWidget;

namespace Accessibility {

// Installs the program's accessibility factories (this folder's, the keyboard's and the label
// controls'); installing again adds nothing.
void Install();

// Tells a screen reader that the buttons whose tips follow the state may have new names (a
// command ran); nothing while no assistive technology listens.
void ButtonTipsChanged(QWidget& window);

// Tells a screen reader that the controls under the keyboard (the jukebox's) show now, or no
// longer; nothing while no assistive technology listens.
void KeyboardShownOrHidden(QWidget& window);

// The interfaces of the main window's glyph buttons, volume bars and status labels; null for
// any other object, which then gets Qt's own.
QAccessibleInterface* Factory(const QString& className, QObject* object);

} // namespace Accessibility
