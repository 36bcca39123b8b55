#include "CdDrive.h"

#include "CdDriveCdio.h"
#include "CdDriveSheet.h"

namespace platform {

namespace {

// Every CD library of this build, in order of preference. Nothing else names them.
constexpr CdBackendEntry Backends[] = {
    {"sound-file-sheet", CdSheetAvailable, CreateCdSheetDrive},
    {"image", CdImageAvailable, CreateCdImageDrive},
    {"drive", CdDeviceAvailable, CreateCdDeviceDrive},
};

// What stands in when no backend takes the config: a device that does not open.
class NoCdDrive final : public CdDrive {
public:
    bool open() override { return false; }
    void close() override {}
    bool mediaPresent() override { return false; }
    int trackCount() override { return 0; }
    QString discLength() override { return {}; }
    QString trackLength(int) override { return {}; }
    CdPosition position() override { return {}; }
    qint64 positionMs() override { return 0; }
    // Empty, as CdioCore answers before it is opened, not "stopped" or "not ready".
    QString mode() override { return {}; }
    bool play() override { return false; }
    bool playFrom(CdPlace) override { return false; }
    bool seekTo(CdPlace) override { return false; }
    bool pause() override { return false; }
    bool stop() override { return false; }
    bool setDoor(bool) override { return false; }
};

} // namespace

// Negative counts become 00:00:00. Minutes don't wrap into hours: 4653 frames are 1 minute (4500),
// 2 seconds (150) and 3 frames, "01:02:03".
QString CdMsf(qint64 frames) {
    frames = std::max<qint64>(frames, 0);
    return QString("%1:%2:%3")
        .arg(frames / (60 * CdFramesPerSecond), 2, 10, QChar('0'))
        .arg(frames / CdFramesPerSecond % 60, 2, 10, QChar('0'))
        .arg(frames % CdFramesPerSecond, 2, 10, QChar('0'));
}

// The span stays valid because the table has static storage.
std::span<const CdBackendEntry> CdBackends() {
    return Backends;
}

std::unique_ptr<CdDrive> CreateCdDrive(const CdConfig& config,
                                       std::span<const CdBackendEntry> backends) {
    // Order decides when several rows match; later rows aren't tried if the chosen drive then
    // fails to open.
    for (const CdBackendEntry& entry : backends)
        if (entry.available(config)) return entry.create(config);
    return std::make_unique<NoCdDrive>();
}

std::unique_ptr<CdDrive> CreateSystemCdDrive(const CdConfig& config) {
    return CreateCdDrive(config, CdBackends());
}

} // namespace platform
