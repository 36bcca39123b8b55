/*
 * Describes the main window's own widgets to screen readers and lets them operate the buttons,
 * volume bars and position bar. Install registers the factories with Qt; when an interface is
 * asked for, Factory picks an adapter by class name and, for labels, by object name. The adapters
 * look up the window, player and bars at each call instead of caching them, so answers follow the
 * current state, and changes go back through frmMain or VolumeBars. Two notifiers, for changed
 * button tips and for the keyboard covering the jukebox, must be called by the code that makes
 * those changes.
 */
#include "Accessibility.h"

#include "GlyphButton.h"
#include "StatusLabels.h"
#include "StripButtons.h"
#include "Tips.h"
#include "VolumeBars.h"
#include "frmMain.h"
#include "keyboard/KeyAccessibility.h"
#include "keyboard/Klavora.h"
#include "media/JukeboxPanel.h"
#include "media/MMedia.h"
#include "platform/input/MouseCodes.h"
#include "ui/UiAccessibility.h"
#include "volume/VolumeBar.h"
#include "volume/modVolumeLine.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <algorithm>

namespace {

// Null when the widget's top-level window is not an frmMain, so callers have to test the result.
frmMain* MainWindow(const QWidget* widget) {
    return qobject_cast<frmMain*>(widget->window());
}

// A tip as the tip bar would show it now; outside a main window, its text for the start state.
QString TipOf(const QWidget* widget, int tip) {
    if (const frmMain* main = MainWindow(widget)) return main->TipText(tip);
    return Tips::TipText(tip, TipState{});
}

// In keyboard mode the jukebox's controls lie under the keyboard: nobody sees them, so a
// screen reader is told they do not show.
bool UnderTheKeyboard(const QWidget* widget) {
    const frmMain* main = MainWindow(widget);
    const Klavora* keyboard = main ? main->findChild<Klavora*>() : nullptr;
    // mapTo below requires a real ancestor, so a widget outside the keyboard's parent is ruled out
    // here. A hidden keyboard covers nothing.
    if (!keyboard || !keyboard->isVisible() || !keyboard->parentWidget() ||
        !keyboard->parentWidget()->isAncestorOf(widget))
        return false;
    // Both rectangles are in the parent's coordinates, and the control must lie wholly inside.
    // With a keyboard at y 100 to 179, a control at y 110 to 129 is covered, while one at y 170 to
    // 189 sticks out and counts as showing.
    const QRect place(widget->mapTo(keyboard->parentWidget(), QPoint(0, 0)), widget->size());
    return keyboard->geometry().contains(place);
}

// A control of the jukebox that Qt describes well enough, told hidden under the keyboard.
class JukeboxPartAccessible : public QAccessibleWidget {
public:
    explicit JukeboxPartAccessible(QWidget* widget, QAccessible::Role role)
        : QAccessibleWidget(widget, role) {}
    // A label's name is its current text, read at each call; the position bar, which is no QLabel,
    // falls through to Qt's own answer.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            if (auto* label = qobject_cast<QLabel*>(widget())) return label->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // Adds to the state Qt worked out, since Qt does not count a widget as invisible for lying
        // beneath a sibling.
        if (UnderTheKeyboard(widget())) s.invisible = true;
        return s;
    }
};

// picPosition: a slider over the file that plays, from 0 to its length; a value set seeks as a
// click on the bar there does.
class PositionBarAccessible : public JukeboxPartAccessible, public QAccessibleValueInterface {
public:
    explicit PositionBarAccessible(PositionBarView* bar)
        : JukeboxPartAccessible(bar, QAccessible::Slider) {}
    // Searched by type and object name at each call, so no pointer can go stale. Null outside a
    // main window, or when there is no such child.
    MMedia* media() const {
        const frmMain* main = MainWindow(widget());
        return main ? main->findChild<MMedia*>("Jukebox") : nullptr;
    }
    // Qt reaches the value methods through this cast. The result is a void pointer, so the
    // static_cast is essential: the value interface is a second base at another address than
    // `this`.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return JukeboxPartAccessible::interface_cast(type);
    }
    QVariant currentValue() const override {
        MMedia* m = media();
        return m ? double(m->Position()) : 0.0;
    }
    // Turns the value into a pixel on the bar: with a length of 200, a value of 50 gives 0.25 *
    // PositionBar::Width. Values outside the file are clamped to its ends.
    void setCurrentValue(const QVariant& value) override {
        frmMain* main = MainWindow(widget());
        MMedia* m = media();
        const double length = m ? m->Length() : 0;
        // A length of 0 would divide by zero below. The enabled check is needed because the mouse
        // handlers are called directly, past Qt's own blocking of input to disabled widgets.
        if (!main || length <= 0 || !widget()->isEnabled()) return;
        const float x = float(std::clamp(value.toDouble() / length, 0.0, 1.0) * PositionBar::Width);
        // Press and release at the same x make a complete click, so the seek takes the same path
        // as the mouse.
        main->picPosition_MouseDown(platform::LeftButton, x);
        main->picPosition_MouseUp(platform::LeftButton, x);
    }
    // Keeps a negative length from putting the maximum below the minimum of 0.
    QVariant maximumValue() const override {
        MMedia* m = media();
        return m ? std::max(0.0, double(m->Length())) : 0.0;
    }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }
};

