#pragma once
// Runs the real program for whole-program tests: its own copy in a private folder (so its
// settings file is the test's), on the harness's display, audio server and JACK server.

#include "TempSettings.h"

#include <QDir>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

namespace harness {

class Program {
public:
    Program();
    ~Program();

    QString folder() const { return dir_.folder(); }
    QString settingsFile() const { return dir_.path(); }
    void writeSettings(const QByteArray& text) const { dir_.write(text); }
    QByteArray readSettings() const { return dir_.read(); }

    // Starts the program and waits until its window is shown; false (with a reason in
    // error()) when it did not come up within the timeout.
    bool start(const QStringList& arguments = {}, int timeoutMs = 15000);
    // Starts the program and returns at once, before any window shows.
    bool launch(const QStringList& arguments = {});
    // Sends a signal and waits for the exit; false when it did not end in time.
    bool stop(int signal, int timeoutMs = 10000);
    // The X window id of the main window, and its position on the screen.
    QString windowId() const { return window_; }
    QPoint windowPosition() const;
    QRect windowGeometry() const; // in the display's own pixels
    // What the screen shows of an area of the window (window pixels).
    QImage grabSkin(const QRect& area) const;
    // Waits until the area shows `want` (or, with `differ`, anything but it).
    bool waitForLook(const QRect& area, const QImage& want, bool differ, int timeoutMs) const;
    // Runs xdotool with the arguments on the harness display.
    static QByteArray xdotool(const QStringList& arguments, int timeoutMs = 5000);
    // Moves the pointer to a point of the skin (window pixels) and clicks a mouse button there.
    void clickSkin(QPoint at, const char* button = "1") const;
    // The popup menu's "Jukebox" (a right click on the skin; it comes after "CD Playback").
    void chooseJukebox() const;
    // Waits (at most timeoutMs) for the program's Open dialog, types the file's path into it
    // and presses Return; false when no dialog showed.
    bool typeIntoOpenDialog(const QString& file, int timeoutMs = 5000);

    QProcess& process() { return process_; }
    QString error() const { return error_; }
    QString output(); // what the program printed so far

private:
    support::TempSettings dir_; // the program's folder, with its settings file
    QProcess process_;
    QString window_;
    QString error_;
    QByteArray printed_;
};

class MidiDump;

// Starts the program with dump as its MIDI device, waits for its switch-on messages (program
// change and pan, then the selector's choice), gives its window the keyboard and clears the
// dump; false when the dump or the program did not start.
bool StartPlaying(Program& program, MidiDump& dump);

} // namespace harness
