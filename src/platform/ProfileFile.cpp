#include "ProfileFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

#include <optional>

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
// The file is Latin-1 (the single-byte code page of the original) so every byte survives a
// read and a rewrite. Lines end with LF or CR LF; a rewrite keeps the file's own line ends.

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

QList<Line> splitLines(const QString& content) {
    QList<Line> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        const qsizetype lf = content.indexOf(u'\n', start);
        if (lf < 0) {
            lines.append({content.mid(start), QString()});
            break;
        }
        const bool crlf = lf > start && content[lf - 1] == u'\r';
        const qsizetype textEnd = crlf ? lf - 1 : lf;
        lines.append({content.mid(start, textEnd - start),
                      crlf ? QStringLiteral("\r\n") : QStringLiteral("\n")});
        start = lf + 1;
    }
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

// The file's text, or nothing when it exists but cannot be read. A missing file is empty.
std::optional<QString> load(const QString& file) {
    QFile in(file);
    if (!in.exists()) return QString();
    if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromLatin1(in.readAll());
}

QString stripQuotes(const QString& value) {
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

QString read(const QString& file, const QString& section, const QString& key, int bufferSize) {
    if (bufferSize < 1) return QString();
    const std::optional<QString> content = load(file);
    if (!content) return QString();
    const QList<Line> lines = splitLines(*content);
    const Place place = find(lines, trimmedBlanks(section), trimmedBlanks(key));
    if (place.key < 0) return QString();
    const std::optional<QString> value = parse(lines[place.key].text).value;
    if (!value) return QString();
    // The buffer holds the text and its terminating zero.
    return stripQuotes(*value).left(bufferSize - 1);
}

bool write(const QString& file, const QString& section, const QString& key, const QString& value) {
    const std::optional<QString> content = load(file);
    if (!content) return false; // never replace a file whose content we could not see

    QList<Line> lines = splitLines(*content);
    const QString lineEnd = !lines.isEmpty() && lines.front().end == u"\r\n"
                                ? QStringLiteral("\r\n")
                                : QStringLiteral("\n");
    const QString sectionName = trimmedBlanks(section);
    const QString keyName = trimmedBlanks(key);
    const Place place = find(lines, sectionName, keyName);

    if (place.key >= 0) {
        // Replaced in place; the key keeps the spelling the file gave it.
        lines[place.key].text = parse(lines[place.key].text).name + u'=' + value;
    } else {
        qsizetype at = place.section >= 0 ? place.sectionEnd : lines.size();
        if (at > 0 && lines[at - 1].end.isEmpty()) lines[at - 1].end = lineEnd;
        if (place.section < 0) lines.insert(at++, {u'[' + sectionName + u']', lineEnd});
        lines.insert(at, {keyName + u'=' + value, lineEnd});
    }

    QString text;
    for (const Line& line : lines)
        text += line.text + line.end;
    if (text == *content) return true; // nothing to change: the file stays untouched

    // A temporary file in the same folder, renamed over the old one by commit(). Errors of
    // the final flush must be caught before commit(), which would keep a short file.
    const QByteArray bytes = text.toLatin1();
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return false;
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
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
    return QDir(own).filePath(name);
}

} // namespace ProfileFile

} // namespace platform
