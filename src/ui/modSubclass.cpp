#include "modSubclass.h"

#include "UiError.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace modSubclass {

namespace {

// The registrations of one widget; lives as the widget's child, like data kept with a window.
class SubclassHook : public QObject {
public:
    explicit SubclassHook(QWidget* widget) : QObject(widget), widget_(widget) {
        setObjectName(QStringLiteral("modSubclass"));
    }

    int count = 0;                         // all registrations, every event together
    QHash<int, QList<ISubclass*>> clients; // per event type, in registration order

    void Remove() {
        if (widget_) widget_->removeEventFilter(this);
        setParent(nullptr);
        deleteLater(); // a dispatch may be running in it right now
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> widget_;
};

// CurrentMessage names no widget, so the one value every client reads lives here, in the
// one object of the registry that is not kept with a widget.
struct DispatchState {
    int currentMessage = 0;
};
DispatchState& State() {
    static DispatchState state;
    return state;
}

SubclassHook* HookOf(const QWidget* hwnd) {
    if (!hwnd) return nullptr;
    for (QObject* child : hwnd->children())
        if (auto* hook = dynamic_cast<SubclassHook*>(child)) return hook;
    return nullptr;
}

bool SubclassHook::eventFilter(QObject* watched, QEvent* event) {
    if (watched != widget_) return false;
    const int m = event->type();
    const QList<ISubclass*> list = clients.value(m); // a copy: clients may leave meanwhile
    const int n = int(list.size());
    if (n <= 0) return false; // the widget handles it as if nothing were hooked
    QWidget* h = widget_;
    std::intptr_t result = 0;
    bool oldCalled = false;
    for (int i = 0; i < n; ++i) {
        ISubclass* client = list[i];
        State().currentMessage = m;
        if (i == 0 && client->MsgResponse() == emrPreprocess) {
            CallOldWindowProc(h, event);
            oldCalled = true;
        }
        result = client->WindowProc(h, m, event);
        if (i == n - 1 && client->MsgResponse() == emrPostProcess && !oldCalled) {
            result = CallOldWindowProc(h, event);
            oldCalled = true;
        }
        if (!widget_) break; // a client closed the widget
    }
    (void)result;
    return true; // delivered here, or deliberately not
}

} // namespace

void AttachMessage(ISubclass* client, QWidget* hwnd, QEvent::Type iMsg) {
    if (!hwnd) throw ui::UiError(ui::UiErrorCode::InvalidWindow);
    if (hwnd->thread() != QThread::currentThread())
        throw ui::UiError(ui::UiErrorCode::CantModifyExternalWindow);
    if (!client) return;
    SubclassHook* hook = HookOf(hwnd);
    // The duplicate test comes before any counting, so a refused registration leaves the
    // widget's bookkeeping as it was.
    if (hook && hook->clients.value(iMsg).contains(client))
        throw ui::UiError(ui::UiErrorCode::MessageAlreadyHandled);
    if (!hook) {
        hook = new SubclassHook(hwnd);
        if (hook->thread() != hwnd->thread()) {
            delete hook;
            throw ui::UiError(ui::UiErrorCode::CantSubclassWindow);
        }
        hwnd->installEventFilter(hook);
    }
    ++hook->count;
    hook->clients[iMsg].append(client);
}

void DetachMessage(ISubclass* client, QWidget* hwnd, QEvent::Type iMsg) {
    SubclassHook* hook = HookOf(hwnd);
    if (!hook) return;
    auto it = hook->clients.find(iMsg);
    if (it == hook->clients.end() || !it->removeOne(client)) return;
    if (it->isEmpty()) hook->clients.erase(it);
    if (--hook->count <= 0) hook->Remove();
}

int CurrentMessage() {
    return State().currentMessage;
}

std::intptr_t CallOldWindowProc(QWidget* hwnd, QEvent* event) {
    if (!hwnd || !event) return 0;
    return static_cast<QObject*>(hwnd)->event(event) ? 1 : 0;
}

int RegistrationCount(const QWidget* hwnd) {
    const SubclassHook* hook = HookOf(hwnd);
    return hook ? hook->count : 0;
}

int ClientCount(const QWidget* hwnd, QEvent::Type iMsg) {
    const SubclassHook* hook = HookOf(hwnd);
    return hook ? int(hook->clients.value(iMsg).size()) : 0;
}

} // namespace modSubclass
