#pragma once
// Message boxes and the system beep. Tests install a recorder so nothing blocks on a dialog.

#include <QString>

namespace platform {

enum class AlertIcon { None, Information, Exclamation, Critical };

class Alerts {
public:
    virtual ~Alerts() = default;
    virtual void message(const QString& text, const QString& title, AlertIcon icon) = 0;
    virtual void beep() = 0;
};

// QMessageBox with an OK button, and QApplication::beep.
class DesktopAlerts : public Alerts {
public:
    void message(const QString& text, const QString& title, AlertIcon icon) override;
    void beep() override;
};

} // namespace platform
