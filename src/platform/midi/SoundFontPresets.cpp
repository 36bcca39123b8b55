#include "SoundFontPresets.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr int ChorusSend = 15; // the SoundFont 2 generator chorusEffectsSend
constexpr int Instrument = 41; // the generator that names a preset zone's instrument
constexpr qint64 MaxPresetData = 64 << 20;

using Parts = QHash<QByteArray, QByteArray>;

// The sub-chunks of the pdta list, by their names; the sample data is skipped by seeking.
std::optional<Parts> ReadPresetData(QFile& file) {
    char head[12];
    if (file.read(head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "sfbk", 4) != 0)
        return std::nullopt;
    const qint64 end =
        std::min<qint64>(file.size(), 8 + qint64(qFromLittleEndian<quint32>(head + 4)));
    for (qint64 at = 12; at + 12 <= end;) {
        char chunk[12];
        if (!file.seek(at) || file.read(chunk, 12) != 12) return std::nullopt;
        const qint64 size = qFromLittleEndian<quint32>(chunk + 4);
        if (std::memcmp(chunk, "LIST", 4) == 0 && std::memcmp(chunk + 8, "pdta", 4) == 0) {
            if (size < 4 || size > MaxPresetData) return std::nullopt;
            const QByteArray list = file.read(size - 4);
            if (list.size() != size - 4) return std::nullopt;
            Parts parts;
            for (qsizetype p = 0; p + 8 <= list.size();) {
                const qsizetype length = qFromLittleEndian<quint32>(list.constData() + p + 4);
                if (p + 8 + length > list.size()) return std::nullopt;
                parts.insert(list.mid(p, 4), list.mid(p + 8, length));
                p += 8 + length + (length & 1);
            }
            return parts;
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

// One table of fixed-size records, each read by its byte offset.
class Records {
public:
    Records(const Parts& parts, const char* name, int size)
        : data_(parts.value(name)), size_(size) {}
    int count() const { return int(data_.size() / size_); }
    quint16 u16(int record, int offset) const {
        return qFromLittleEndian<quint16>(data_.constData() + qsizetype(record) * size_ + offset);
    }
    qint16 s16(int record, int offset) const { return qint16(u16(record, offset)); }

private:
    QByteArray data_;
    int size_;
};

// The zones of the presets or of the instruments: headers, bags, generators and modulators.
struct Zones {
    Records headers, bags, generators, modulators;
    int bagField; // where the header keeps its first bag

    // The first and one-past-last bag of header h, and the same of generators and modulators
    // for bag b; false for indices out of their tables.
    bool bagRange(int h, int& first, int& end) const {
        if (h + 1 >= headers.count()) return false;
        first = headers.u16(h, bagField);
        end = headers.u16(h + 1, bagField);
        return first <= end && end < bags.count();
    }
    bool zone(int b, int& gen, int& genEnd, int& mod, int& modEnd) const {
        gen = bags.u16(b, 0);
        genEnd = bags.u16(b + 1, 0);
        mod = bags.u16(b, 2);
        modEnd = bags.u16(b + 1, 2);
        return gen <= genEnd && genEnd <= generators.count() && mod <= modEnd &&
               modEnd <= modulators.count();
    }

    // The headers' first bags and the bags' first generators and modulators never go back,
    // as the format asks: each zone is then walked once for the whole table.
    bool ascending() const {
        for (int h = 0; h + 1 < headers.count(); ++h)
            if (headers.u16(h, bagField) > headers.u16(h + 1, bagField)) return false;
        for (int b = 0; b + 1 < bags.count(); ++b)
            if (bags.u16(b, 0) > bags.u16(b + 1, 0) || bags.u16(b, 2) > bags.u16(b + 1, 2))
                return false;
        return true;
    }
};

// Whether each instrument's zones send to the chorus, found once per instrument; none when an
// instrument's zones do not hold together.
using InstrumentSends = std::vector<std::optional<bool>>;

// Whether header h's zones send to the chorus; its instruments' zones too for a preset.
std::optional<bool> SendsToChorus(const Zones& zones, int h, const InstrumentSends* instruments) {
    int first = 0, end = 0;
    if (!zones.bagRange(h, first, end)) return std::nullopt;
    for (int b = first; b < end; ++b) {
        int gen = 0, genEnd = 0, mod = 0, modEnd = 0;
        if (!zones.zone(b, gen, genEnd, mod, modEnd)) return std::nullopt;
        for (int m = mod; m < modEnd; ++m)
            if (zones.modulators.u16(m, 2) == ChorusSend) return true;
        for (int g = gen; g < genEnd; ++g) {
            const int oper = zones.generators.u16(g, 0);
            if (oper == ChorusSend && zones.generators.s16(g, 2) != 0) return true;
            if (oper != Instrument || !instruments) continue;
            const std::size_t instrument = zones.generators.u16(g, 2);
            if (instrument >= instruments->size()) return std::nullopt;
            const std::optional<bool> sends = (*instruments)[instrument];
            if (!sends || *sends) return sends;
        }
    }
    return false;
}

} // namespace

std::optional<QSet<int>> ChorusPresets(const QString& path) {
    if (!QFileInfo(path).isFile()) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const std::optional<Parts> parts = ReadPresetData(file);
    if (!parts) return std::nullopt;
    const Zones presets{
        {*parts, "phdr", 38}, {*parts, "pbag", 4}, {*parts, "pgen", 4}, {*parts, "pmod", 10}, 24};
    const Zones instruments{
        {*parts, "inst", 22}, {*parts, "ibag", 4}, {*parts, "igen", 4}, {*parts, "imod", 10}, 20};
    if (presets.headers.count() < 2 || instruments.headers.count() < 2) return std::nullopt;
    if (!presets.ascending() || !instruments.ascending()) return std::nullopt;
    InstrumentSends instrumentSends;
    for (int h = 0; h + 1 < instruments.headers.count(); ++h)
        instrumentSends.push_back(SendsToChorus(instruments, h, nullptr));
    QSet<int> sending;
    for (int h = 0; h + 1 < presets.headers.count(); ++h) {
        const std::optional<bool> sends = SendsToChorus(presets, h, &instrumentSends);
        if (!sends) return std::nullopt;
        if (*sends)
            sending.insert(PresetKey(presets.headers.u16(h, 22), presets.headers.u16(h, 20)));
    }
    return sending;
}

} // namespace platform
