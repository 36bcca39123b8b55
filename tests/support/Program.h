#pragma once
// Runs the real program for whole-program tests: its own copy in a private folder (so its
// settings file is the test's), on the harness's display, audio server and JACK server.

#include <QDir>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace harness {

class Program {
public:
    Program();
    ~Program();

    QString folder() const { return dir_.path(); }
    QString settingsFile() const { return dir_.filePath("Melotrix.ini"); }
    void writeSettings(const QByteArray& text) const;
    QByteArray readSettings() const;

    // Starts the program and waits until its window is shown; false (with a reason in
    // error()) when it did not come up within the timeout.
    bool start(const QStringList& arguments = {}, int timeoutMs = 15000);
    // Sends a signal and waits for the exit; false when it did not end in time.
    bool stop(int signal, int timeoutMs = 10000);
    // The X window id of the main window, and its position on the screen.
    QString windowId() const { return window_; }
    QPoint windowPosition() const;
    // Runs xdotool with the arguments on the harness display.
    static QByteArray xdotool(const QStringList& arguments, int timeoutMs = 5000);

    QProcess& process() { return process_; }
    QString error() const { return error_; }
    QString output(); // what the program printed so far

private:
    QTemporaryDir dir_;
    QProcess process_;
    QString window_;
    QString error_;
    QByteArray printed_;
};

} // namespace harness
