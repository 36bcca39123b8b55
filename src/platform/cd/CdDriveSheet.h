#pragma once
// Ripped albums as discs: a cue sheet whose FILE entries are sound files (WAVE, FLAC), one per
// track or one for the whole disc, decoded with libsndfile and played by the CD layer's player
// as libcdio's images are. The sheet's INDEX 01 times are the track starts; INDEX 00 and
// PREGAP give the gaps as the sheet says. Names in the sheet are relative to its folder; they
// are only ever opened as sound files.

#include "CdDrive.h"
#include "CdImageReader.h"

#include <QByteArray>

namespace platform {

// The path is a .cue whose FILE entries are none of them binary images.
bool CdSheetAvailable(const CdConfig& config);
std::unique_ptr<CdDrive> CreateCdSheetDrive(const CdConfig& config);

// The reader of such sheets that the drive plays from.
std::unique_ptr<CdImageReader> CreateCdSheetReader();

} // namespace platform
