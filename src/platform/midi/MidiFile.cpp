/*
 * Checks a Standard MIDI File in memory, measures it in ticks, and writes one-track files. Reading
 * checks the fixed header, then goes from chunk to chunk; each track gets a bounded cursor over
 * the caller's bytes and is walked event by event, optionally collecting the events. The first
 * problem ends the read with a reason for the user. Collected events carry absolute ticks and no
 * length fields, and the writer turns that same form back into deltas and lengths.
 */
#include "MidiFile.h"

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

// FluidSynth's player holds at most this many tracks; a file with more does not load.
constexpr int MaxTracks = 128;

// A cursor over bytes it does not own: the array must outlive it and stay unmodified. Running out
// of input is reported by return value, so a damaged file never makes it read past `end`.
class Reader {
public:
    Reader(const QByteArray& bytes, qsizetype begin, qsizetype end)
        : data_(reinterpret_cast<const unsigned char*>(bytes.constData())), pos_(begin), end_(end) {
    }
    bool atEnd() const { return pos_ >= end_; }
    // Compares with the bytes left rather than adding n to pos_, so a huge length taken from the
    // file cannot overflow.
    bool has(qsizetype n) const { return end_ - pos_ >= n; }
    int byte() { return has(1) ? data_[pos_++] : -1; }
    int peek() const { return has(1) ? data_[pos_] : -1; }
    bool skip(qsizetype n) {
        if (n < 0 || !has(n)) return false;
        pos_ += n;
        return true;
    }
    // A variable-length quantity of at most four bytes; -1 when cut off or too long.
    qint64 varLen() {
        // Seven bits a byte, highest first, the top bit meaning that more follow: 0x81 0x48 gives
        // 1 << 7 | 0x48 = 200.
        qint64 value = 0;
        for (int i = 0; i < 4; ++i) {
            const int b = byte();
            if (b < 0) return -1;
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80)) return value;
        }
        return -1;
    }
    qsizetype pos() const { return pos_; }
    QByteArray slice(qsizetype from, qsizetype to) const {
        return QByteArray(reinterpret_cast<const char*>(data_ + from), to - from);
    }

private:
    const unsigned char* data_;
    qsizetype pos_;
    qsizetype end_;
};

// Unchecked: the caller makes sure that four bytes are there. The cast to unsigned char keeps
// bytes from 0x80 up from being sign-extended into the higher ones.
std::uint32_t Be32(const QByteArray& b, qsizetype at) {
    auto u = [&](qsizetype i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i]));
    };
    return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
}

int Be16(const QByteArray& b, qsizetype at) {
    return static_cast<unsigned char>(b[at]) << 8 | static_cast<unsigned char>(b[at + 1]);
}

// Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
// messages two. Meant for channel statuses only; the caller sorts out 0xF0 and above first.
int DataBytes(int status) {
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 1;
    default:
        return 2;
    }
}

// Starts from a fresh info, so ok stays false and nothing already read from the header reaches the
// caller.
MidiFileInfo Failed(const char* reason) {
    MidiFileInfo info;
    info.error = QString::fromLatin1(reason);
    return info;
}

// Walks one track's events, adding each to events when given; the tick of its last event,
// or -1 with reason set. A track whose length ran past the file ends only with its
// end-of-track event.
qint64 TrackLength(Reader& track, bool cut, const char*& reason, int number,
                   std::vector<MidiFileEvent>* events) {
    qint64 tick = 0;
    int running = 0;
    while (!track.atEnd()) {
        const qint64 delta = track.varLen();
        // The comma operator sets the reason and then yields -1, so every failing exit leaves a
        // message for the caller.
        if (delta < 0) return reason = "the file is truncated", -1;
        tick += delta;
        // Only peeked at: without the top bit this byte is already the first data byte of a
        // running-status message and must stay unread.
        int status = track.peek();
        if (status < 0) return reason = "the file is truncated", -1;
        if (status & 0x80) {
            track.byte();
        } else if (running) {
            status = running; // running status: the byte read next is data
        } else {
            return reason = "a track of the file is damaged", -1;
        }
        QByteArray event(1, static_cast<char>(status));
        if (status == 0xFF) {
            const int type = track.byte();
            const qint64 length = track.varLen();
            const qsizetype data = track.pos();
            if (type < 0 || length < 0 || !track.skip(length))
                return reason = "the file is truncated", -1;
            // Returns before the event is stored, yet its delta already counts in the tick, so
            // silence before the end of a track is part of its length.
            if (type == 0x2F) return tick; // end of track: the rest is padding
            // The length field is left out here; the writer works it out again from the size.
            event += static_cast<char>(type) + track.slice(data, track.pos());
            // Meta and system exclusive events cancel running status: a data byte right after one
            // has no status to repeat and is refused as damage.
            running = 0;
        } else if (status == 0xF0 || status == 0xF7) {
            const qint64 length = track.varLen();
            const qsizetype data = track.pos();
            if (length < 0 || !track.skip(length)) return reason = "the file is truncated", -1;
            event += track.slice(data, track.pos());
            running = 0;
        } else if (status >= 0xF0) {
            return reason = "a track of the file is damaged", -1;
        } else {
            for (int i = 0; i < DataBytes(status); ++i) {
                const int data = track.byte();
                if (data < 0) return reason = "the file is truncated", -1;
                if (data & 0x80) return reason = "a track of the file is damaged", -1;
                event += static_cast<char>(data);
            }
            running = status;
        }
        if (events) events->push_back({number, tick, event});
    }
    if (cut) return reason = "the file is truncated", -1;
    return tick;
}

