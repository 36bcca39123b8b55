/*
 * Synthesises the disc images and writes the sheets that describe them, all from one list of
 * tracks. Each sheet writer adds up the tracks' frames as it goes, so a .cue and a .toc made from
 * the same list place the tracks alike. WriteToc and Truncate rely on the .bin name that WriteCue
 * uses and create no audio, so WriteCue runs first. WriteSoundSheet needs no .bin: it produces its
 * audio through WriteSound and libsndfile. Lengths stay in CD frames until they are turned into
 * bytes or samples, 588 stereo samples to a frame.
 */
#include "CdImage.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <numbers>
#include <sndfile.h>
#include <vector>

namespace cdimage {

namespace {
// 588 stereo samples of 16 bits: 588 * 2 * 2 = 2352. Raw data sectors (MODE1/2352) have the same
// size, so one factor turns frames into byte offsets for both kinds of track.
constexpr int SectorBytes = 2352;
constexpr int ToneSeconds = 6;

QString Binary(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name + ".bin");
}

void WriteText(const QString& path, const QString& text) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text.toUtf8());
}

// The reverse of the public Msf: 4500 is the number of frames in a minute. 18012 frames give 18012
// / 4500 = 4, 18012 / 75 % 60 = 0 and 18012 % 75 = 12, hence "04:00:12".
QString Msf(qint64 frames) {
    return QString("%1:%2:%3")
        .arg(frames / 4500, 2, 10, QChar('0'))
        .arg(frames / 75 % 60, 2, 10, QChar('0'))
        .arg(frames % 75, 2, 10, QChar('0'));
}
} // namespace

// Track numbers count from 1: track 1 sounds at 300 Hz, track 2 at 450 Hz, track 5 at 900 Hz.
double ToneOf(int track) {
    return 300.0 + 150.0 * (track - 1);
}

QList<Track> ToneDisc() {
    QList<Track> tracks;
    // The odd 12 frames of the fourth track carry over into the fifth one's start: 900 + 18012 =
    // 18912 frames, written as 04:12:12.
    const qint64 lengths[] = {Msf(0, 4, 0), Msf(0, 3, 0), Msf(0, 5, 0), Msf(4, 0, 12),
                              Msf(0, 2, 0)};
    for (int t = 0; t < 5; ++t)
        tracks << Track{lengths[t], ToneOf(t + 1)};
    return tracks;
}

QList<Track> Disc(const QList<int>& seconds) {
    QList<Track> tracks;
    // Seconds above 59 are fine, as Msf merely multiplies: 90 becomes 6750 frames.
    for (int t = 0; t < seconds.size(); ++t)
        tracks << Track{Msf(0, seconds[t], 0), ToneOf(t + 1)};
    return tracks;
}

QList<Track> DataDisc() {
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
        // A track without a tone writes nothing here; its range is filled with zeros by a later
        // seek and write or by the final resize.
        if (track.hz > 0) {
            // At most 450 frames, that is 264600 samples per channel, are held in memory however
            // long the track is.
            const qint64 samples = std::min<qint64>(track.frames, ToneSeconds * 75) * 588;
            std::vector<std::int16_t> pcm(std::size_t(samples) * 2);
            for (qint64 i = 0; i < samples; ++i) {
                // Half of full scale, so the samples peak near 16383. Each track's sine starts at
                // phase zero.
                const double v =
                    0.5 * std::sin(2 * std::numbers::pi * track.hz * double(i) / 44100);
                const auto s = std::int16_t(std::lrint(v * 32767));
                pcm[std::size_t(2 * i)] = s;
                pcm[std::size_t(2 * i + 1)] = s;
            }
            // The position comes from the track's start, not from where the last write ended,
            // because a tone may stop well before its track does.
            bin.seek(start * SectorBytes);
            bin.write(reinterpret_cast<const char*>(pcm.data()), qint64(pcm.size() * 2));
        }
        start += track.frames;
    }
    bin.resize(start * SectorBytes); // the silent rest stays a hole in the file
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
        start += track.frames;
    }
    const QString path = QDir(folder).filePath(name + ".toc");
    WriteText(path, toc);
    return path;
}

