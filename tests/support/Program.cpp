/*
 * Runs a copy of the built program as a child process and works it from outside: xdotool finds its
 * window and sends clicks and keys, and screen grabs show what it looks like. start() stores the
 * window's id, which windowGeometry() needs, and clicks and grabs are placed relative to that
 * geometry. So start() has to succeed before them; launch() alone finds no window.
 */
#include "Program.h"

#include "Harness.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <csignal>

#ifndef MELOTRIX_BINARY
#error "MELOTRIX_BINARY must name the built program"
#endif

namespace harness {

Program::Program() {
    QFile::copy(MELOTRIX_BINARY, dir_.path("melotrix"));
    // launch() needs the execute right, whatever rights the built file had.
    QFile(dir_.path("melotrix"))
        .setPermissions(QFileDevice::ExeOwner | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    process_.setProcessChannelMode(QProcess::MergedChannels);
}

Program::~Program() {
    if (process_.state() == QProcess::NotRunning) return;
    // A JACK client killed mid-cycle can stall the test server for seconds: ask first.
    process_.terminate();
    if (process_.waitForFinished(2000)) return;
    process_.kill();
    process_.waitForFinished(3000);
}

QByteArray Program::xdotool(const QStringList& arguments, int timeoutMs) {
    QProcess p;
    p.start("xdotool", arguments);
    // A call that hangs or cannot start gives an empty result, the same as a search without a
    // match, so callers need only one check.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    return p.readAllStandardOutput().trimmed();
}

bool Program::launch(const QStringList& arguments) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        error_ = "DISPLAY is not set: run the tests through `make test`, which starts Xvfb";
        return false;
    }
    process_.start(dir_.path("melotrix"), arguments);
    if (!process_.waitForStarted(5000)) {
        error_ = "the program did not start: " + process_.errorString();
        return false;
    }
    return true;
}

bool Program::start(const QStringList& arguments, int timeoutMs) {
    if (!launch(arguments)) return false;
    const QString pid = QString::number(process_.processId());
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // With --all a window must match both the process and the name; by default xdotool accepts
        // either.
        const QByteArray found =
            xdotool({"search", "--all", "--onlyvisible", "--pid", pid, "--name", "^Melotrix$"});
        if (!found.isEmpty()) {
            // xdotool prints one id per line; the first is taken.
            window_ = QString::fromLatin1(found.split('\n').first());
            return true;
        }
        if (process_.state() == QProcess::NotRunning) break;
        // Serves as the pause between searches, and takes in the program's output meanwhile so
        // that its pipe does not fill up.
        process_.waitForReadyRead(100);
    }
    error_ = "no window appeared; the program printed: " + output();
    return false;
}

bool Program::stop(int signal, int timeoutMs) {
    // A program that has already ended counts as stopped, however it ended.
    if (process_.state() == QProcess::NotRunning) return true;
    ::kill(static_cast<pid_t>(process_.processId()), signal);
    return process_.waitForFinished(timeoutMs);
}

void Program::chooseJukebox() const {
    // The fixed waits here give the program time to react, as xdotool does not report when a click
    // or key has been handled.
    QTest::qWait(300);
    xdotool({"windowfocus", "--sync", windowId()});
    clickSkin({60, 50}, "3");
    QTest::qWait(300);
    xdotool({"key", "Down", "Down", "Return"});
    QTest::qWait(300);
}

void Program::clickSkin(QPoint at, const char* button) const {
    // Turns a point in the window into one on the screen: with the window at (100, 200), (60, 50)
    // becomes (160, 250).
    const QPoint screen = windowPosition() + at;
    xdotool(
        {"mousemove", QString::number(screen.x()), QString::number(screen.y()), "click", button});
}

bool Program::typeIntoOpenDialog(const QString& file, int timeoutMs) {
    const QString pid = QString::number(process_.processId());
    QByteArray dialog;
    QElapsedTimer clock;
    clock.start();
    while (dialog.isEmpty() && clock.elapsed() < timeoutMs) {
        QTest::qWait(100);
        dialog = xdotool({"search", "--all", "--onlyvisible", "--pid", pid, "--name", "^Open$"});
    }
    if (dialog.isEmpty()) return false;
    QTest::qWait(300);
    xdotool({"windowfocus", "--sync", QString::fromLatin1(dialog)});
    xdotool({"type", "--delay", "5", file});
    xdotool({"key", "Return"});
    return true;
}

QImage Program::grabSkin(const QRect& area) const {
    const QPoint at = windowPosition() + area.topLeft();
    // Window 0 is the whole screen, so anything lying over the program's window is in the picture
    // too.
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, at.x(), at.y(), area.width(), area.height())
        .toImage();
}

bool Program::waitForLook(const QRect& area, const QImage& want, bool differ, int timeoutMs) const {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // With differ set, waits until the area no longer equals want; without it, until it
        // matches exactly.
        if ((grabSkin(area) != want) == differ) return true;
        QTest::qWait(100);
    }
    return false;
}

bool StartPlaying(Program& program, MidiDump& dump) {
    // The dump goes first, because the program is given its client name as the MIDI mapper.
    if (!dump.start()) return false;
    if (!program.start({"--midi-mapper", dump.clientName()})) return false;
    dump.waitForMessages(4, 3000);
    QTest::qWait(300);
    Program::xdotool({"windowfocus", "--sync", program.windowId()});
    // Drops what has arrived during start-up, so the test begins with an empty record.
    dump.clear();
    return true;
}

QPoint Program::windowPosition() const {
    return windowGeometry().topLeft();
}

QRect Program::windowGeometry() const {
    const QByteArray text = xdotool({"getwindowgeometry", "--shell", window_});
    QRect r;
    // Reads the NAME=value lines and passes over the rest. moveLeft() and moveTop() keep the size,
    // so the order of lines does not matter; a failed call leaves an empty rectangle at (0, 0).
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith("X=")) r.moveLeft(line.mid(2).toInt());
        if (line.startsWith("Y=")) r.moveTop(line.mid(2).toInt());
        if (line.startsWith("WIDTH=")) r.setWidth(line.mid(6).toInt());
        if (line.startsWith("HEIGHT=")) r.setHeight(line.mid(7).toInt());
    }
    return r;
}

QString Program::output() {
    // readAll() empties the process's buffer, so the bytes are gathered here and each call returns
    // everything printed so far. Decoding them together keeps a character split between two reads
    // whole.
    printed_ += process_.readAll();
    return QString::fromLocal8Bit(printed_);
}

} // namespace harness
