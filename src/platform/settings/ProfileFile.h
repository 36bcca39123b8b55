#pragma once
// Private-profile (INI) files with the classic rules: sections and keys found without regard
// to case, a missing key read as the empty text, values cut to the read buffer. Only a regular
// file of at most MaxSize bytes is read; anything else is a file that cannot be read and is
// never replaced. Writes go to a temporary file renamed over the old one, so no crash leaves
// a half-written file.

#include <QString>

#include <memory>

namespace platform {

namespace ProfileFile {

inline constexpr qsizetype MaxSize = 1024 * 1024;

// Why the file cannot be read, as a short phrase ("it is not a regular file"); empty when it
// can be read or does not exist.
QString Problem(const QString& file);

// The value of key in section, at most bufferSize - 1 characters; empty when missing.
QString Read(const QString& file, const QString& section, const QString& key, int bufferSize = 255);

// Writes the key, creating the file, the section or the key as needed. False when the
// file could not be written; the old file is then left as it was.
bool Write(const QString& file, const QString& section, const QString& key, const QString& value);

// Writes made one after another as write() makes them, the file replaced once by commit():
// the same bytes as the key-by-key writes, and a file that is either the old or the new one
// whenever the process dies.
class Batch {
public:
    explicit Batch(const QString& file);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    void write(const QString& section, const QString& key, const QString& value);
    // False when the file could not be read or written; it is then left as it was.
    bool commit();

private:
    struct Text;
    QString file_;
    std::unique_ptr<Text> text_; // null when the file cannot be read
};

// name in the program's folder, or in $XDG_CONFIG_HOME/melotrix when that folder is not
// writable (an installed program); a file there that does not exist yet starts as a copy of
// the program folder's own.
QString Locate(const QString& programDir, const QString& name);

} // namespace ProfileFile

} // namespace platform