bool WriteSound(const QString& path, qint64 frames, double hz) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    // The test is case-sensitive, and a name with any other ending becomes WAVE.
    info.format = (path.endsWith(".flac") ? SF_FORMAT_FLAC : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file) return false;
    const qint64 samples = frames * 588, tone = std::min<qint64>(samples, ToneSeconds * 44100);
    std::vector<std::int16_t> pcm(44100 * 2);
    // Works in blocks of one second to keep the buffer small. The sine is computed from at + i, so
    // its phase runs on across blocks; the last block may be shorter, such as 7056 samples for
    // 18012 frames.
    for (qint64 at = 0; at < samples; at += 44100) {
        const qint64 n = std::min<qint64>(44100, samples - at);
        for (qint64 i = 0; i < n; ++i) {
            const double v =
                at + i < tone && hz > 0
                    ? 0.5 * std::sin(2 * std::numbers::pi * hz * double(at + i) / 44100)
                    : 0.0;
            pcm[std::size_t(2 * i)] = pcm[std::size_t(2 * i + 1)] =
                std::int16_t(std::lrint(v * 32767));
        }
        sf_writef_short(file, pcm.data(), n);
    }
    return sf_close(file) == 0;
}

QString WriteSoundSheet(const QString& folder, const QString& name, const QList<Track>& tracks,
                        SheetFiles files, bool flac) {
    const QString ending = flac ? ".flac" : ".wav";
    QString cue;
    if (files == SheetFiles::PerDisc) {
        // One file of the whole disc: each track's tone at its start.
        const QString file = name + ending;
        cue += QString("FILE \"%1\" WAVE\n").arg(file);
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = (flac ? SF_FORMAT_FLAC : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
        SNDFILE* out =
            sf_open(QFile::encodeName(QDir(folder).filePath(file)).constData(), SFM_WRITE, &info);
        if (!out) return {};
        qint64 start = 0;
        for (int t = 0; t < tracks.size(); ++t) {
            cue += QString("  TRACK %1 AUDIO\n    INDEX 01 %2\n")
                       .arg(t + 1, 2, 10, QChar('0'))
                       .arg(Msf(start));
            // WriteSound makes a whole file of its own, so each track goes through a temporary
            // WAVE file whose samples are then appended to the disc's file. That works for FLAC
            // too, since decoded samples are what is copied.
            const QString part = QDir(folder).filePath(QString("%1-part.wav").arg(name));
            WriteSound(part, tracks[t].frames, tracks[t].hz);
            SF_INFO partInfo{};
            SNDFILE* in = sf_open(QFile::encodeName(part).constData(), SFM_READ, &partInfo);
            std::vector<std::int16_t> pcm(44100 * 2);
            for (sf_count_t n; in && (n = sf_readf_short(in, pcm.data(), 44100)) > 0;)
                sf_writef_short(out, pcm.data(), n);
            if (in) sf_close(in);
            QFile::remove(part);
            start += tracks[t].frames;
        }
        sf_close(out);
    } else {
        for (int t = 0; t < tracks.size(); ++t) {
            // The two-argument arg() fills in name and ending in one pass, so a percent sign in
            // the name is not taken for a placeholder. Track 1 of "disc" becomes "01 - disc.flac".
            const QString file =
                QString("%1 - %2%3").arg(t + 1, 2, 10, QChar('0')).arg(name, ending);
            if (!WriteSound(QDir(folder).filePath(file), tracks[t].frames, tracks[t].hz)) return {};
            cue += QString("FILE \"%1\" WAVE\n  TRACK %2 AUDIO\n    INDEX 01 00:00:00\n")
                       .arg(file)
                       .arg(t + 1, 2, 10, QChar('0'));
        }
    }
    const QString path = QDir(folder).filePath(name + ".cue");
    WriteText(path, cue);
    return path;
}

// The sheets are left alone and go on describing the full length.
void Truncate(const QString& folder, const QString& name, qint64 frames) {
    QFile(Binary(folder, name)).resize(frames * SectorBytes);
}

} // namespace cdimage
