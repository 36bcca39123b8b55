#pragma once
// A settings folder of the test's own, removed with it: the settings file "Melotrix.ini" (and
// any other file a test puts beside it) starts out missing.

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace support {

class TempSettings {
public:
    static constexpr const char* FileName = "Melotrix.ini";

    QString folder() const { return dir_.path(); }
    // The settings file, or another file of the folder; an absolute name stands for itself.
    QString path(const QString& name = FileName) const { return QDir(dir_.path()).filePath(name); }

    // Replaces the file's bytes; a failure fails the running test.
    void write(const QByteArray& bytes, const QString& name = FileName) const;
    // The file's bytes, empty when there is no such file.
    QByteArray read(const QString& name = FileName) const;
    void remove(const QString& name = FileName) const;

private:
    QTemporaryDir dir_;
};

} // namespace support
