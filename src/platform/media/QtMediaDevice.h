#pragma once
// The "AviVideo" device: Qt Multimedia with an explicit audio output; a video shows in a small
// window of its own, titled with the file name, from open to close.

#include "MediaDevice.h"

#include <memory>

namespace platform {

bool QtMediaAvailable();
std::unique_ptr<MediaDevice> CreateQtVideoDevice(const MediaConfig& config, MidiOutput*);

// What a RIFF header says of a file, read before the decoder sees it.
struct RiffInfo {
    QString error;          // empty when the file is of the kind asked for
    double frameMs = 0;     // AVI: one video frame's duration
    qint64 totalFrames = 0; // AVI: the frame count of its main header
};
// kind: "WAVE" or "AVI ". A wave's RIFF size that runs past the end of the file means "to the
// end"; an AVI's is a cut file (its frame count would promise what is not there).
RiffInfo ReadRiffHeader(const QByteArray& head, qint64 fileSize, const char* kind);

} // namespace platform
