/*
 * Writes small CD images for tests: a .bin of raw sectors, and a cue or toc sheet that says where
 * its tracks lie. The track lists come from ToneDisc, Disc or DataDisc, and the audio tracks
 * differ in pitch so that a test can tell which one it hears. WriteCue makes both the .bin and its
 * sheet. WriteToc writes a sheet alone, so the .bin must come from WriteCue with the same folder,
 * name and tracks.
 */
#include "CdImage.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <numbers>
#include <vector>

namespace cdimage {

namespace {
// An audio sector is 588 stereo samples of 4 bytes, one frame of 1/75 second.
constexpr int kSectorBytes = 2352;
// Longer tracks are silent after this, which spares computing and storing minutes of sound.
constexpr int kToneSeconds = 6;

QString Binary(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name + ".bin");
}

void WriteText(const QString& path, const QString& text) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text.toUtf8());
}

// 18012 frames give "04:00:12".
QString Msf(qint64 frames) {
    return QString("%1:%2:%3")
        .arg(frames / 4500, 2, 10, QChar('0'))
        .arg(frames / 75 % 60, 2, 10, QChar('0'))
        .arg(frames % 75, 2, 10, QChar('0'));
}
} // namespace

// Track 1 sounds at 300 Hz, track 5 at 900 Hz.
double ToneOf(int track) {
    return 300.0 + 150.0 * (track - 1);
}

QList<Track> ToneDisc() {
    QList<Track> tracks;
    const qint64 lengths[] = {Msf(0, 4, 0), Msf(0, 3, 0), Msf(0, 5, 0), Msf(4, 0, 12),
                              Msf(0, 2, 0)};
    for (int t = 0; t < 5; ++t)
        tracks << Track{lengths[t], ToneOf(t + 1)};
    return tracks;
}

QList<Track> Disc(const QList<int>& seconds) {
    QList<Track> tracks;
    for (int t = 0; t < seconds.size(); ++t)
        tracks << Track{Msf(0, seconds[t], 0), ToneOf(t + 1)};
    return tracks;
}

QList<Track> DataDisc() {
    // A pitch of 0 makes WriteCue skip the tone, leaving the track's sectors all zeros.
    return {Track{Msf(0, 4, 0), 0, true}};
}

QString WriteCue(const QString& folder, const QString& name, const QList<Track>& tracks) {
    QFile bin(Binary(folder, name));
    if (!bin.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    QString cue = QString("FILE \"%1.bin\" BINARY\n").arg(name);
    qint64 start = 0;
    for (int t = 0; t < tracks.size(); ++t) {
        const Track& track = tracks[t];
        cue += QString("  TRACK %1 %2\n    INDEX 01 %3\n")
                   .arg(t + 1, 2, 10, QChar('0'))
                   .arg(track.data ? "MODE1/2352" : "AUDIO")
                   .arg(Msf(start));
        if (track.hz > 0) {
            // A track of 4 seconds has 300 frames, so 176400 samples for each ear.
            const qint64 samples = std::min<qint64>(track.frames, kToneSeconds * 75) * 588;
            std::vector<std::int16_t> pcm(std::size_t(samples) * 2);
            for (qint64 i = 0; i < samples; ++i) {
                const double v =
                    0.5 * std::sin(2 * std::numbers::pi * track.hz * double(i) / 44100);
                const auto s = std::int16_t(std::lrint(v * 32767));
                pcm[std::size_t(2 * i)] = s;
                pcm[std::size_t(2 * i + 1)] = s;
            }
            // The tone may end before its track does, so the next one is placed by its start, not
            // by where the last write stopped.
            bin.seek(start * kSectorBytes);
            bin.write(reinterpret_cast<const char*>(pcm.data()), qint64(pcm.size() * 2));
        }
        start += track.frames;
    }
    bin.resize(start * kSectorBytes); // the silent rest stays a hole in the file
    WriteText(QDir(folder).filePath(name + ".cue"), cue);
    return QDir(folder).filePath(name + ".cue");
}

QString WriteToc(const QString& folder, const QString& name, const QList<Track>& tracks) {
    QString toc = "CD_DA\n";
    qint64 start = 0;
    for (const Track& track : tracks) {
        toc += QString("TRACK AUDIO\nFILE \"%1.bin\" %2 %3\n")
                   .arg(name)
                   .arg(Msf(start))
                   .arg(Msf(track.frames));
        // Counts on exactly as WriteCue does, so both sheets point at the same sectors.
        start += track.frames;
    }
    const QString path = QDir(folder).filePath(name + ".toc");
    WriteText(path, toc);
    return path;
}

void Truncate(const QString& folder, const QString& name, qint64 frames) {
    // The sheet is left as it was and still promises the full length; 300 frames keep 705600
    // bytes.
    QFile(Binary(folder, name)).resize(frames * kSectorBytes);
}

} // namespace cdimage
