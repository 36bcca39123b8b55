#include "ProfileFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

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

namespace platform {

namespace ProfileFile {

namespace {

bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\r' || u == '\n' || u == '\v' || u == '\f';
}

QString trimmedBlanks(QStringView text) {
    qsizetype start = 0, end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start).toString();
}

bool sameName(const QString& a, const QString& b) {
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

Parsed parse(const QString& text) {
    const QString line = trimmedBlanks(text);
    Parsed p;
    if (line.isEmpty() || line.startsWith(u';')) return p;
    if (line.startsWith(u'[')) {
        const qsizetype close = line.lastIndexOf(u']');
        if (close > 0) {
            p.kind = Kind::Section;
            p.name = trimmedBlanks(QStringView(line).mid(1, close - 1));
            return p;
        }
    }
    p.kind = Kind::Key;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) {
        p.name = line;
    } else {
        p.name = trimmedBlanks(QStringView(line).left(equals));
        p.value = trimmedBlanks(QStringView(line).mid(equals + 1));
    }
    return p;
}

// Lines end with LF, CR LF or a lone CR (old Mac files); each line keeps its own end.
QList<Line> splitLines(const QString& content) {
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

Place find(const QList<Line>& lines, const QString& section, const QString& key) {
    Place place;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Parsed p = parse(lines[i].text);
        if (place.section < 0) {
            if (p.kind == Kind::Section && sameName(p.name, section)) {
                place.section = i;
                place.sectionEnd = i + 1;
            }
            continue;
        }
        if (p.kind == Kind::Section) break;
        if (!trimmedBlanks(lines[i].text).isEmpty()) place.sectionEnd = i + 1;
        if (place.key < 0 && p.kind == Kind::Key && sameName(p.name, key)) place.key = i;
    }
    return place;
}

enum class Status { Missing, Readable, Unreadable };

// What tells one state of a file from another: a rewrite (ours renames a new file over it)
// or an edit in place changes at least one of these.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};
    timespec changed{};

    static Identity of(const struct stat& st) {
        return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    friend bool operator==(const Identity& a, const Identity& b) {
        const auto same = [](timespec x, timespec y) {
            return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
        };
        return a.device == b.device && a.inode == b.inode && a.size == b.size &&
               same(a.modified, b.modified) && same(a.changed, b.changed);
    }
};

struct Loaded {
    Status status = Status::Missing;
    QByteArray bytes;
    QString problem;   // why it cannot be read
    Identity identity; // of what was read
};

Loaded unreadable(const QString& why) {
    return {Status::Unreadable, QByteArray(), why, {}};
}

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// What may be read: a regular file of at most MaxSize bytes. stat() first, so a device or a
// FIFO is never opened; the descriptor is checked again, since the name may have changed
// hands in between, and opened non-blocking so that even then no open can hang.
std::optional<QString> refusal(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return QStringLiteral("it is not a regular file");
    if (st.st_size > MaxSize) return QStringLiteral("it is larger than 1 MB");
    return std::nullopt;
}

Loaded loadFile(const QString& file) {
    const QByteArray path = QFile::encodeName(file);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR) return unreadable(systemText(error));
        if (::lstat(path.constData(), &st) == 0) return unreadable("it is a link to nothing");
        return {};
    }
    if (const auto why = refusal(st)) return unreadable(*why);

    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? Loaded{} : unreadable(systemText(errno));
    Loaded loaded{Status::Readable, QByteArray(), QString(), {}};
    if (::fstat(fd, &st) != 0) {
        loaded = unreadable(systemText(errno));
    } else if (const auto why = refusal(st)) {
        loaded = unreadable(*why);
    } else {
        // One byte more than allowed tells a file that grew since the check.
        QByteArray bytes(MaxSize + 1, Qt::Uninitialized);
        qsizetype got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                loaded = unreadable(systemText(errno));
                break;
            }
            if (n == 0) break;
            got += n;
        }
        if (got > MaxSize) loaded = unreadable("it is larger than 1 MB");
        if (loaded.status == Status::Readable) {
            loaded.bytes = bytes.left(got);
            loaded.identity = Identity::of(st);
        }
    }
    ::close(fd);
    return loaded;
}

// A readable file parsed once: its lines, and the line of the first key of each name in the
// first section of each name (names case-folded), as find() would find them.
struct Parse {
    QString path;
    Identity identity;
    bool settled = false; // the file's times lie well before it was read
    QByteArray bytes;
    QString text;
    QList<Line> lines;
    QHash<QString, QHash<QString, qsizetype>> keys;
    QStringList failedWrites; // the writes of a batch on this state that could not be written
};

