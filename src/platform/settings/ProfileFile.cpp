#include "ProfileFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

// The classic private-profile rules, as far as this program's file needs them:
// - a line whose first non-blank character is '[' and that holds a ']' starts a section,
//   named by the text between the '[' and the last ']';
// - a line whose first non-blank character is ';' is a comment and never names a key;
// - any other line names a key: the text before the first '=' (the whole line when there is
//   none, which is a key without a value);
// - section names, key names and values are trimmed of surrounding blanks, and a value in a
//   matching pair of double or single quotes loses the pair when read;
// - names are compared without regard to case; the first matching section, and in it the
//   first matching key, is the one read and written.
// The file is Latin-1, one character per byte, so a file that another tool wrote in any
// encoding keeps every byte through a read and a rewrite. Lines end with LF, CR LF or CR; a rewrite
// keeps the file's own line ends. Only a regular file (or a link to one) of at most MaxSize bytes
// is read; anything else in its place is a file that cannot be read, and it is never replaced.

#ifndef MELOTRIX_DATADIR_FROM_BINDIR
#define MELOTRIX_DATADIR_FROM_BINDIR "../share/melotrix"
#endif

namespace platform {

namespace ProfileFile {

namespace {

bool IsBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\r' || u == '\n' || u == '\v' || u == '\f';
}

QString TrimmedBlanks(QStringView text) {
    qsizetype start = 0, end = text.size();
    while (start < end && IsBlank(text[start]))
        ++start;
    while (end > start && IsBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start).toString();
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One line of the file as it was read, with its line end kept apart.
struct Line {
    QString text;
    QString end; // "\n", "\r\n" or empty for a last line without one
};

enum class Kind { Other, Section, Key };

struct Parsed {
    Kind kind = Kind::Other;
    QString name;
    std::optional<QString> value; // empty for a key line without '='
};

Parsed Parse(const QString& text) {
    const QString line = TrimmedBlanks(text);
    Parsed p;
    if (line.isEmpty() || line.startsWith(u';')) return p;
    if (line.startsWith(u'[')) {
        const qsizetype close = line.lastIndexOf(u']');
        if (close > 0) {
            p.kind = Kind::Section;
            p.name = TrimmedBlanks(QStringView(line).mid(1, close - 1));
            return p;
        }
    }
    p.kind = Kind::Key;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) {
        p.name = line;
    } else {
        p.name = TrimmedBlanks(QStringView(line).left(equals));
        p.value = TrimmedBlanks(QStringView(line).mid(equals + 1));
    }
    return p;
}

// Lines end with LF, CR LF or a lone CR (old Mac files); each line keeps its own end.
QList<Line> SplitLines(const QString& content) {
    QList<Line> lines;
    qsizetype start = 0;
    const qsizetype size = content.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = content[i];
        if (c != u'\n' && c != u'\r') continue;
        const bool crlf = c == u'\r' && i + 1 < size && content[i + 1] == u'\n';
        lines.append({content.mid(start, i - start), crlf ? QStringLiteral("\r\n") : QString(c)});
        if (crlf) ++i;
        start = i + 1;
    }
    if (start < size) lines.append({content.mid(start), QString()});
    return lines;
}

// Where section and key stand in the file: the header line (-1 when the section is missing),
// the line after the section's last non-blank line, and the key line (-1 when missing).
struct Place {
    qsizetype section = -1;
    qsizetype sectionEnd = -1;
    qsizetype key = -1;
};

Place Find(const QList<Line>& lines, const QString& section, const QString& key) {
    Place place;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Parsed p = Parse(lines[i].text);
        if (place.section < 0) {
            if (p.kind == Kind::Section && SameName(p.name, section)) {
                place.section = i;
                place.sectionEnd = i + 1;
            }
            continue;
        }
        if (p.kind == Kind::Section) break;
        if (!TrimmedBlanks(lines[i].text).isEmpty()) place.sectionEnd = i + 1;
        if (place.key < 0 && p.kind == Kind::Key && SameName(p.name, key)) place.key = i;
    }
    return place;
}

enum class Status { Missing, Readable, Unreadable };

struct Loaded {
    Status status = Status::Missing;
    QByteArray bytes;
    QString problem; // why it cannot be read
};

Loaded Unreadable(const QString& why) {
    return {Status::Unreadable, QByteArray(), why};
}

QString SystemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// What may be read: a regular file of at most MaxSize bytes. stat() first, so a device or a
// FIFO is never opened; the descriptor is checked again, since the name may have changed
// hands in between, and opened non-blocking so that even then no open can hang.
std::optional<QString> Refusal(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return QStringLiteral("it is not a regular file");
    if (st.st_size > MaxSize) return QStringLiteral("it is larger than 1 MB");
    return std::nullopt;
}

