/*
 * Offers a lasting client's destinations as the ports of an output backend; opening one gives a
 * sink that holds one counted connection until it is destroyed. The sink passes messages to the
 * client without naming a destination, so they reach whatever the client's output is connected to.
 * The other functions create the clients, decide which input sources to take, match bridged port
 * names and pack raw input bytes.
 */
#include "LastingClient.h"

#include "MidiBackend.h"
#include "MidiBackendAlsa.h"
#include "MidiBackendJack.h"

#include <QRegularExpression>

#include <chrono>
#include <thread>

namespace platform {

// Blank text gives the default rule, which takes hardware. "None" in any letter case is reserved,
// so it cannot serve as a part of a name.
MidiInputRule MidiInputRule::parse(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    if (trimmed.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) return {Mode::None, {}};
    return {Mode::Named, trimmed};
}

bool MidiInputRule::wants(const QString& portName, bool hardware) const {
    switch (mode) {
    case Mode::Hardware:
        return hardware;
    case Mode::Named:
        return portName.contains(name, Qt::CaseInsensitive);
    case Mode::None:
        break;
    }
    return false;
}

std::shared_ptr<MidiClients> MidiClients::create(const MidiInputRule& rule) {
    auto clients = std::make_shared<MidiClients>();
    if (AlsaSequencerAvailable()) clients->alsa = CreateAlsaClient(rule);
    // ALSA has to come first: the JACK client is told whether an ALSA client was made.
    if (JackAvailable()) clients->jack = CreateJackClient(rule, clients->alsa != nullptr);
    return clients;
}

std::optional<A2jPort> ParseA2jName(const QString& jackName) {
    static const QRegularExpression pattern(
        QStringLiteral("^a2j:(.*) \\[(\\d+)\\] \\((playback|capture)\\): (.*)$"));
    // "a2j:Synth [20] (playback): MIDI 1" gives client "Synth", id 20, playback true and port
    // "MIDI 1".
    const QRegularExpressionMatch match = pattern.match(jackName);
    if (!match.hasMatch()) return std::nullopt;
    return A2jPort{match.captured(1), match.captured(2).toInt(),
                   match.captured(3) == QLatin1String("playback"), match.captured(4)};
}

bool BridgesAlsaPort(const A2jPort& bridged, const QString& alsaName) {
    // The closing colon ends the client id, so id 12 does not match a port of client 128.
    return alsaName.startsWith(
        QStringLiteral("%1:%2 %3:").arg(bridged.client, bridged.port).arg(bridged.clientId));
}

std::optional<std::uint32_t> InputMessage(const unsigned char* bytes, std::size_t size) {
    if (size == 0 || size > 3 || bytes[0] < 0x80 || bytes[0] >= 0xF0) return std::nullopt;
    unsigned char wire[3] = {bytes[0], 0, 0};
    for (std::size_t i = 1; i < size; ++i) {
        if (bytes[i] & 0x80) return std::nullopt; // a status byte where data belongs
        wire[i] = bytes[i];
    }
    const std::uint32_t message =
        wire[0] | (std::uint32_t(wire[1]) << 8) | (std::uint32_t(wire[2]) << 16);
    unsigned char check[3];
    // The length must be the one its status calls for: 0x90 60 100 packs to 0x643C90, while 0x90
    // 60 alone is refused because a note on needs three bytes.
    if (MidiMessageBytes(message, check) != static_cast<int>(size)) return std::nullopt;
    return message;
}

namespace {

// How long an open waits for the client's thread to make the connection.
constexpr std::chrono::milliseconds ConnectWait{1000};

// One chosen destination: the connection of "MIDI out" to it, kept while the sink lives.
class LastingSink final : public MidiSink {
public:
    LastingSink(std::shared_ptr<LastingClient> client, QString port)
        : client_(std::move(client)), port_(std::move(port)) {}
    ~LastingSink() override { client_->disconnectOut(port_); }

    void send(std::uint32_t message) override { client_->send(message); }
    bool healthy() override { return client_->connectedTo(port_); }
    // Lets a connection with nothing queued send on the caller's own thread.
    bool mayWait(std::uint32_t) const override { return false; }

private:
    const std::shared_ptr<LastingClient> client_;
    const QString port_;
};

class LastingClientBackend final : public MidiBackend {
public:
    explicit LastingClientBackend(std::shared_ptr<LastingClient> client)
        : client_(std::move(client)) {}

    QStringList portNames() override { return client_->destinations(); }

    std::unique_ptr<MidiSink> open(const QString& portName) override {
        if (!client_->alive() || !client_->destinations().contains(portName)) return nullptr;
        // Made before the connect, so that giving up below destroys it and its disconnect balances
        // the count.
        auto sink = std::make_unique<LastingSink>(client_, portName);
        client_->connectOut(portName);
        const auto until = std::chrono::steady_clock::now() + ConnectWait;
        // The connection is made on another thread, so this polls and can block its caller for
        // about a second.
        while (!client_->connectedTo(portName)) {
            if (std::chrono::steady_clock::now() > until) return nullptr; // disconnects again
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return sink;
    }

private:
    const std::shared_ptr<LastingClient> client_;
};

} // namespace

std::unique_ptr<MidiBackend> CreateLastingClientBackend(std::shared_ptr<LastingClient> client) {
    return std::make_unique<LastingClientBackend>(std::move(client));
}

} // namespace platform
