/*
 * Builds the objects through which Qt describes the two label controls to assistive technologies.
 * Factory picks a wrapper by class name, and the wrapper reads the live widget at each query, so a
 * changed caption or border needs no update here. Both wrappers pass the caption through Spoken to
 * get the name.
 */
#include "UiAccessibility.h"

#include "ActvLabel.h"
#include "Label3D.h"

#include <QAccessibleWidget>

namespace {

// A caption's mnemonic marks are not spoken: "&OK" is "OK", "&&" a plain "&".
QString Spoken(const QString& caption) {
    QString spoken;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Skips the mark and takes the next character as it is, so "A&&B" gives "A&B". A lone "&"
        // at the very end has nothing to mark and is kept.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        spoken += caption[i];
    }
    return spoken;
}

// The role passed to the base is fixed at construction, so role() is overridden to follow later
// border changes.
class ActvLabelAccessible : public QAccessibleWidget {
public:
    explicit ActvLabelAccessible(ActvLabel* label)
        : QAccessibleWidget(label, label->BorderStyle() != 0 ? QAccessible::Button
                                                             : QAccessible::StaticText) {}

    // The cast holds because Factory creates this wrapper only after qobject_cast has succeeded.
    ActvLabel* label() const { return static_cast<ActvLabel*>(widget()); }
    bool isButton() const { return label()->BorderStyle() != 0; }

    QAccessible::Role role() const override {
        return isButton() ? QAccessible::Button : QAccessible::StaticText;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return Spoken(label()->Caption());
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        // An empty list also drops the actions the base class would offer.
        if (!isButton() || !label()->isEnabled()) return {};
        return {pressAction()};
    }
    void doAction(const QString& actionName) override {
        // Tests the conditions again, because a caller may ask for an action it was not offered,
        // or the label may have changed since.
        if (actionName == pressAction() && isButton() && label()->isEnabled())
            emit label()->Click(); // what a release inside the label raises
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// The 3D label draws its caption twice, in two copies of its own: the copies are no
// controls of their own.
class Label3DAccessible : public QAccessibleWidget {
public:
    explicit Label3DAccessible(Label3D* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return Spoken(static_cast<Label3D*>(widget())->Caption());
        return QAccessibleWidget::text(t);
    }
    // These three must agree: without them the base would report the two copies as children and
    // the caption would be read repeatedly.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

} // namespace

namespace UiAccessibility {

// Qt asks with the class name of the object and then of its base classes. Null leaves the object
// to other factories; a returned wrapper is managed by Qt's accessibility cache.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("ActvLabel"))
        if (auto* label = qobject_cast<ActvLabel*>(object)) return new ActvLabelAccessible(label);
    if (className == QLatin1String("Label3D"))
        if (auto* label = qobject_cast<Label3D*>(object)) return new Label3DAccessible(label);
    return nullptr;
}

} // namespace UiAccessibility
