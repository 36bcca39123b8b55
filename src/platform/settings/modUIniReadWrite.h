#pragma once
// The settings file's three access procedures, and the conversions that its readers apply to
// the texts: Basic's CBool, CInt and CSng of a text, and the texts that Basic writes for a
// Boolean and a single-precision number.

#include "ProfileFile.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace modUIniReadWrite {

// Writes the key with its value, creating the file, the section or the key as needed. A file
// that cannot be written stays as it was, and the answer is false.
bool WriteIni(const QString& file, const QString& section, const QString& key,
              const QString& value);

// The key's value through a 255-character buffer: at most 254 characters, empty when the
// key, the section or the file is missing.
QString ReadIni(const QString& file, const QString& section, const QString& key);

// Several WriteIni calls that replace the file once, with the bytes the calls one by one give.
using IniBatch = platform::ProfileFile::Batch;

// As ReadIni, with the empty text read as "0", converted by ToInteger16; nothing when the
// text is not a number in the 16-bit range.
std::optional<std::int16_t> ReadIniNumber(const QString& file, const QString& section,
                                          const QString& key);

// "True" or "False" in any case, or a number (0 False, any other True). Empty text and other
// words give nothing.
std::optional<bool> ToBoolean(const QString& text);

// A number with optional surrounding blanks, sign, decimals and exponent, rounded to the
// nearest whole number (halves to the even one); nothing when it is not a number or lies
// outside -32768..32767.
std::optional<std::int16_t> ToInteger16(const QString& text);

// The same number syntax as a single-precision value; nothing when it is not a number or
// too large for single precision.
std::optional<float> ToSingle(const QString& text);

// As ToSingle for a screen position in pixels: nothing also when the rounded value lies
// outside the 32-bit range, which no window position can take.
std::optional<float> ToPixel(const QString& text);

// A single-precision number as Basic writes it: up to 7 significant digits, no leading
// blank, no trailing zeros ("96", "96.5", "-3", "1.234568E+07").
QString SingleText(double value);

// "True" or "False".
QString BooleanText(bool value);

} // namespace modUIniReadWrite
