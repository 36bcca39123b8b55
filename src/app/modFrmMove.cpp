#include "modFrmMove.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace modFrmMove {

namespace {

// The move without the window manager: watches every mouse event of the application while
// the button is down (the pressed widget keeps the mouse meanwhile) and moves the form so
// that the point first grabbed stays under the pointer. Deletes itself on the release.
class ManualMove final : public QObject {
public:
    static constexpr const char* Name = "modFrmMove.ManualMove";

    ManualMove(QWidget& form, QPoint grabbedAt)
        : QObject(qApp), form_(&form), offset_(grabbedAt - form.frameGeometry().topLeft()) {
        setObjectName(QLatin1String(Name));
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (!mouse->buttons().testFlag(Qt::LeftButton) || !form_) {
                finish();
            } else {
                const QPoint to = mouse->globalPosition().toPoint() - offset_;
                if (form_->pos() != to) form_->move(to);
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) finish();
        }
        return false; // the widgets still see every event
    }

private:
    void finish() {
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> form_;
    QPoint offset_;
};

} // namespace

bool FormMove(QWidget& form) {
    QWidget* window = form.window();
    if (QWindow* handle = window->windowHandle(); handle && handle->startSystemMove()) return true;
    // One move at a time: a press while a manual move runs replaces it.
    delete qApp->findChild<QObject*>(QLatin1String(ManualMove::Name), Qt::FindDirectChildrenOnly);
    new ManualMove(*window, QCursor::pos());
    return false;
}

} // namespace modFrmMove
