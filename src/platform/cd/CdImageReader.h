#pragma once
// What the CD layer's player needs of a disc image that another library reads: its table of
// contents and its audio sectors. libcdio's images are read inside CdDriveCdio; a cue sheet
// of sound files has a reader of its own (CdDriveSheet).

#include "CdDrive.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// The disc as its table of contents gives it, in frames from the first track's start.
struct CdToc {
    int base = 0;            // the first track's sector on the disc
    std::vector<int> starts; // per track
    std::vector<bool> audio; // per track; data tracks play as silence
    int leadout = 0;         // the whole disc

    int tracks() const { return int(starts.size()); }
    int trackOf(int frame) const {
        const auto next = std::upper_bound(starts.begin(), starts.end(), frame);
        return std::max(1, int(next - starts.begin()));
    }
    int end(int track) const { return track < tracks() ? starts[std::size_t(track)] : leadout; }
    int length(int track) const { return end(track) - starts[std::size_t(track - 1)]; }
};

inline constexpr int CdSectorBytes = CdSamplesPerFrame * 4; // 16-bit stereo

class CdImageReader {
public:
    virtual ~CdImageReader() = default;
    // The table of the image at path; none when it is no disc.
    virtual std::optional<CdToc> load(const QString& path) = 0;
    // count sectors of 16-bit stereo from frame (counted from the first track's start).
    virtual bool read(int frame, int count, char* out) = 0;
};

} // namespace platform