std::shared_ptr<Parse> parseFile(const QString& path, const Loaded& loaded) {
    auto p = std::make_shared<Parse>();
    p->path = path;
    p->identity = loaded.identity;
    p->bytes = loaded.bytes;
    p->text = QString::fromLatin1(loaded.bytes);
    p->lines = splitLines(p->text);
    QSet<QString> seen;
    QHash<QString, qsizetype>* section = nullptr;
    for (qsizetype i = 0; i < p->lines.size(); ++i) {
        const Parsed line = parse(p->lines.at(i).text);
        if (line.kind == Kind::Section) {
            const QString name = line.name.toCaseFolded();
            section = seen.contains(name) ? nullptr : &p->keys[name];
            seen.insert(name);
        } else if (line.kind == Kind::Key && section) {
            const QString name = line.name.toCaseFolded();
            if (!section->contains(name)) section->insert(name, i);
        }
    }
    return p;
}

// The program reads its settings key by key (and a bad value makes it read them all again to
// repair them): the last file read stays parsed, so a start parses it once. stat() alone
// vouches for it only once its modification time lies well before the read (the kernel's
// file times are coarse: a rewrite within the same tick may leave them as they were);
// otherwise the bytes read again are compared. Unreadable and missing files are looked at
// again each time.
class ParseCache {
public:
    struct Result {
        Loaded loaded; // bytes left empty
        std::shared_ptr<Parse> parse;
    };
    Result get(const QString& file) {
        std::lock_guard lock(m_);
        struct stat st {};
        if (last_ && last_->path == file && last_->settled &&
            ::stat(QFile::encodeName(file).constData(), &st) == 0 &&
            Identity::of(st) == last_->identity)
            return {{Status::Readable, {}, {}, last_->identity}, last_};
        Loaded loaded = loadFile(file);
        if (loaded.status != Status::Readable) return {std::move(loaded), nullptr};
        if (!last_ || last_->path != file || last_->bytes != loaded.bytes)
            last_ = parseFile(file, loaded);
        last_->identity = loaded.identity;
        last_->settled = Settled(loaded.identity);
        loaded.bytes.clear();
        return {std::move(loaded), last_};
    }

private:
    static bool Settled(const Identity& identity) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        return identity.modified.tv_sec + 1 < now.tv_sec; // the time of the content
    }

    std::mutex m_;
    std::shared_ptr<Parse> last_;
};

ParseCache& Cache() {
    static ParseCache cache;
    return cache;
}

QString stripQuotes(const QString& value) {
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// ---- replacing the file: one temporary file, one rename ----

QString tempPath(const QString& folder, const QString& name, qint64 pid) {
    return QDir(folder).filePath(u'.' + name + u'.' + QString::number(pid) +
                                 QStringLiteral(".tmp"));
}

// A temporary file of ours left by a writer that was killed: its process is gone.
void removeStaleTemps(const QString& folder, const QString& name) {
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

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

void syncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Replaces target with bytes so that, whenever the process dies, the target holds the old
// bytes or the new ones. The new file is written unnamed where the system allows it (so a
// kill leaves nothing behind), named only for the instant before the rename; a named temp
// left by a killed writer is removed by the next write.
bool replaceFile(const QString& target, const QByteArray& bytes) {
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    const QByteArray targetPath = QFile::encodeName(target);

    struct stat old {};
    const bool exists = ::stat(targetPath.constData(), &old) == 0;
    if (exists && ::access(targetPath.constData(), W_OK) != 0) return false; // read-only file

    const QByteArray temp = QFile::encodeName(tempPath(folder, info.fileName(), ::getpid()));
    ::unlink(temp.constData());
    bool named = false;
    int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        named = true;
    }
    if (fd < 0) return false;
    if (exists) ::fchmod(fd, old.st_mode & 07777);

    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (ok && !named) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        ok = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temp.constData(), AT_SYMLINK_FOLLOW) ==
             0;
        named = ok;
    }
    // Renamed at once after the link, so the name stands for as short a time as can be.
    ok = ok && ::rename(temp.constData(), targetPath.constData()) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        if (named) ::unlink(temp.constData());
        return false;
    }
    syncFolder(folder);
    return true;
}

// The file a write replaces: the target of a link, so that the link stays.
QString replacedPath(const QString& file) {
    const QFileInfo info(file);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty()) return target;
    }
    return file;
}

QString firstLineEnd(const QList<Line>& lines) {
    for (const Line& line : lines)
        if (!line.end.isEmpty()) return line.end;
    return QStringLiteral("\n");
}

