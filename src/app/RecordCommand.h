#pragma once
// RecordCommand: Ctrl+R of the main window. It starts and stops the keyboard's recorder; while
// a recording runs the tip bar shows "Recording" and the time once a second, and at the stop
// the recording is written into the recordings folder and the tip bar names the file.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QLabel;
class Klavora;
namespace platform {
class Alerts;
}

class RecordCommand : public QObject {
    Q_OBJECT
public:
    // tempo: the metronome's tempo when asked, the file's tempo.
    RecordCommand(Klavora& keyboard, std::function<int()> tempo, QLabel& tipBar,
                  platform::Alerts& alerts, QObject* parent = nullptr);

    // Starts a recording while the keyboard is on, or stops the one that runs.
    void toggle();
    // Ends a running recording and writes it. closing: the program ends, so a failure is
    // printed rather than shown in a box that would hold the close.
    void stop(bool closing = false);
    bool running() const;

private:
    void showTime();

    Klavora& keyboard_;
    std::function<int()> tempo_;
    QLabel& tipBar_;
    platform::Alerts& alerts_;
    QTimer recordingTimer_;
};
