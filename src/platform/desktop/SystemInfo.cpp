/*
 * Finds a system-information program and starts it on its own. FindProgram tries ProgramNames
 * against the folders of a PATH value, and its result is what Start takes; the empty string for
 * none found makes Start return false.
 */
#include "SystemInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace platform::SystemInfo {

const QStringList& ProgramNames() {
    static const QStringList names = {
        QStringLiteral("kinfocenter"),
        QStringLiteral("hardinfo2"),
        QStringLiteral("hardinfo"),
        QStringLiteral("cpu-x"),
        QStringLiteral("xfce4-about"),
        QStringLiteral("lshw-gtk"),
        QStringLiteral("gnome-system-monitor"),
    };
    return names;
}

QString FindProgram(const QString& pathValue) {
    QStringList folders;
    for (const QString& entry : pathValue.split(QDir::listSeparator(), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(entry)) folders.append(entry);
    // Names are the outer loop, so a better name in the last folder wins over a lesser one in the
    // first.
    for (const QString& name : ProgramNames())
        for (const QString& folder : folders) {
            const QFileInfo file(QDir(folder).filePath(name));
            if (file.isFile() && file.isExecutable()) return file.absoluteFilePath();
        }
    return {};
}

bool Start(const QString& program) {
    if (program.isEmpty()) return false;
    // The names the program gives its own sound streams (main.cpp) are not the other
    // program's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only the copy handed to the child changes; this process keeps the variable.
    environment.remove("PULSE_PROP_OVERRIDE");
    QProcess process;
    process.setProgram(program);
    process.setProcessEnvironment(environment);
    return process.startDetached();
}

} // namespace platform::SystemInfo
