/*
 * Shows modal Qt message boxes, mapping the program's icon kinds to Qt's, and passes the beep on
 * to QApplication.
 */
#include "Alerts.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

void DesktopAlerts::message(const QString& text, const QString& title, AlertIcon icon) {
    QMessageBox box;
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case AlertIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case AlertIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case AlertIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case AlertIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    // Runs a nested event loop and returns only once the box is closed, so the caller waits here.
    box.exec();
}

void DesktopAlerts::beep() {
    QApplication::beep();
}

} // namespace platform
