#pragma once
// Private-profile (INI) files with the classic rules: sections and keys found without regard
// to case, a missing key read as the empty text, values cut to the read buffer. Writes go
// to a temporary file renamed over the old one, so no crash leaves a half-written file.

#include <QString>

namespace platform {

namespace ProfileFile {

// The value of key in section, at most bufferSize - 1 characters; empty when missing.
QString read(const QString& file, const QString& section, const QString& key,
             int bufferSize = 255);

// Writes the key, creating the file, the section or the key as needed. False when the
// file could not be written; the old file is then left as it was.
bool write(const QString& file, const QString& section, const QString& key,
           const QString& value);

// name in the program's folder, or in $XDG_CONFIG_HOME/melotrix when that folder is
// not writable (an installed program).
QString locate(const QString& programDir, const QString& name);

} // namespace ProfileFile

} // namespace platform