Loaded LoadFile(const QString& file) {
    const QByteArray path = QFile::encodeName(file);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR) return Unreadable(SystemText(error));
        if (::lstat(path.constData(), &st) == 0) return Unreadable("it is a link to nothing");
        return {};
    }
    if (const auto why = Refusal(st)) return Unreadable(*why);

    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? Loaded{} : Unreadable(SystemText(errno));
    Loaded loaded{Status::Readable, QByteArray(), QString()};
    if (::fstat(fd, &st) != 0) {
        loaded = Unreadable(SystemText(errno));
    } else if (const auto why = Refusal(st)) {
        loaded = Unreadable(*why);
    } else {
        // One byte more than allowed tells a file that grew since the check.
        QByteArray bytes(MaxSize + 1, Qt::Uninitialized);
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                loaded = Unreadable(SystemText(errno));
                break;
            }
            if (n == 0) break;
            got += n;
        }
        if (got > MaxSize) loaded = Unreadable("it is larger than 1 MB");
        if (loaded.status == Status::Readable) loaded.bytes = bytes.left(got);
    }
    ::close(fd);
    return loaded;
}

QString StripQuotes(const QString& value) {
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// ---- replacing the file: one temporary file, one rename ----

QString TempPath(const QString& folder, const QString& name, qint64 pid) {
    return QDir(folder).filePath(u'.' + name + u'.' + QString::number(pid) +
                                 QStringLiteral(".tmp"));
}

// A temporary file of ours left by a writer that was killed: its process is gone.
void RemoveStaleTemps(const QString& folder, const QString& name) {
    static const QString suffix = QStringLiteral(".tmp");
    const QString prefix = u'.' + name + u'.';
    const QStringList entries =
        QDir(folder).entryList({prefix + u'*' + suffix}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.mid(prefix.size(), entry.size() - prefix.size() - suffix.size())
                               .toLongLong(&number);
        if (!number || pid <= 0) continue;
        if (pid == ::getpid() || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH))
            ::unlink(QFile::encodeName(QDir(folder).filePath(entry)).constData());
    }
}

bool WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC; // no error, yet nothing more fits
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// Opens the new file's descriptor in folder: unnamed where the system allows it (so a kill
// leaves nothing behind), else under temp. -1 with errno set when neither can be made.
int OpenNew(const QString& folder, const QByteArray& temp, bool& named) {
    named = false;
    int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    named = true;
    return ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

// Replaces target with bytes so that, whenever the process dies, the target holds the old
// bytes or the new ones; the new file is named only for the instant before the rename, and a
// named temp left by a killed writer is removed by the next write. Empty when it was replaced,
// else why not; the old file is then untouched.
QString ReplaceFile(const QString& target, const QByteArray& bytes) {
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    const QByteArray targetPath = QFile::encodeName(target);

    struct stat old {};
    const bool exists = ::stat(targetPath.constData(), &old) == 0;
    // A read-only or immutable file, or one on a read-only mount.
    if (exists && ::access(targetPath.constData(), W_OK) != 0) return SystemText(errno);

    const QByteArray temp = QFile::encodeName(TempPath(folder, info.fileName(), ::getpid()));
    ::unlink(temp.constData());
    bool named = false;
    const int fd = OpenNew(folder, temp, named);
    if (fd < 0) return SystemText(errno);
    if (exists) ::fchmod(fd, old.st_mode & 07777);

    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (ok && !named) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        ok = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temp.constData(), AT_SYMLINK_FOLLOW) ==
             0;
        named = ok;
    }
    // Renamed at once after the link, so the name stands for as short a time as can be.
    ok = ok && ::rename(temp.constData(), targetPath.constData()) == 0;
    const int error = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        if (named) ::unlink(temp.constData());
        return SystemText(error);
    }
    SyncFolder(folder);
    return {};
}

// The file a write replaces: the target of a link, so that the link stays.
QString ReplacedPath(const QString& file) {
    const QFileInfo info(file);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty()) return target;
    }
    return file;
}

QString FirstLineEnd(const QList<Line>& lines) {
    for (const Line& line : lines)
        if (!line.end.isEmpty()) return line.end;
    return QStringLiteral("\n");
}

void Apply(QList<Line>& lines, const QString& lineEnd, const QString& section, const QString& key,
           const QString& value) {
    const QString sectionName = TrimmedBlanks(section);
    const QString keyName = TrimmedBlanks(key);
    const Place place = Find(lines, sectionName, keyName);

    if (place.key >= 0) {
        // Replaced in place; the key keeps the spelling the file gave it.
        lines[place.key].text = Parse(lines[place.key].text).name + u'=' + value;
        return;
    }
    qsizetype at = place.section >= 0 ? place.sectionEnd : lines.size();
    if (at > 0 && lines[at - 1].end.isEmpty()) lines[at - 1].end = lineEnd;
    if (place.section < 0) lines.insert(at++, {u'[' + sectionName + u']', lineEnd});
    lines.insert(at, {keyName + u'=' + value, lineEnd});
}

// The user's configuration folder; a relative $XDG_CONFIG_HOME counts as none.
QString ConfigHome() {
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        return QDir::homePath() + QStringLiteral("/.config");
    return config;
}

