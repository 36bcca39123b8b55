#include "MidiBackend.h"

#include <vector>

namespace platform {

namespace {

struct Port {
    std::size_t backend; // row in the table
    QString name;
};

// Numbered devices over the backend table. The device list is a snapshot taken by
// deviceCount(), so numbers stay put between listing and opening.
class BackendMidiOutput final : public MidiOutput {
public:
    BackendMidiOutput(const MidiConfig& config, std::span<const MidiBackendEntry> table)
        : config_(config), table_(table), live_(table.size()) {}

    int deviceCount() override {
        ports_ = collectPorts();
        listed_ = true;
        return static_cast<int>(ports_.size());
    }

    QString deviceName(int device) override {
        if (!listed_) deviceCount();
        if (device < 0 || device >= static_cast<int>(ports_.size())) return {};
        return ports_[device].name;
    }

    bool open(int device) override {
        close();
        sink_ = device == -1 ? openMapper() : openDevice(device);
        return sink_ != nullptr;
    }

    void close() override { sink_.reset(); }

    void shortMsg(std::uint32_t message) override {
        if (sink_) sink_->send(message);
    }

private:
    // The backend of a row while it is available; created on first need, dropped (with its
    // connection to the MIDI system) when the system goes away.
    MidiBackend* backend(std::size_t row) {
        if (!table_[row].available()) {
            live_[row].reset();
            return nullptr;
        }
        if (!live_[row]) live_[row] = table_[row].create(config_);
        return live_[row].get();
    }

    std::vector<Port> collectPorts() {
        std::vector<Port> ports;
        for (std::size_t row = 0; row < table_.size(); ++row) {
            if (table_[row].kind != MidiBackendKind::SystemPorts) continue;
            MidiBackend* b = backend(row);
            if (!b) continue;
            for (const QString& name : b->portNames()) {
                if (name.startsWith(QLatin1String(kOwnClientPrefix))) continue;
                ports.push_back({row, name});
            }
        }
        return ports;
    }

    std::unique_ptr<MidiSink> openPort(const Port& port) {
        MidiBackend* b = backend(port.backend);
        return b ? b->open(port.name) : nullptr;
    }

    std::unique_ptr<MidiSink> openDevice(int device) {
        if (!listed_) deviceCount();
        if (device < 0 || device >= static_cast<int>(ports_.size())) return nullptr;
        return openPort(ports_[device]);
    }

    std::unique_ptr<MidiSink> openMapper() {
        if (!config_.mapperPort.isEmpty()) {
            // A fresh look, so a port that appeared after the listing is found too; the
            // numbered snapshot stays as the caller last saw it.
            for (const Port& port : collectPorts()) {
                if (port.name.contains(config_.mapperPort, Qt::CaseInsensitive))
                    return openPort(port);
            }
            return nullptr;
        }
        for (std::size_t row = 0; row < table_.size(); ++row) {
            if (table_[row].kind != MidiBackendKind::Synthesizer) continue;
            MidiBackend* b = backend(row);
            if (!b) continue;
            const QStringList names = b->portNames();
            if (names.isEmpty()) continue;
            if (auto sink = b->open(names.first())) return sink;
        }
        return nullptr;
    }

    MidiConfig config_;
    std::span<const MidiBackendEntry> table_;
    std::vector<std::unique_ptr<MidiBackend>> live_;
    std::vector<Port> ports_;
    bool listed_ = false;
    std::unique_ptr<MidiSink> sink_; // last, so it goes before the backends
};

} // namespace

std::unique_ptr<MidiOutput> createMidiOutput(const MidiConfig& config,
                                             std::span<const MidiBackendEntry> backends) {
    return std::make_unique<BackendMidiOutput>(config, backends);
}

int midiMessageBytes(std::uint32_t message, unsigned char bytes[3]) {
    const unsigned status = message & 0xFF;
    if (status < 0x80) return 0;
    int length = 3;
    if (status < 0xF0) {
        const unsigned kind = status & 0xF0;
        if (kind == 0xC0 || kind == 0xD0) length = 2;
    } else {
        switch (status) {
        case 0xF1:
        case 0xF3:
            length = 2;
            break;
        case 0xF2:
            length = 3;
            break;
        case 0xF0:
        case 0xF7:
            return 0; // system exclusive does not fit a short message
        default:
            length = 1;
            break;
        }
    }
    bytes[0] = static_cast<unsigned char>(status);
    bytes[1] = static_cast<unsigned char>((message >> 8) & 0x7F);
    bytes[2] = static_cast<unsigned char>((message >> 16) & 0x7F);
    return length;
}

} // namespace platform
