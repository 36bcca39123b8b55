#include "RtMidiOutput.h"

#include "MidiBackendJack.h"

#include <RtMidi.h>

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

bool compiledIn(RtMidi::Api api) {
    std::vector<RtMidi::Api> apis;
    RtMidi::getCompiledApi(apis);
    return std::find(apis.begin(), apis.end(), api) != apis.end();
}

// RtMidi prints warnings and throws on errors unless a callback takes them. A port that
// went away or a refused connection is an ordinary event for us: the message is lost.
void ignoreRtMidiError(RtMidiError::Type, const std::string&, void*) {}

// A new client of the MIDI system; nullptr when the system refuses one.
std::unique_ptr<RtMidiOut> newClient(RtMidi::Api api) {
    try {
        auto out = std::make_unique<RtMidiOut>(api, kOwnClientPrefix);
        out->setErrorCallback(ignoreRtMidiError, nullptr);
        return out;
    } catch (const RtMidiError&) {
        return nullptr;
    }
}

QStringList portNamesOf(RtMidiOut& out) {
    QStringList names;
    const unsigned count = out.getPortCount();
    for (unsigned i = 0; i < count; ++i)
        names << QString::fromStdString(out.getPortName(i));
    return names;
}

// One open port, used by its connection's thread only. Sending never throws and never waits
// for the receiver.
class RtMidiSink final : public MidiSink {
public:
    RtMidiSink(std::unique_ptr<JackSendGuard> guard, std::unique_ptr<RtMidiOut> out)
        : guard_(std::move(guard)), out_(std::move(out)) {}

    void send(std::uint32_t message) override {
        unsigned char bytes[3];
        const int length = midiMessageBytes(message, bytes);
        if (length == 0) return;
        // RtMidi's JACK output waits for room in its buffer, which only the server empties.
        if (guard_ && !guard_->admit(static_cast<std::size_t>(length))) return;
        try {
            out_->sendMessage(bytes, static_cast<std::size_t>(length));
        } catch (const RtMidiError&) {
        }
    }

    bool healthy() override { return !guard_ || guard_->healthy(); }

private:
    std::unique_ptr<JackSendGuard> guard_; // JACK only; outlives out_
    std::unique_ptr<RtMidiOut> out_;
};

// Opens a port by name as a client of its own.
std::unique_ptr<MidiSink> openRtMidiPort(RtMidi::Api api, const QString& portName) {
    std::unique_ptr<JackSendGuard> guard;
    if (api == RtMidi::UNIX_JACK) {
        guard = JackSendGuard::start();
        if (!guard) return nullptr;
    }
    auto client = newClient(api);
    if (!client) return nullptr;
    // Port numbers are per listing: find the port again by name in this client's view.
    const int index = portNamesOf(*client).indexOf(portName);
    if (index < 0) return nullptr;
    try {
        client->openPort(static_cast<unsigned>(index), "MIDI out");
    } catch (const RtMidiError&) {
        return nullptr;
    }
    if (!client->isPortOpen()) return nullptr;
    return std::make_unique<RtMidiSink>(std::move(guard), std::move(client));
}

// The ALSA sequencer's ports: one client for the listings, kept while they are asked for.
class RtMidiAlsaBackend final : public MidiBackend {
public:
    QStringList portNames() override {
        if (!lister_) lister_ = newClient(RtMidi::LINUX_ALSA);
        return lister_ ? portNamesOf(*lister_) : QStringList();
    }

    std::unique_ptr<MidiSink> open(const QString& portName) override {
        return openRtMidiPort(RtMidi::LINUX_ALSA, portName);
    }

    void releaseListing() override { lister_.reset(); }

private:
    std::unique_ptr<RtMidiOut> lister_;
};

// JACK's MIDI input ports: the one monitor client lists them (RtMidi would open a client per
// listing) and notices a server that went away.
class RtMidiJackBackend final : public MidiBackend {
public:
    QStringList portNames() override { return monitor_.midiInputPorts(); }

    std::unique_ptr<MidiSink> open(const QString& portName) override {
        return openRtMidiPort(RtMidi::UNIX_JACK, portName);
    }

    void releaseListing() override { monitor_.release(); }

private:
    JackMonitor monitor_;
};

} // namespace

bool rtMidiAlsaAvailable() {
    // Without the sequencer device, RtMidi's client would fail and ALSA would print why.
    return compiledIn(RtMidi::LINUX_ALSA) && access("/dev/snd/seq", R_OK | W_OK) == 0;
}

bool rtMidiJackAvailable() {
    // Whether a server runs is the monitor's business, on the port watcher's thread.
    return compiledIn(RtMidi::UNIX_JACK) && jackLibraryPresent();
}

std::unique_ptr<MidiBackend> createRtMidiAlsaBackend(const MidiConfig&) {
    return std::make_unique<RtMidiAlsaBackend>();
}

std::unique_ptr<MidiBackend> createRtMidiJackBackend(const MidiConfig&) {
    return std::make_unique<RtMidiJackBackend>();
}

} // namespace platform