// The system's configuration folders, most important first; relative ones count as none.
QStringList ConfigDirs() {
    const QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty()) return {QStringLiteral("/etc/xdg")};
    QStringList absolute;
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir)) absolute << dir;
    return absolute;
}

} // namespace

void SyncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

QString Problem(const QString& file) {
    return LoadFile(file).problem;
}

QString Read(const QString& file, const QString& section, const QString& key, int bufferSize) {
    if (bufferSize < 1) return QString();
    const Loaded loaded = LoadFile(file);
    if (loaded.status != Status::Readable) return QString();
    const QList<Line> lines = SplitLines(QString::fromLatin1(loaded.bytes));
    const Place place = Find(lines, TrimmedBlanks(section), TrimmedBlanks(key));
    if (place.key < 0) return QString();
    const std::optional<QString> value = Parse(lines[place.key].text).value;
    if (!value) return QString();
    // The buffer holds the text and its terminating zero.
    return StripQuotes(*value).left(bufferSize - 1);
}

QString WriteProblem(const QString& file) {
    const QFileInfo target(ReplacedPath(file));
    const QByteArray path = QFile::encodeName(target.absoluteFilePath());
    const QString folder = target.absolutePath();
    struct stat st {};
    if (::stat(path.constData(), &st) == 0 && ::access(path.constData(), W_OK) != 0)
        return SystemText(errno);
    // What ReplaceFile needs of the folder, tried rather than read from its mode: the mode
    // says nothing to root, nor of a read-only mount or an immutable folder.
    const QByteArray temp = QFile::encodeName(TempPath(folder, target.fileName(), ::getpid()));
    bool named = false;
    const int fd = OpenNew(folder, temp, named);
    if (fd < 0) return SystemText(errno);
    ::close(fd);
    if (named) ::unlink(temp.constData());
    return {};
}

bool Write(const QString& file, const QString& section, const QString& key, const QString& value) {
    Batch batch(file);
    batch.write(section, key, value);
    return batch.commit();
}

struct Batch::Text {
    QString original;
    QList<Line> lines;
    QString lineEnd;
};

Batch::Batch(const QString& file) : file_(file) {
    const Loaded loaded = LoadFile(file);
    if (loaded.status == Status::Unreadable) { // never replace what we could not see
        error_ = loaded.problem;
        return;
    }
    text_ = std::make_unique<Text>();
    text_->original = QString::fromLatin1(loaded.bytes);
    text_->lines = SplitLines(text_->original);
    text_->lineEnd = FirstLineEnd(text_->lines);
}

Batch::~Batch() = default;

void Batch::write(const QString& section, const QString& key, const QString& value) {
    if (text_) Apply(text_->lines, text_->lineEnd, section, key, value);
}

bool Batch::commit() {
    if (!text_) return false; // error_ says why since the construction
    error_.clear();
    const QFileInfo target(ReplacedPath(file_));
    RemoveStaleTemps(target.absolutePath(), target.fileName());
    QString text;
    for (const Line& line : text_->lines)
        text += line.text + line.end;
    if (text == text_->original) return true; // nothing to change: the file stays untouched
    const QByteArray bytes = text.toLatin1();
    if (bytes.size() > MaxSize) { // the next start could not read it
        error_ = QStringLiteral("it would be larger than 1 MB");
        return false;
    }
    error_ = ReplaceFile(ReplacedPath(file_), bytes);
    if (!error_.isEmpty()) return false;
    text_->original = text;
    return true;
}

QString InstalledDataFolder(const QString& programDir) {
    return QDir::cleanPath(QDir(programDir).filePath(QStringLiteral(MELOTRIX_DATADIR_FROM_BINDIR)));
}

QString Locate(const QString& programDir, const QString& name) {
    const bool installed = QFileInfo(InstalledDataFolder(programDir)).isDir();
    // The file is replaced by a rename, so the folder itself must be writable; a writable
    // file in a read-only folder could not be replaced that way.
    const QFileInfo folder(programDir);
    if (!installed && folder.isDir() && folder.isWritable()) return QDir(programDir).filePath(name);

    const QString own = QDir(ConfigHome()).filePath(QStringLiteral("melotrix"));
    QDir().mkpath(own);
    const QString file = QDir(own).filePath(name);
    struct stat st {};
    if (::lstat(QFile::encodeName(file).constData(), &st) == 0 || errno != ENOENT) return file;

    // A new user's settings start from the first file found; none of them is ever written.
    QStringList starts;
    if (!installed) starts << QDir(programDir).filePath(name);
    for (const QString& defaults : ConfigDirs())
        starts << QDir(defaults).filePath(QStringLiteral("melotrix/") + name);
    for (const QString& start : starts) {
        const Loaded loaded = LoadFile(start);
        if (loaded.status != Status::Readable) continue;
        ReplaceFile(file, loaded.bytes);
        break;
    }
    return file;
}

} // namespace ProfileFile

} // namespace platform
