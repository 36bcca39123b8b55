/*
 * Hands the settings file's reads and writes to ProfileFile and converts between its texts and
 * typed values. The numeric conversions share one parser, ToNumber, and then add their own
 * rounding and range check; a text that fails either gives nullopt, so the caller chooses the
 * fallback. SingleText and BooleanText go the other way, from value to text.
 */
#include "modUIniReadWrite.h"

#include "ProfileFile.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace modUIniReadWrite {

namespace {

constexpr int ReadBuffer = 255;

// Blanks, an optional sign, digits with an optional decimal point (".5" and "5." count) and
// an optional exponent, blanks. Thousands separators, currency signs and "&H" literals are
// not accepted.
std::optional<double> ToNumber(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral(R"(^[ \t]*([+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?)[ \t]*$)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = match.captured(1).toDouble(&ok); // C locale: '.' is the decimal point
    // "1e999" fits the pattern but overflows a double, so it counts as no number.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

bool WriteIni(const QString& file, const QString& section, const QString& key,
              const QString& value) {
    return platform::ProfileFile::Write(file, section, key, value);
}

QString ReadIni(const QString& file, const QString& section, const QString& key) {
    return platform::ProfileFile::Read(file, section, key, ReadBuffer);
}

std::optional<std::int16_t> ReadIniNumber(const QString& file, const QString& section,
                                          const QString& key) {
    QString text = ReadIni(file, section, key);
    // A missing key thus gives 0, while a key that holds a word gives nothing.
    if (text.isEmpty()) text = QStringLiteral("0");
    return ToInteger16(text);
}

std::optional<bool> ToBoolean(const QString& text) {
    const QString word = text.trimmed();
    if (word.compare(u"True", Qt::CaseInsensitive) == 0) return true;
    if (word.compare(u"False", Qt::CaseInsensitive) == 0) return false;
    const std::optional<double> value = ToNumber(text);
    if (!value) return std::nullopt;
    // Compared without rounding: "0.4" is True here, although ToInteger16 makes it 0.
    return *value != 0.0;
}

std::optional<std::int16_t> ToInteger16(const QString& text) {
    const std::optional<double> value = ToNumber(text);
    if (!value) return std::nullopt;
    // The range is checked after rounding: 2.5 gives 2 and 3.5 gives 4, while 32767.5 becomes
    // 32768 and is refused.
    const double rounded = std::nearbyint(*value); // the default mode rounds halves to even
    if (rounded < std::numeric_limits<std::int16_t>::min() ||
        rounded > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

std::optional<float> ToSingle(const QString& text) {
    const std::optional<double> value = ToNumber(text);
    // Checked before the cast, because converting a double beyond the float range is undefined.
    if (!value || std::fabs(*value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*value);
}

std::optional<float> ToPixel(const QString& text) {
    const std::optional<float> value = ToSingle(text);
    if (!value) return std::nullopt;
    // Rounded for the check alone; 10.5 is returned as 10.5. The value is already a float, so
    // "2147483647" has become 2147483648 and is refused.
    const double rounded = std::nearbyint(double(*value));
    if (rounded < double(std::numeric_limits<std::int32_t>::min()) ||
        rounded > double(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return value;
}

QString SingleText(double value) {
    // Narrowed before the zero test, so a double too small for a float, such as 1e-50, is also
    // written as "0".
    const float single = static_cast<float>(value);
    if (single == 0.0f) return QStringLiteral("0"); // also for -0
    return QString::number(static_cast<double>(single), 'G', 7);
}

QString BooleanText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace modUIniReadWrite
