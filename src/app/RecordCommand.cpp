/*
 * Runs one recording at a time from the keyboard's recorder to a saved file, reporting each stage
 * in the tip bar. The recorder itself holds the running state, and the timer here only refreshes
 * the time shown.
 */
#include "RecordCommand.h"

#include "keyboard/KeyboardState.h"
#include "keyboard/Klavora.h"
#include "keyboard/Recorder.h"
#include "keyboard/Recordings.h"
#include "platform/desktop/Alerts.h"

#include <QFileInfo>
#include <QLabel>
#include <cstdio>

RecordCommand::RecordCommand(Klavora& keyboard, std::function<int()> tempo, QLabel& tipBar,
                             platform::Alerts& alerts, QObject* parent)
    : QObject(parent), keyboard_(keyboard), tempo_(std::move(tempo)), tipBar_(tipBar),
      alerts_(alerts) {
    recordingTimer_.setInterval(1000);
    connect(&recordingTimer_, &QTimer::timeout, this, &RecordCommand::showTime);
}

bool RecordCommand::running() const {
    return keyboard_.GetRecorder().recording();
}

void RecordCommand::toggle() {
    // Tested before PianoOn, so a running recording can be stopped even when the keyboard is off.
    if (running()) {
        stop();
        return;
    }
    if (!keyboard_.State().PianoOn) return;
    keyboard_.GetRecorder().start(keyboard_.State());
    recordingTimer_.start();
    // The timer's first tick is a second away, so 00:00 is shown at once.
    showTime();
}

// mm:ss to the nearest second: the timer's tick may come a little before the second is full.
void RecordCommand::showTime() {
    // Adding 500 rounds to the nearest second: 1,990 ms gives 2, where plain division would give
    // 1.
    const long long seconds = (keyboard_.GetRecorder().elapsed().count() + 500) / 1000;
    tipBar_.setText(QString("Recording %1:%2")
                        .arg(seconds / 60, 2, 10, QChar('0'))
                        .arg(seconds % 60, 2, 10, QChar('0')));
}

void RecordCommand::stop(bool closing) {
    Recorder& recorder = keyboard_.GetRecorder();
    // Without a running recording this does nothing, so it can be called at closing in either
    // state.
    if (!recorder.recording()) return;
    recordingTimer_.stop();
    // Read before the recorder is stopped, so the start time does not depend on what stop leaves
    // behind.
    const QDateTime started = recorder.startedAt();
    // The tempo is asked for now, so a change made during the recording counts.
    const QByteArray file = recorder.stop(tempo_());
    // An empty result means there is nothing to write, and no file or alert follows.
    if (file.isEmpty()) {
        tipBar_.setText("Nothing recorded");
        return;
    }
    const Recordings::Saved saved = Recordings::Save(Recordings::Folder(), started, file);
    if (saved.ok()) {
        tipBar_.setText("Saved " + QFileInfo(saved.path).fileName());
        return;
    }
    tipBar_.setText("Recording not saved");
    const QString reason = "The recording was not saved: " + saved.error;
    if (closing)
        std::fprintf(stderr, "melotrix: %s\n", qPrintable(reason));
    else
        alerts_.message(reason, "Melotrix", platform::AlertIcon::Information);
}
