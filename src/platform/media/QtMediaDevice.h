#pragma once
// The "WaveAudio" and "AviVideo" devices: Qt Multimedia with an explicit audio output; a
// video shows in a small window of its own, titled with the file name, from open to close.

#include "MediaDevice.h"

#include <memory>

namespace platform {

bool qtMediaAvailable();
std::unique_ptr<MediaDevice> createQtWaveDevice(const MediaConfig& config, MidiOutput*);
std::unique_ptr<MediaDevice> createQtVideoDevice(const MediaConfig& config, MidiOutput*);

// What a RIFF header says of a file, read before the decoder sees it.
struct RiffInfo {
    QString error;          // empty when the file is of the kind asked for
    double frameMs = 0;     // AVI: one video frame's duration
    qint64 totalFrames = 0; // AVI: the frame count of its main header
};
// kind: "WAVE" or "AVI ".
RiffInfo readRiffHeader(const QByteArray& head, qint64 fileSize, const char* kind);

} // namespace platform
