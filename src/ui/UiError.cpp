/*
 * Builds an error from its code alone: source and description are worked out once in the
 * constructor and kept as strings. TooManyTimers, 13651 or 0x3553, gets the number 0x80043553.
 */
#include "UiError.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ui {

namespace {

// The executable's name without its extension, as the error source begins.
QString ProgramName() {
    // The path is empty while no application object exists, so an error raised that early gets the
    // fixed name.
    const QString path = QCoreApplication::applicationFilePath();
    return path.isEmpty() ? QStringLiteral("melotrix") : QFileInfo(path).completeBaseName();
}

} // namespace

// Every code but IncorrectControlType gets the second suffix, so a new code does too unless it is
// added here.
QString UiError::sourceSuffix(UiErrorCode code) {
    return code == UiErrorCode::IncorrectControlType ? QStringLiteral(".cFlatComboBox")
                                                     : QStringLiteral(".WindowProc");
}

QString UiError::descriptionOf(UiErrorCode code) {
    switch (code) {
    case UiErrorCode::IncorrectControlType:
        return QStringLiteral("Incorrect control type passed to 'Attach' parameter - must be "
                              "of type ComboBox.");
    case UiErrorCode::CantSubclassWindow:
        return QStringLiteral("Can't subclass window");
    case UiErrorCode::MessageAlreadyHandled:
        return QStringLiteral("Message already handled by another class");
    case UiErrorCode::InvalidWindow:
        return QStringLiteral("Invalid window");
    case UiErrorCode::CantModifyExternalWindow:
        return QStringLiteral("Can't modify external window");
    case UiErrorCode::TooManyTimers:
        return QStringLiteral("No more than 10 timers allowed per class");
    case UiErrorCode::CantCreateTimer:
        return QStringLiteral("Can't create system timer");
    }
    // Reached only by a value without a case above; its description is empty.
    return {};
}

// The helpers are static or free functions, so they can run before the object is complete. The
// text is kept twice: as a standard string for what() and as a QString.
UiError::UiError(UiErrorCode code)
    : std::runtime_error(descriptionOf(code).toStdString()), code_(code),
      source_(ProgramName() + sourceSuffix(code)), description_(descriptionOf(code)) {}

} // namespace ui
