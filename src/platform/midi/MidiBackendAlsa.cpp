/*
 * Keeps one ALSA sequencer client open on a thread of its own, sends packed messages from the
 * callers' threads and hands incoming ones to a handler. The callers' connection requests are only
 * recorded under the lock, followed by a wake-up through an eventfd; the thread then compares them
 * with the ports that exist and subscribes or unsubscribes. Its loop opens the sequencer, looks at
 * the ports, sleeps in poll and reads events, and starts over with a new handle when reading
 * fails. start() has to come before stop(), which joins the thread.
 */
#include "MidiBackendAlsa.h"

#include "MidiBackend.h"

#include <alsa/asoundlib.h>

#include <QMap>
#include <QSet>

#include <atomic>
#include <chrono>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds RetryEvery{2000};

struct Address {
    int client = -1;
    int port = -1;
};

// One sequencer port as this layer names it: "CLIENT:PORT C:P".
struct SeqPort {
    // Serves as the key in all the sets below, numbers included, so a port that returns under
    // another client number counts as a different one.
    QString name;
    Address address;
    unsigned caps = 0;
    unsigned type = 0;
};

// The client's own thread owns the sequencer handle; the senders take the same lock for
// their one call, so the handle is never used by two threads at once.
class AlsaEngine {
public:
    explicit AlsaEngine(const MidiInputRule& rule) : rule_(rule), wake_(eventfd(0, EFD_NONBLOCK)) {}
    // Takes no lock: the thread holds a shared_ptr to the engine until run() has returned, so
    // nothing uses the handle by now.
    ~AlsaEngine() {
        if (seq_) snd_seq_close(seq_);
        if (encoder_) snd_midi_event_free(encoder_);
        if (decoder_) snd_midi_event_free(decoder_);
        if (wake_ >= 0) close(wake_);
    }

    static void start(const std::shared_ptr<AlsaEngine>& engine) {
        engine->thread_ = std::thread([engine] { engine->run(); });
    }
    void stop() {
        // Set before the wake-up: the other way round the thread could wake, find no stop and
        // sleep again without limit, and the join would hang.
        stopping_.store(true);
        poke();
        thread_.join(); // the sequencer is the kernel's: it never hangs a client
    }

    // The list from the last refresh(), without asking the sequencer; empty while there is none.
    QStringList destinations() {
        std::lock_guard lock(mutex_);
        return destinations_;
    }

    // Example: 0x7F3C90 becomes the bytes 90 3C 7F, encoded as one note-on event. Without an open
    // sequencer the message is dropped.
    void send(std::uint32_t message) {
        unsigned char bytes[3];
        const int length = MidiMessageBytes(message, bytes);
        if (length == 0) return;
        std::lock_guard lock(mutex_);
        if (!seq_) return;
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        // Clears what an earlier message left in the encoder, so each one is encoded on its own.
        snd_midi_event_reset_encode(encoder_);
        if (snd_midi_event_encode(encoder_, bytes, length, &ev) != length ||
            ev.type == SND_SEQ_EVENT_NONE)
            return;
        snd_seq_ev_set_source(&ev, outPort_);
        // Addressed to the subscribers of "MIDI out", so every port connected at this moment gets
        // it, whoever made the connection.
        snd_seq_ev_set_subs(&ev);
        snd_seq_ev_set_direct(&ev);
        snd_seq_event_output_direct(seq_, &ev); // non-blocking: a full queue loses it
    }

    // Requests are counted per port: after two connects and one disconnect the count is 1 and the
    // connection stays.
    void connectOut(const QString& port) {
        {
            std::lock_guard lock(mutex_);
            ++wanted_[port];
        }
        poke();
    }
    void disconnectOut(const QString& port) {
        {
            std::lock_guard lock(mutex_);
            auto it = wanted_.find(port);
            if (it == wanted_.end() || --it.value() > 0) return;
            wanted_.erase(it);
            // A port wanted again before the thread looks is in both collections; refresh() then
            // cuts the connection and makes it anew.
            unwanted_ << port;
        }
        poke();
    }
    // Tells what the last refresh() found, so it turns true only after the thread has handled the
    // request. A connection made by another program counts too.
    bool connectedTo(const QString& port) {
        std::lock_guard lock(mutex_);
        return seq_ && connected_.contains(port);
    }
    bool alive() {
        std::lock_guard lock(mutex_);
        return seq_ != nullptr;
    }
    void setInputHandler(std::function<void(std::uint32_t)> handler) {
        // readEvents() holds this lock while it delivers, so on return the previous handler is no
        // longer running. A handler must not call this itself, or it would wait for its own lock.
        std::lock_guard lock(handlerMutex_);
        handler_ = std::move(handler);
    }

private:
    void poke() {
        const std::uint64_t one = 1;
        if (write(wake_, &one, sizeof one) < 0) {
        } // a full counter wakes as well
    }