void apply(QList<Line>& lines, const QString& lineEnd, const QString& section, const QString& key,
           const QString& value) {
    const QString sectionName = trimmedBlanks(section);
    const QString keyName = trimmedBlanks(key);
    const Place place = find(lines, sectionName, keyName);

    if (place.key >= 0) {
        // Replaced in place; the key keeps the spelling the file gave it.
        lines[place.key].text = parse(lines[place.key].text).name + u'=' + value;
        return;
    }
    qsizetype at = place.section >= 0 ? place.sectionEnd : lines.size();
    if (at > 0 && lines[at - 1].end.isEmpty()) lines[at - 1].end = lineEnd;
    if (place.section < 0) lines.insert(at++, {u'[' + sectionName + u']', lineEnd});
    lines.insert(at, {keyName + u'=' + value, lineEnd});
}

} // namespace

QString problem(const QString& file) {
    return Cache().get(file).loaded.problem;
}

QString read(const QString& file, const QString& section, const QString& key, int bufferSize) {
    if (bufferSize < 1) return QString();
    const std::shared_ptr<Parse> parsed = Cache().get(file).parse;
    if (!parsed) return QString();
    const auto keys = parsed->keys.constFind(trimmedBlanks(section).toCaseFolded());
    if (keys == parsed->keys.cend()) return QString();
    const qsizetype line = keys->value(trimmedBlanks(key).toCaseFolded(), -1);
    if (line < 0) return QString();
    const std::optional<QString> value = parse(parsed->lines.at(line).text).value;
    if (!value) return QString();
    // The buffer holds the text and its terminating zero.
    return stripQuotes(*value).left(bufferSize - 1);
}

bool write(const QString& file, const QString& section, const QString& key, const QString& value) {
    Batch batch(file);
    batch.write(section, key, value);
    return batch.commit();
}

struct Batch::Text {
    QString original;
    QList<Line> lines;
    QString lineEnd;
    std::shared_ptr<Parse> read; // the state of the file the batch started from
    bool changed = false;        // lines differ from read's (a commit applied writes)
    QStringList writes;          // section, key and value of each write not applied yet
};

Batch::Batch(const QString& file) : file_(file) {
    ParseCache::Result got = Cache().get(file);
    if (got.loaded.status == Status::Unreadable) return; // never replace what we could not see
    text_ = std::make_unique<Text>();
    if (got.parse) {
        text_->original = got.parse->text;
        text_->lines = got.parse->lines;
        text_->read = std::move(got.parse);
    }
    text_->lineEnd = firstLineEnd(text_->lines);
}

Batch::~Batch() = default;

void Batch::write(const QString& section, const QString& key, const QString& value) {
    if (text_) text_->writes << section << key << value;
}

bool Batch::commit() {
    if (!text_) return false;
    // The same writes to the same state of the file failed already: they would fail again.
    const bool fromRead = text_->read && !text_->changed;
    if (fromRead && !text_->writes.isEmpty() && text_->read->failedWrites == text_->writes)
        return false;
    for (qsizetype i = 0; i + 2 < text_->writes.size(); i += 3)
        apply(text_->lines, text_->lineEnd, text_->writes[i], text_->writes[i + 1],
              text_->writes[i + 2]);
    const QStringList writes = std::exchange(text_->writes, {});
    text_->changed = true;
    const QFileInfo target(replacedPath(file_));
    removeStaleTemps(target.absolutePath(), target.fileName());
    QString text;
    for (const Line& line : text_->lines)
        text += line.text + line.end;
    if (text == text_->original) return true; // nothing to change: the file stays untouched
    const QByteArray bytes = text.toLatin1();
    const bool written = bytes.size() <= MaxSize && // the next start could not read it
                         replaceFile(replacedPath(file_), bytes);
    if (!written) {
        if (fromRead) text_->read->failedWrites = writes;
        return false;
    }
    text_->original = text;
    return true;
}

QString locate(const QString& programDir, const QString& name) {
    // The file is replaced by a rename, so the folder itself must be writable; a writable
    // file in a read-only folder could not be replaced that way.
    const QFileInfo folder(programDir);
    if (folder.isDir() && folder.isWritable()) return QDir(programDir).filePath(name);

    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    const QString own = QDir(config).filePath(QStringLiteral("melotrix"));
    QDir().mkpath(own);
    const QString file = QDir(own).filePath(name);

    // An installed program's own file is where the user's settings start.
    struct stat st {};
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0 && errno == ENOENT) {
        const Loaded beside = loadFile(QDir(programDir).filePath(name));
        if (beside.status == Status::Readable) replaceFile(file, beside.bytes);
    }
    return file;
}

} // namespace ProfileFile

} // namespace platform
