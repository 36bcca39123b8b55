#pragma once
// The real CD layer on libcdio: disc images (.cue/.bin, .toc, .nrg) and CD drives (read with
// libcdio-paranoia). The audio sectors play through the audio server at 44.1 kHz stereo; with
// no audio server they play silently at the same pace, so the place still moves on.

#include "CdDrive.h"
#include "CdImageReader.h"

namespace platform {

// An image: the path names a file.
bool CdImageAvailable(const CdConfig& config);
std::unique_ptr<CdDrive> CreateCdImageDrive(const CdConfig& config);

// An image that another reader reads, played as libcdio's images are.
using CdReaderFactory = std::unique_ptr<CdImageReader> (*)();
std::unique_ptr<CdDrive> CreateCdReaderDrive(const CdConfig& config, CdReaderFactory makeReader);

// A drive: the path names a device, or no path is given and the system has a drive.
bool CdDeviceAvailable(const CdConfig& config);
std::unique_ptr<CdDrive> CreateCdDeviceDrive(const CdConfig& config);

} // namespace platform
