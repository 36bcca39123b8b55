/*
 * Reads, replaces and deletes files in the test's temporary folder, each name resolved through
 * path().
 */
#include "TempSettings.h"

#include <QFile>
#include <QTest>

namespace support {

void TempSettings::write(const QByteArray& bytes, const QString& name) const {
    QFile file(path(name));
    // A failed check leaves only this function; the calling test runs on unless it looks at
    // QTest::currentTestFailed().
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(file.fileName()));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TempSettings::read(const QString& name) const {
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TempSettings::remove(const QString& name) const {
    QFile::remove(path(name));
}

} // namespace support
