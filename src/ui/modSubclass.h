#pragma once
// modSubclass: lets several client objects take chosen events of one widget, while the
// widget's own handling (standing for its previous window procedure) still runs before or
// after them, as each client's MsgResponse asks. Built on Qt event filters: the first
// registration on a widget installs one filter object as the widget's child, which holds that
// widget's registrations per event type; the last removal takes it away again.

#include <QEvent>
#include <cstdint>

class QWidget;

namespace modSubclass {

// What the dispatcher does with the widget's own handling around a client.
enum MsgResponses : std::int32_t {
    emrConsume = 0,     // not called
    emrPostProcess = 1, // called after the client; its result is returned
    emrPreprocess = 2,  // called before the client; the client's result is returned
};

// A client of the registry. iMsg is the event type; the event is wParam and lParam in one.
class ISubclass {
public:
    virtual ~ISubclass() = default;
    virtual std::int32_t MsgResponse() = 0;
    virtual void setMsgResponse(std::int32_t response) = 0;
    virtual std::intptr_t WindowProc(QWidget* hwnd, int iMsg, QEvent* event) = 0;
};

// Registers a client for an event type of a widget. Raises UiError: 13083 for no widget,
// 13084 for a widget of another thread, 13081 when the filter cannot be installed, 13082
// when this client has that event of that widget already.
void AttachMessage(ISubclass* client, QWidget* hwnd, QEvent::Type iMsg);
// Removes the registration; nothing happens when there is none.
void DetachMessage(ISubclass* client, QWidget* hwnd, QEvent::Type iMsg);
// The event type being dispatched; valid inside a client's MsgResponse and WindowProc.
int CurrentMessage();
// The widget's own handling of the event; its result (1 handled, 0 not).
std::intptr_t CallOldWindowProc(QWidget* hwnd, QEvent* event);

// What the registry holds for a widget: all registrations, and the clients of one event.
int RegistrationCount(const QWidget* hwnd);
int ClientCount(const QWidget* hwnd, QEvent::Type iMsg);

} // namespace modSubclass

// The registry's calls for code that holds an object rather than the module. The program calls
// the module: this is part of the support code's interface, with no caller here.
class GSubclass {
public:
    void AttachMessage(modSubclass::ISubclass* client, QWidget* hwnd, QEvent::Type iMsg) {
        modSubclass::AttachMessage(client, hwnd, iMsg);
    }
    void DetachMessage(modSubclass::ISubclass* client, QWidget* hwnd, QEvent::Type iMsg) {
        modSubclass::DetachMessage(client, hwnd, iMsg);
    }
    std::intptr_t CallOldWindowProc(QWidget* hwnd, QEvent* event) {
        return modSubclass::CallOldWindowProc(hwnd, event);
    }
};
