#pragma once
// UiError: the one error the flat box, the subclassing registry and the timers raise. Its
// number is the code combined with the object-error base, its source the program's name with
// the raising part's suffix, its description the fixed text of the code.

#include <QString>
#include <cstdint>
#include <stdexcept>

namespace ui {

enum class UiErrorCode : std::uint32_t {
    IncorrectControlType = 1049,
    CantSubclassWindow = 13081,
    MessageAlreadyHandled = 13082,
    InvalidWindow = 13083,
    CantModifyExternalWindow = 13084,
    TooManyTimers = 13651,
    CantCreateTimer = 13652,
};

constexpr std::uint32_t ObjectErrorBase = 0x80040000;

class UiError : public std::runtime_error {
public:
    explicit UiError(UiErrorCode code);

    UiErrorCode code() const { return code_; }
    std::uint32_t Number() const { return ObjectErrorBase | std::uint32_t(code_); }
    const QString& Source() const { return source_; }
    const QString& Description() const { return description_; }

    // The fixed parts of a code, for the table and the tests.
    static QString sourceSuffix(UiErrorCode code);
    static QString descriptionOf(UiErrorCode code);

private:
    UiErrorCode code_;
    QString source_;
    QString description_;
};

} // namespace ui
