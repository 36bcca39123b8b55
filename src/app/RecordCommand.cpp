#include "RecordCommand.h"

#include "keyboard/KeyboardInstrument.h"
#include "keyboard/KeyboardState.h"
#include "keyboard/Recorder.h"
#include "keyboard/Recordings.h"
#include "platform/desktop/Alerts.h"

#include <QFileInfo>
#include <QLabel>
#include <cstdio>

RecordCommand::RecordCommand(KeyboardInstrument& keyboard, std::function<int()> tempo,
                             QLabel& tipBar, platform::Alerts& alerts, QObject* parent)
    : QObject(parent), keyboard_(keyboard), tempo_(std::move(tempo)), tipBar_(tipBar),
      alerts_(alerts) {
    recordingTimer_.setInterval(1000);
    connect(&recordingTimer_, &QTimer::timeout, this, &RecordCommand::showTime);
}

bool RecordCommand::running() const {
    return keyboard_.recorder().recording();
}

void RecordCommand::toggle() {
    if (running()) {
        stop();
        return;
    }
    if (!keyboard_.state().PianoOn) return;
    keyboard_.recorder().start(keyboard_.state());
    // Asked once at the start: the take is held in memory and written at the stop.
    spaceShort_ = Recordings::SpaceIsShort(Recordings::Folder());
    recordingTimer_.start();
    showTime();
}

// mm:ss to the nearest second: the timer's tick may come a little before the second is full.
void RecordCommand::showTime() {
    const long long seconds = (keyboard_.recorder().elapsed().count() + 500) / 1000;
    tipBar_.setText(QString("Recording %1:%2")
                        .arg(seconds / 60, 2, 10, QChar('0'))
                        .arg(seconds % 60, 2, 10, QChar('0')) +
                    (spaceShort_ ? QStringLiteral(" - disk almost full") : QString()));
}

void RecordCommand::stop(bool closing) {
    Recorder& recorder = keyboard_.recorder();
    if (!recorder.recording()) return;
    recordingTimer_.stop();
    const QDateTime started = recorder.startedAt();
    const QByteArray file = recorder.stop(tempo_());
    if (file.isEmpty()) {
        tipBar_.setText("Nothing recorded");
        return;
    }
    const Recordings::Saved saved = Recordings::Save(Recordings::Folder(), started, file);
    if (saved.ok()) {
        tipBar_.setText("Saved " + QFileInfo(saved.path).fileName());
        return;
    }
    tipBar_.setText(saved.brief.isEmpty() ? QStringLiteral("Recording not saved")
                                          : "Recording not saved: " + saved.brief);
    const QString reason = "The recording was not saved: " + saved.error;
    if (closing)
        std::fprintf(stderr, "melotrix: %s\n", qPrintable(reason));
    else
        alerts_.message(reason, "Melotrix", platform::AlertIcon::Information);
}