// Four bytes at most: a longer delta (days of silence) is cut to the largest there is.
void PutVarLen(QByteArray& out, qint64 value) {
    // The limit is 28 bits, four groups of seven, which is what keeps `groups` from overflowing.
    value = std::clamp<qint64>(value, 0, 0x0FFFFFFF);
    char groups[4];
    int n = 0;
    // Groups come out lowest first and are written back to front, with the top bit on all but the
    // last: 200 gives 0x48, 0x01 and is written as 0x81 0x48.
    do {
        groups[n++] = static_cast<char>(value & 0x7F);
        value >>= 7;
    } while (value > 0);
    while (n-- > 0)
        out += static_cast<char>(groups[n] | (n > 0 ? 0x80 : 0));
}

void PutBe(QByteArray& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

// Events are appended as the walk goes, so after a failure the vector may hold those read before
// it.
MidiFileInfo ReadMidiFile(const QByteArray& bytes, std::vector<MidiFileEvent>* events) {
    if (bytes.isEmpty()) return Failed("the file is empty");
    if (bytes.size() < 14 || !bytes.startsWith("MThd")) {
        // A short input that begins like a header, or is itself a beginning of "MThd", counts as
        // cut off; other short inputs are not MIDI at all.
        if (bytes.size() < 14 && QByteArray("MThd").startsWith(bytes.left(4)))
            return Failed("the file is truncated");
        return Failed("the file is not a MIDI sequence");
    }
    if (Be32(bytes, 4) != 6) return Failed("the file is not a MIDI sequence");
    MidiFileInfo info;
    info.format = Be16(bytes, 8);
    info.tracks = Be16(bytes, 10);
    const int division = Be16(bytes, 12);
    if (info.format > 2) return Failed("the file is a kind of MIDI sequence that does not play");
    if (division & 0x8000)
        return Failed("the file counts time in SMPTE frames, which does not play");
    if (division == 0) return Failed("the file is not a MIDI sequence");
    if (info.tracks == 0) return Failed("the file holds no tracks");
    if (info.tracks > MaxTracks) return Failed("the file holds too many tracks");
    info.division = division;

    // The first chunk follows the 8-byte chunk head and its 6 bytes of data. Only MTrk chunks
    // count towards the header's number, and whatever follows the last one is not read.
    qsizetype at = 14;
    int found = 0;
    qint64 length = 0;
    while (found < info.tracks) {
        if (bytes.size() - at < 8) return Failed("the file is truncated");
        const QByteArray id = bytes.mid(at, 4);
        qint64 size = Be32(bytes, at + 4);
        at += 8;
        // FluidSynth's loader reads the last track to its end-of-track event, whatever its
        // length says: a length past the end of the file is cut to it.
        const bool cut = size > bytes.size() - at && id == "MTrk" && found == info.tracks - 1;
        // The walk then stops at the end of the file, and `cut` makes it insist on an end-of-track
        // event.
        if (cut) size = bytes.size() - at;
        if (size > bytes.size() - at) return Failed("the file is truncated");
        for (char c : id)
            if (c < 0x20 || c > 0x7E) return Failed("a track of the file is damaged");
        if (id == "MTrk") {
            Reader track(bytes, at, at + size);
            const char* reason = nullptr;
            const qint64 ticks = TrackLength(track, cut, reason, found, events);
            if (ticks < 0) return Failed(reason);
            length = std::max(length, ticks);
            ++found;
        } // other chunks are skipped, as players do
        at += size;
    }
    // Ticks are summed in 64 bits, but the info holds an int.
    if (length > 0x7FFFFFFF) return Failed("the file is too long");
    info.lengthTicks = static_cast<int>(length);
    info.ok = true;
    return info;
}

QByteArray WriteMidiFile(int division, const std::vector<MidiFileEvent>& events) {
    QByteArray track;
    qint64 tick = 0;
    for (const MidiFileEvent& e : events) {
        if (e.bytes.isEmpty()) continue;
        // A tick that goes back is written with delta 0, and the clock stays put: ticks 10, 5, 20
        // become deltas 10, 0, 10.
        PutVarLen(track, std::max<qint64>(0, e.tick - tick));
        tick = std::max(tick, e.tick);
        const auto status = static_cast<unsigned char>(e.bytes[0]);
        if (status == 0xFF && e.bytes.size() >= 2) {
            track += e.bytes.left(2);
            PutVarLen(track, e.bytes.size() - 2);
            track += e.bytes.mid(2);
        } else if (status == 0xF0 || status == 0xF7) {
            track += e.bytes.left(1);
            PutVarLen(track, e.bytes.size() - 1);
            track += e.bytes.mid(1);
        } else {
            track += e.bytes; // each status written out: no running status
        }
    }
    // Delta 0, then the end-of-track event. The explicit size is needed because the literal starts
    // with a zero byte.
    track += QByteArray("\x00\xFF\x2F\x00", 4);

    QByteArray file("MThd");
    PutBe(file, 6, 4);
    PutBe(file, 0, 2); // format 0
    PutBe(file, 1, 2);
    PutBe(file, static_cast<std::uint32_t>(division), 2);
    file += "MTrk";
    // The chunk's length goes before its data, which is why the track is built in full first.
    PutBe(file, static_cast<std::uint32_t>(track.size()), 4);
    return file + track;
}

} // namespace platform
