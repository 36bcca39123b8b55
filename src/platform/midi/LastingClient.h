#pragma once
// The program's one client of a MIDI system (JACK, the ALSA sequencer), made at the start and
// kept for the program's life with two ports, "MIDI out" and "MIDI in", so a patchbay's
// connections to them last. Everything the keyboard sends goes out of "MIDI out"; choosing a
// port of that system connects "MIDI out" to it. When the system's server goes, the client is
// let go without touching it again, and a new one with the same ports and connections is made
// once a server is back.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

inline constexpr const char* OutPortName = "MIDI out";
inline constexpr const char* InPortName = "MIDI in";
inline constexpr const char* AudioLeftPortName = "Synth out L";
inline constexpr const char* AudioRightPortName = "Synth out R";

// The server's clock for a client's audio: zero while no server runs.
struct AudioFormat {
    int sampleRate = 0;
    int periodFrames = 0;
};

// What a lasting client's audio ports play.
class AudioSource {
public:
    // Called once before the first renderAudio on a server, on the thread that asked to play.
    virtual void prepareAudio(const AudioFormat& format) = 0;
    // Called on the client's real-time thread once a period: must not wait or allocate.
    virtual void renderAudio(float* left, float* right, int frames) = 0;

protected:
    ~AudioSource() = default;
};

// Which sources the client connects to "MIDI in", at the start and whenever one appears.
struct MidiInputRule {
    enum class Mode { Hardware, Named, None };
    Mode mode = Mode::Hardware;
    QString name; // Named: every source whose name contains this

    // "" the hardware sources, "none" nothing, anything else a part of the name.
    static MidiInputRule parse(const QString& text);
    bool wants(const QString& portName, bool hardware) const;
};

class LastingClient {
public:
    virtual ~LastingClient() = default;
    // The ports "MIDI out" can be connected to, the program's own left out; a cached listing,
    // kept fresh by the client's own thread. Empty while no server answers.
    virtual QStringList destinations() = 0;
    // Into "MIDI out"; any thread, never waits. Lost while the client is not alive.
    virtual void send(std::uint32_t message) = 0;
    // Keeps "MIDI out" connected to that port (counted: each call wants its disconnect), also
    // across a server's return. Returns at once; the connection is made on the client's thread.
    virtual void connectOut(const QString& port) = 0;
    // Undoes one connectOut once what was sent before it is out. A connection that was there
    // before the program made it (the user's) stays.
    virtual void disconnectOut(const QString& port) = 0;
    // The client is alive, runs, and "MIDI out" is connected to the port.
    virtual bool connectedTo(const QString& port) = 0;
    // A server answers and the client with its ports is there.
    virtual bool alive() = 0;
    // Where the short messages arriving at "MIDI in" go (called on a thread of the client's;
    // clock, active sensing and system exclusive are dropped before). One handler; empty: none.
    virtual void setInputHandler(std::function<void(std::uint32_t)> handler) = 0;
    // Plays the source out of two audio ports, which a client that has them registers with
    // its MIDI ports, silent until a source plays (connected to the first two hardware
    // outputs, or as the user connected them before a server's end). Null stops the audio: on
    // return the source is no longer called. The server's format while it plays; zero (and nothing
    // played) where the client has no audio ports or no server runs.
    virtual AudioFormat playAudio(AudioSource* source) {
        (void)source;
        return {};
    }
    // The format the audio ports play at on the current server, without waiting: zero while no
    // server runs or before the first playAudio.
    virtual AudioFormat audioFormat() { return {}; }
    // The source of the last playAudio is still played: false once its server ended, also
    // when a new server is joined meanwhile (the source is to ask again).
    virtual bool playsAudio() { return false; }
};

// A lasting client whose work is done by an engine shared with the engine's own threads, so
// the engine outlives a client that goes while one of them still runs. Engine has start(),
// stop() and the calls of LastingClient.
template <class Engine> class EngineClient final : public LastingClient {
public:
    explicit EngineClient(std::shared_ptr<Engine> engine) : engine_(std::move(engine)) {
        Engine::start(engine_);
    }
    ~EngineClient() override {
        engine_->setInputHandler({});
        engine_->stop();
    }
    QStringList destinations() override { return engine_->destinations(); }
    void send(std::uint32_t message) override { engine_->send(message); }
    void connectOut(const QString& port) override { engine_->connectOut(port); }
    void disconnectOut(const QString& port) override { engine_->disconnectOut(port); }
    bool connectedTo(const QString& port) override { return engine_->connectedTo(port); }
    bool alive() override { return engine_->alive(); }
    void setInputHandler(std::function<void(std::uint32_t)> handler) override {
        engine_->setInputHandler(std::move(handler));
    }
    AudioFormat playAudio(AudioSource* source) override {
        if constexpr (requires { engine_->playAudio(source); })
            return engine_->playAudio(source);
        else
            return LastingClient::playAudio(source);
    }
    AudioFormat audioFormat() override {
        if constexpr (requires { engine_->audioFormat(); })
            return engine_->audioFormat();
        else
            return LastingClient::audioFormat();
    }
    bool playsAudio() override {
        if constexpr (requires { engine_->playsAudio(); })
            return engine_->playsAudio();
        else
            return LastingClient::playsAudio();
    }

private:
    std::shared_ptr<Engine> engine_;
};

// The program's lasting clients, one for each MIDI system there is: shared by its outputs.
struct MidiClients {
    std::shared_ptr<LastingClient> alsa; // null without a sequencer
    std::shared_ptr<LastingClient> jack; // null without libjack's server support

    static std::shared_ptr<MidiClients> create(const MidiInputRule& rule);
};

// A JACK port that a2jmidid made for an ALSA sequencer port: "a2j:CLIENT [N] (playback): PORT"
// (or "capture"). nullopt for any other name.
struct A2jPort {
    QString client;
    int clientId = 0;
    bool playback = true;
    QString port;
};
std::optional<A2jPort> ParseA2jName(const QString& jackName);
// The ALSA sequencer port name this layer lists for the bridged port: "CLIENT:PORT N:P" with
// the port number unknown to a2j, so only the part before the numbers is compared.
bool BridgesAlsaPort(const A2jPort& bridged, const QString& alsaName);

// Packed short message (status | data1 << 8 | data2 << 16) from raw bytes; nullopt for what
// the input drops (system exclusive, clock, active sensing and the other real-time bytes, a
// running-status fragment, a data byte with its top bit set).
std::optional<std::uint32_t> InputMessage(const unsigned char* bytes, std::size_t size);

} // namespace platform