// lblButton(i): a push button named by its tip, pressed like a left click.
class GlyphButtonAccessible : public QAccessibleWidget {
public:
    explicit GlyphButtonAccessible(GlyphButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}
    // The static cast holds because Factory builds this adapter after a successful qobject_cast to
    // GlyphButton.
    GlyphButton* button() const { return static_cast<GlyphButton*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return TipOf(button(), Tips::FirstButtonTip + button()->index());
        // A caption in words or digits says the state ("Digital", "Stop", the beats "4"); a
        // symbol's letter says nothing.
        const int index = button()->index();
        // The bounds are tested before Rows is indexed; a button outside the table gets Qt's
        // default description.
        if (t == QAccessible::Description && index >= 0 && index < StripButton::Count &&
            StripButtons::Rows[index].font.face == GlyphPainter::Face::Arial)
            return button()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (UnderTheKeyboard(button())) s.invisible = true;
        return s;
    }
    QStringList actionNames() const override {
        // No press is offered while the button is disabled, or outside a main window, where
        // doAction would have nobody to pass the click to.
        if (!button()->isEnabled() || !MainWindow(button())) return {};
        return {pressAction()};
    }
    void doAction(const QString& actionName) override {
        frmMain* main = MainWindow(button());
        if (actionName != pressAction() || !main) return;
        main->ClickButton(button()->index());
    }
};

// picPianoVolume(i): a slider named by its tip, its value the bar's.
class VolumeBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit VolumeBarAccessible(VolumeBar* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}
    VolumeBar* bar() const { return static_cast<VolumeBar*>(widget()); }
    // The empty name matches any object name; the search stays among the window's direct children.
    VolumeBars* bars() const {
        frmMain* main = MainWindow(bar());
        return main ? main->findChild<VolumeBars*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    // The name is the tip for the start state, not the live one, so it stays the same while the
    // bar moves. The changing part is the value, worded by modVolumeLine's caption for this bar.
    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return Tips::TipText(Tips::FirstBarTip + bar()->index(), TipState{});
        case QAccessible::Value:
            return modVolumeLine::CaptionText(bar()->index(), currentValue().toInt());
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // Reads from VolumeBars rather than the widget, and answers 0 when there is none.
    QVariant currentValue() const override {
        const VolumeBars* b = bars();
        return b ? int(b->value(bar()->index())) : 0;
    }
    void setCurrentValue(const QVariant& value) override {
        VolumeBars* b = bars();
        if (!b || !bar()->isEnabled()) return;
        // The value is read back after setting, so the event depends on what VolumeBars kept:
        // setting 127 on a bar already at 127 announces nothing.
        const int before = currentValue().toInt();
        b->setValue(bar()->index(), value.toInt());
        if (currentValue().toInt() == before) return;
        QAccessibleValueChangeEvent changed(bar(), currentValue());
        QAccessible::updateAccessibility(&changed);
    }
    // The MIDI volume bar runs from 0 to 12 and the other bars from 0 to 127; a client needs the
    // right end to turn a value into a percentage.
    QVariant maximumValue() const override {
        return bar()->index() == modVolumeLine::MidiVolumeBar ? 12 : 127;
    }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

// lblpiano(i): a label named by its text or, for the hot areas over the skin's legends, by
// its tip; the tip bar is the window's status line.
class StatusLabelAccessible : public QAccessibleWidget {
public:
    // The index is passed in because a plain QLabel does not know it; it chooses the role here and
    // the tip later.
    StatusLabelAccessible(QLabel* label, int index)
        : QAccessibleWidget(label, index == StatusLabel::TipBar ? QAccessible::StatusBar
                                                                : QAccessible::StaticText),
          index_(index) {}
    QLabel* label() const { return static_cast<QLabel*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            // The tip bar returns its text even when empty; otherwise a blank status line would be
            // read out as its own tip. Other empty labels fall back to the tip whose number equals
            // the label's index.
            if (!label()->text().isEmpty() || index_ == StatusLabel::TipBar) return label()->text();
            return TipOf(label(), index_);
        }
        if (t == QAccessible::Description && index_ != StatusLabel::TipBar)
            return TipOf(label(), index_);
        return QAccessibleWidget::text(t);
    }

private:
    int index_;
};

