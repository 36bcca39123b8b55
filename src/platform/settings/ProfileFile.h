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

// Why the file cannot be replaced now (its folder or the file itself not writable, a
// read-only mount, an immutable file), as the system says it; empty when it can. Tried by
// making an unnamed file in the folder, which leaves nothing behind.
QString WriteProblem(const QString& file);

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
    // False when the file could not be read or written; it is then left as it was, and
    // error() says why.
    bool commit();
    // Why the last commit failed (or why the file could not be read); empty after a success.
    QString error() const { return error_; }

private:
    struct Text;
    QString file_;
    std::unique_ptr<Text> text_; // null when the file cannot be read
    QString error_;
};

// The data folder of an installed program, share/melotrix under its prefix, found from the
// program's folder (bin/../share/melotrix). The program is installed when it exists; without
// it the program runs from a build tree or from a folder it was unpacked into.
QString InstalledDataFolder(const QString& programDir);

// Where the settings file `name` is:
// - beside the program when it is not installed and its folder is writable;
// - else in $XDG_CONFIG_HOME/melotrix (~/.config/melotrix), for every user, the super-user too.
// A file there that does not exist yet starts as a copy of the first of: the program folder's
// own (not installed, read-only folder), then `name` in melotrix/ of each folder of
// $XDG_CONFIG_DIRS (/etc/xdg), the administrator's defaults, which are only ever read.
QString Locate(const QString& programDir, const QString& name);

// Makes a folder's entries (a file renamed into it) reach the disk; a folder that cannot be
// opened is left as it is.
void SyncFolder(const QString& folder);

} // namespace ProfileFile

} // namespace platform
