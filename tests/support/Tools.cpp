/*
 * Runs external commands to their end through QProcess and hands back the exit code with the
 * merged output. Failing to start, finish in time or exit normally gives -1 and a reason instead
 * of the tool's code. Succeeds goes through RunTool with a ten-second limit, and Obstacle::clear
 * goes through Succeeds to run its undo command.
 */
#include "Tools.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace tools {

Run RunTool(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& environment, const QByteArray& input, int timeoutMs) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted()) return {-1, program.toUtf8() + " did not start"};
    process.write(input);
    // Gives the tool end of file after the input, so one that reads to the end does not wait until
    // the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, program.toUtf8() + " did not finish: " + process.readAll()};
    }
    if (process.exitStatus() != QProcess::NormalExit) return {-1, program.toUtf8() + " crashed"};
    return {process.exitCode(), process.readAll()};
}

QString Tool(const char* name) {
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        QTest::qFail(qPrintable(QString("%1 is not installed").arg(name)), __FILE__, __LINE__);
    return path;
}

QStringList FilesUnder(const QString& root) {
    QStringList files;
    const QDir base(root);
    QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << base.relativeFilePath(it.next());
    files.sort();
    return files;
}

bool Succeeds(const QString& program, const QStringList& arguments) {
    const Run run =
        RunTool(program, arguments, QProcessEnvironment::systemEnvironment(), {}, 10000);
    if (run.exitCode != 0) qWarning("%s: %s", qPrintable(program), run.output.constData());
    return run.exitCode == 0;
}

void Obstacle::clear() {
    if (!undo.isEmpty()) Succeeds(undo.first(), undo.mid(1));
    // Emptied so the destructor's clear() does not run the command again after an explicit one.
    undo.clear();
}

} // namespace tools