// The status label lblpiano(i): its index, or -1. The window names each label before it
// gives it a text, so the name is there when the text's change asks for the interface.
int StatusLabelIndex(QObject* object) {
    // Compares the whole object name with each candidate, so "lblpiano(3)" gives 3 and any other
    // form of name gives -1.
    auto* label = qobject_cast<QLabel*>(object);
    if (!label) return -1;
    for (int i = 0; i < StatusLabel::Count; ++i)
        if (label->objectName() == QString("lblpiano(%1)").arg(i)) return i;
    return -1;
}

} // namespace

namespace Accessibility {

// Qt asks the factory installed last first, so Factory below gets its turn before the other two.
void Install() {
    QAccessible::installFactory(UiAccessibility::Factory);
    QAccessible::installFactory(KeyAccessibility::Factory);
    QAccessible::installFactory(Factory);
}

// To be called once the tips have changed: the name is not in the event, and clients fetch it
// again through GlyphButtonAccessible::text.
void ButtonTipsChanged(QWidget& window) {
    if (!QAccessible::isActive()) return;
    for (GlyphButton* button : window.findChildren<GlyphButton*>()) {
        const int index = button->index();
        // Sends the event just for rows whose tip is marked as built; the index is checked first
        // because it addresses the table.
        if (index < 0 || index >= StripButton::Count || !StripButtons::Rows[index].tip.built)
            continue;
        QAccessibleEvent renamed(button, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
}

// Has to run after the keyboard's visibility has changed, since UnderTheKeyboard looks at the
// current state. It tells every part found whether it shows now, without comparing with before.
void KeyboardShownOrHidden(QWidget& window) {
    if (!QAccessible::isActive()) return;
    const auto tell = [](QWidget* part, bool shows) {
        QAccessibleEvent changed(part, shows ? QAccessible::ObjectShow : QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&changed);
    };
    QList<QWidget*> parts;
    for (GlyphButton* button : window.findChildren<GlyphButton*>())
        parts << button;
    for (PositionBarView* bar : window.findChildren<PositionBarView*>())
        parts << bar;
    // The title is a plain QLabel, so it is found by its object name, the same one Factory tests.
    if (auto* title = window.findChild<QLabel*>("lblJukeboxTip")) parts << title;
    for (QWidget* part : parts)
        tell(part, part->isVisible() && !UnderTheKeyboard(part));
}

// Returns a new adapter that Qt takes over, or null to let Qt try its other factories and then the
// parent class. The qobject_cast confirms what the class name claims before an adapter relies on
// it.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("GlyphButton"))
        if (auto* button = qobject_cast<GlyphButton*>(object))
            return new GlyphButtonAccessible(button);
    if (className == QLatin1String("VolumeBar"))
        if (auto* bar = qobject_cast<VolumeBar*>(object)) return new VolumeBarAccessible(bar);
    if (className == QLatin1String("QLabel")) {
        // The numbered status labels are tried first, then the jukebox title; any other QLabel
        // reaches the null at the end and keeps Qt's standard description.
        if (const int index = StatusLabelIndex(object); index >= 0)
            return new StatusLabelAccessible(static_cast<QLabel*>(object), index);
        if (object->objectName() == QLatin1String("lblJukeboxTip"))
            return new JukeboxPartAccessible(static_cast<QLabel*>(object), QAccessible::StaticText);
    }
    if (className == QLatin1String("PositionBarView"))
        if (auto* bar = qobject_cast<PositionBarView*>(object))
            return new PositionBarAccessible(bar);
    return nullptr;
}

} // namespace Accessibility
