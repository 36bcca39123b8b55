#pragma once
// Runs the system's command-line tools (installers, validators, packagers) for the install
// tests, and lists the files of an installed tree.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tools {

struct Run {
    int exitCode = -1; // -1: did not start, did not finish or crashed (output says which)
    QByteArray output; // standard output and error together
};

// Runs a tool to its end (at most timeoutMs), with input on its standard input.
Run RunTool(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
            const QByteArray& input = {}, int timeoutMs = 60000);

// The tool's path on PATH; empty, and the current test failed with the reason, when missing.
QString Tool(const char* name);

// Every file and symbolic link under root, as sorted paths relative to it.
QStringList FilesUnder(const QString& root);

// A fault a test puts in a file's way (a mount, an immutable flag) and the command that takes it
// away again: run by clear() or at the end of the test, also when it fails.
struct Obstacle {
    QStringList undo; // program and arguments
    void clear();
    ~Obstacle() { clear(); }
};

// Runs a command to its end; true when it exited with 0.
bool Succeeds(const QString& program, const QStringList& arguments);

} // namespace tools