    void run() {
        // Dated back so that the first try comes at once.
        Clock::time_point lastTry = Clock::now() - RetryEvery;
        while (!stopping_.load()) {
            if (!alive()) {
                if (Clock::now() - lastTry >= RetryEvery) {
                    lastTry = Clock::now();
                    if (openSequencer()) continue;
                }
                pollFor(500);
                continue;
            }
            // Runs after an opening and after every wake-up. A request made between this look and
            // the poll leaves the eventfd counter above zero, so the poll returns immediately.
            refresh();
            pollFor(-1);
            if (!readEvents()) closeSequencer();
        }
    }

    // Sets everything up on a local handle and publishes it under the lock at the end, so send()
    // never meets a client without its ports.
    bool openSequencer() {
        snd_seq_t* seq = nullptr;
        if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) return false;
        snd_seq_set_client_name(seq, OwnClientPrefix);
        // Capabilities are seen from the other clients' side: they read from "MIDI out" and write
        // to "MIDI in".
        const int out = snd_seq_create_simple_port(
            seq, OutPortName, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        const int in = snd_seq_create_simple_port(
            seq, InPortName, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        if (out < 0 || in < 0) {
            snd_seq_close(seq);
            return false;
        }
        // The system's announcements tell of ports that come and go.
        snd_seq_connect_from(seq, in, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
        std::lock_guard lock(mutex_);
        if (!encoder_) snd_midi_event_new(16, &encoder_);
        if (!decoder_) snd_midi_event_new(16, &decoder_);
        snd_midi_event_no_status(decoder_, 1); // every message with its status byte
        seq_ = seq;
        ownClient_ = snd_seq_client_id(seq);
        outPort_ = out;
        inPort_ = in;
        // The old client's subscriptions ended with it, so sources are judged afresh. wanted_ is
        // kept, and the next refresh() connects those ports again.
        sourcesSeen_.clear();
        madeByUs_.clear();
        return true;
    }

    void closeSequencer() {
        std::lock_guard lock(mutex_);
        if (seq_) snd_seq_close(seq_);
        seq_ = nullptr;
        destinations_.clear();
        connected_.clear();
    }

    void pollFor(int ms) {
        std::vector<pollfd> fds(1);
        fds[0] = {wake_, POLLIN, 0};
        {
            std::lock_guard lock(mutex_);
            if (seq_) {
                const int n = snd_seq_poll_descriptors_count(seq_, POLLIN);
                fds.resize(1 + static_cast<std::size_t>(n));
                snd_seq_poll_descriptors(seq_, fds.data() + 1, static_cast<unsigned>(n), POLLIN);
            }
        }
        // Polled without the lock, so senders are not held up while the thread sleeps. The
        // descriptors stay valid because only this thread closes the handle before the engine
        // ends.
        poll(fds.data(), fds.size(), ms);
        std::uint64_t count = 0;
        // Reading resets the counter to zero: any number of wake-ups so far leads to one look.
        if (read(wake_, &count, sizeof count) < 0) {
        } // nothing was asked
    }

    // False when the sequencer went away.
    bool readEvents() {
        // Collected under the handle's lock and delivered after it is released, so a handler may
        // call send() without locking the same mutex twice.
        std::vector<std::uint32_t> messages;
        {
            std::lock_guard lock(mutex_);
            if (!seq_) return false;
            while (true) {
                snd_seq_event_t* ev = nullptr;
                const int r = snd_seq_event_input(seq_, &ev);
                if (r == -EAGAIN) break;
                if (r == -ENOSPC) continue; // an overrun: go on with what is there
                // An interrupted call keeps the handle; any other error makes run() close it and
                // try to open a new one.
                if (r < 0) return r == -EINTR;
                // Not passed on, but their arrival has already ended the poll, and the refresh()
                // that follows sees the changed ports.
                if (!ev || ev->source.client == SND_SEQ_CLIENT_SYSTEM) continue; // announcements
                unsigned char bytes[8];
                snd_midi_event_reset_decode(decoder_);
                const long n = snd_midi_event_decode(decoder_, bytes, sizeof bytes, ev);
                // An event that has no MIDI form gives a negative length and is skipped.
                if (n > 0)
                    if (const auto packed = InputMessage(bytes, static_cast<std::size_t>(n)))
                        messages.push_back(*packed);
            }
        }
        std::lock_guard lock(handlerMutex_);
        for (std::uint32_t message : messages)
            if (handler_) handler_(message);
        return true;
    }

    // The caller holds mutex_ and has checked seq_.
    std::vector<SeqPort> listPorts() {
        std::vector<SeqPort> ports;
        snd_seq_client_info_t* client = nullptr;
        snd_seq_port_info_t* port = nullptr;
        snd_seq_client_info_alloca(&client);
        snd_seq_port_info_alloca(&port);
        // The queries return the next higher number, so -1 starts at client 0, and likewise for
        // the ports below.
        snd_seq_client_info_set_client(client, -1);
        while (snd_seq_query_next_client(seq_, client) >= 0) {
            const int id = snd_seq_client_info_get_client(client);
            if (id == SND_SEQ_CLIENT_SYSTEM || id == ownClient_) continue;
            snd_seq_port_info_set_client(port, id);
            snd_seq_port_info_set_port(port, -1);
            while (snd_seq_query_next_port(seq_, port) >= 0) {
                const int p = snd_seq_port_info_get_port(port);
                ports.push_back({QStringLiteral("%1:%2 %3:%4")
                                     .arg(QString::fromUtf8(snd_seq_client_info_get_name(client)),
                                          QString::fromUtf8(snd_seq_port_info_get_name(port)))
                                     .arg(id)
                                     .arg(p),
                                 {id, p},
                                 snd_seq_port_info_get_capability(port),
                                 snd_seq_port_info_get_type(port)});
            }
        }
        return ports;
    }

    // Asks the sequencer and not our own records, so subscriptions made by other programs are
    // found as well.
    bool subscribed(Address from, Address to) {
        snd_seq_port_subscribe_t* subs = nullptr;
        snd_seq_port_subscribe_alloca(&subs);
        const snd_seq_addr_t sender{static_cast<unsigned char>(from.client),
                                    static_cast<unsigned char>(from.port)};
        const snd_seq_addr_t dest{static_cast<unsigned char>(to.client),
                                  static_cast<unsigned char>(to.port)};
        snd_seq_port_subscribe_set_sender(subs, &sender);
        snd_seq_port_subscribe_set_dest(subs, &dest);
        return snd_seq_get_port_subscription(seq_, subs) == 0;
    }

    // Brings the subscriptions in line with the requests; the disconnect comes before the connect,
    // so a port in both collections ends up connected.
    void refresh() {
        std::lock_guard lock(mutex_);
        if (!seq_) return;
        const std::vector<SeqPort> ports = listPorts();
        const Address out{ownClient_, outPort_};
        const Address in{ownClient_, inPort_};
        constexpr unsigned Writable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
        constexpr unsigned Readable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
        destinations_.clear();
        connected_.clear();
        for (const SeqPort& port : ports) {
            if ((port.caps & Writable) == Writable) {
                destinations_ << port.name;
                // Only a subscription made here is cut; one the user made to the same port stays.
                if (unwanted_.contains(port.name) && madeByUs_.contains(port.name)) {
                    snd_seq_disconnect_to(seq_, outPort_, port.address.client, port.address.port);
                    madeByUs_.remove(port.name);
                }
                if (wanted_.contains(port.name)) {
                    // One that exists already is not marked as ours, so a later disconnectOut()
                    // leaves it alone.
                    if (!subscribed(out, port.address) &&
                        snd_seq_connect_to(seq_, outPort_, port.address.client,
                                           port.address.port) == 0)
                        madeByUs_.insert(port.name);
                }
                if (subscribed(out, port.address)) connected_.insert(port.name);
            }
            // The rule is applied once per name and opening, so a source the user disconnects is
            // not connected again at the next look.
            if ((port.caps & Readable) == Readable && !sourcesSeen_.contains(port.name)) {
                sourcesSeen_.insert(port.name);
                const bool hardware = (port.type & SND_SEQ_PORT_TYPE_HARDWARE) != 0;
                if (rule_.wants(port.name, hardware) && !subscribed(port.address, in))
                    snd_seq_connect_from(seq_, inPort_, port.address.client, port.address.port);
            }
        }
        // Names without a port now are dropped too: a subscription ends with its port.
        unwanted_.clear();
    }

    const MidiInputRule rule_;
    const int wake_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;

    std::mutex mutex_; // the handle and everything below
    snd_seq_t* seq_ = nullptr;
    // Both converters are made at the first opening and reused for later handles.
    snd_midi_event_t* encoder_ = nullptr;
    snd_midi_event_t* decoder_ = nullptr;
    int ownClient_ = -1;
    int outPort_ = -1;
    int inPort_ = -1;
    QStringList destinations_;
    // Number of open requests per port name; an entry is removed when it reaches zero.
    QMap<QString, int> wanted_;
    QSet<QString> unwanted_;
    QSet<QString> connected_;
    QSet<QString> madeByUs_;
    QSet<QString> sourcesSeen_;

    // A handler running under this lock may take mutex_ through send(), so it must not be locked
    // while mutex_ is held.
    std::mutex handlerMutex_;
    std::function<void(std::uint32_t)> handler_;
};

} // namespace

bool AlsaSequencerAvailable() {
    // Without the device node alsa-lib would fail and print why.
    return access("/dev/snd/seq", R_OK | W_OK) == 0;
}

std::shared_ptr<LastingClient> CreateAlsaClient(const MidiInputRule& rule) {
    // Constructing the engine opens no sequencer; its thread does that in run().
    return std::make_shared<EngineClient<AlsaEngine>>(std::make_shared<AlsaEngine>(rule));
}

} // namespace platform
