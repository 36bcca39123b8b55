#include "MidiBackendJack.h"

#include <jack/jack.h>
#include <jack/metadata.h>
#include <jack/midiport.h>

#include <QMap>
#include <QSet>

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <optional>
#include <semaphore.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Without a server, a new client is tried this often while the server's socket is there, and
// now and then in case the socket is elsewhere.
constexpr milliseconds RetryEvery{1000};
constexpr milliseconds BlindRetryEvery{60000};
// How often a live session looks whether its server still runs cycles: a server whose end no
// callback told is found by its silence and its missing socket.
constexpr milliseconds LivenessEvery{500};
// A dead client's release that has not returned by then is left: libjack may have left one
// of its locks taken, and nothing may wait for it.
constexpr milliseconds ReleaseWait{1000};
// A server that ran no cycle for this long is stuck (stopped, or starved). Far longer than any
// period JACK allows.
constexpr milliseconds StuckAfter{700};
// A disconnect waits this many cycles (at most DrainWait) so what was sent before it is out.
constexpr std::uint64_t DrainCycles = 2;
constexpr milliseconds DrainWait{100};
// A close waits at most this long for a running server's cycles to write out what was sent.
constexpr milliseconds CloseDrainWait{500};
// How long a listing waits for the first try at a server, and for a fresh look at the graph.
constexpr milliseconds FirstTryWait{300};
constexpr milliseconds ListingWait{100};
constexpr milliseconds AudioPortsWait{500};

void QuietJack(const char*) {}

// A single-producer single-consumer ring of packed messages; the producers take turns under
// the client's send lock, the consumer is the process callback, which never waits.
template <std::size_t N> class MessageRing {
public:
    bool push(std::uint32_t message) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        const std::size_t next = (head + 1) % N;
        if (next == tail_.load(std::memory_order_acquire)) return false; // full: dropped
        slots_[head] = message;
        head_.store(next, std::memory_order_release);
        return true;
    }
    bool pop(std::uint32_t& message) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) return false;
        message = slots_[tail];
        tail_.store((tail + 1) % N, std::memory_order_release);
        return true;
    }
    bool empty() const {
        return tail_.load(std::memory_order_acquire) == head_.load(std::memory_order_acquire);
    }

private:
    std::array<std::uint32_t, N> slots_{};
    std::atomic<std::size_t> head_{0};
    std::atomic<std::size_t> tail_{0};
};

// What outlives every client of a server: the rings, the counters and the semaphores that
// libjack's threads reach through the callbacks' argument.
struct Shared {
    Shared() {
        sem_init(&events, 0, 0);
        sem_init(&input, 0, 0);
    }
    ~Shared() {
        sem_destroy(&events);
        sem_destroy(&input);
    }
    MessageRing<2048> out;
    MessageRing<2048> in;
    std::atomic<std::uint64_t> cycles{0};
    std::atomic<AudioSource*> audio{nullptr}; // what the audio ports play; null: silence
    std::atomic<bool> rendering{false};       // the process callback is inside the source
    sem_t events; // the graph changed, the server went, or the client's thread is asked
    sem_t input;  // messages arrived at "MIDI in"
};

// One client of one server with its two ports. Once the server went, nothing calls it.
struct Session {
    std::shared_ptr<Shared> shared; // kept alive by a session that is left behind
    jack_client_t* client = nullptr;
    jack_port_t* out = nullptr;
    jack_port_t* in = nullptr;
    // Registered by the client's thread while the process callback runs.
    std::atomic<jack_port_t*> left{nullptr};
    std::atomic<jack_port_t*> right{nullptr};
    QString name; // the client's name as JACK gave it
    std::atomic<bool> dead{false};
};

// The audio ports play the source, or silence while none plays.
void PlayAudioSource(Session& session, jack_nframes_t frames) {
    jack_port_t* leftPort = session.left.load(std::memory_order_acquire);
    jack_port_t* rightPort = session.right.load(std::memory_order_acquire);
    if (!leftPort || !rightPort) return;
    auto* left = static_cast<float*>(jack_port_get_buffer(leftPort, frames));
    auto* right = static_cast<float*>(jack_port_get_buffer(rightPort, frames));
    Shared& shared = *session.shared;
    // Set before the source is read: a caller that takes the source away and then sees this
    // false knows the callback no longer holds it.
    shared.rendering.store(true);
    if (AudioSource* source = shared.audio.load()) {
        source->renderAudio(left, right, int(frames));
    } else {
        std::fill_n(left, frames, 0.0f);
        std::fill_n(right, frames, 0.0f);
    }
    shared.rendering.store(false);
}

int Process(jack_nframes_t frames, void* arg) {
    auto* session = static_cast<Session*>(arg);
    Shared& shared = *session->shared;
    void* out = jack_port_get_buffer(session->out, frames);
    jack_midi_clear_buffer(out);
    std::uint32_t message = 0;
    while (shared.out.pop(message)) {
        unsigned char bytes[3];
        const int length = MidiMessageBytes(message, bytes);
        if (length > 0) jack_midi_event_write(out, 0, bytes, static_cast<std::size_t>(length));
    }
    void* in = jack_port_get_buffer(session->in, frames);
    const jack_nframes_t count = jack_midi_get_event_count(in);
    bool arrived = false;
    for (jack_nframes_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, in, i) != 0) continue;
        if (const auto packed = InputMessage(event.buffer, event.size))
            arrived = shared.in.push(*packed) || arrived;
    }
    if (arrived) sem_post(&shared.input);
    PlayAudioSource(*session, frames);
    shared.cycles.fetch_add(1, std::memory_order_release);
    return 0;
}

// libjack's threads only mark and wake: the client's own thread does the rest. A libjack may
// call either callback, or both: the first one counts.
void MarkGone(Session* session) {
    if (session->dead.exchange(true)) return;
    sem_post(&session->shared->events);
}
void ServerGone(void* arg) {
    MarkGone(static_cast<Session*>(arg));
}
void ServerGoneWithReason(jack_status_t, const char*, void* arg) {
    MarkGone(static_cast<Session*>(arg));
}
void GraphChanged(jack_port_id_t, int, void* arg) {
    sem_post(&static_cast<Session*>(arg)->shared->events);
}
void ConnectionChanged(jack_port_id_t, jack_port_id_t, int, void* arg) {
    sem_post(&static_cast<Session*>(arg)->shared->events);
}

// The name a patchbay shows for the port. Only on PipeWire, which keeps metadata in the
// server: jackd's libjack keeps it in a database file that a server killed hard leaves
// locked, where the call would wait.
void SetPrettyName(jack_client_t* client, jack_port_t* port, const char* name) {
    if (!PipeWireLibjack()) return;
    jack_set_property(client, jack_port_uuid(port), JACK_METADATA_PRETTY_NAME, name, "text/plain");
}

QStringList PortList(jack_client_t* client, unsigned long flags,
                     const char* type = JACK_DEFAULT_MIDI_TYPE) {
    QStringList names;
    if (const char** ports = jack_get_ports(client, nullptr, type, flags)) {
        for (const char** p = ports; *p; ++p)
            names << QString::fromUtf8(*p);
        jack_free(ports);
    }
    return names;
}

QStringList ConnectionsOf(jack_port_t* port) {
    QStringList names;
    if (const char** ports = jack_port_get_connections(port)) {
        for (const char** p = ports; *p; ++p)
            names << QString::fromUtf8(*p);
        jack_free(ports);
    }
    return names;
}

// A connection of one of our ports, to be made again on the next server.
struct Link {
    bool out; // "MIDI out" -> other, else other -> "MIDI in"
    QString other;
    bool operator==(const Link&) const = default;
};
std::size_t qHash(const Link& link, std::size_t seed = 0) {
    return ::qHash(link.other, seed) ^ std::size_t(link.out);
}

// A connection of one of the audio ports, also kept for the next server.
struct AudioLink {
    bool right;
    QString other;
};

// The notes a stream of messages holds down, by channel.
class HeldNotes {
public:
    void follow(std::uint32_t message) {
        const unsigned kind = message & 0xF0, channel = message & 0x0F;
        const unsigned data1 = (message >> 8) & 0x7F, data2 = (message >> 16) & 0x7F;
        if (kind == 0x90 && data2 > 0)
            down_[channel].set(data1);
        else if (kind == 0x80 || kind == 0x90)
            down_[channel].reset(data1);
        else if (kind == 0xB0 && (data1 == 120 || data1 == 123))
            down_[channel].reset();
    }
    // A note off for each note held, and none held afterwards.
    std::vector<std::uint32_t> release() {
        std::vector<std::uint32_t> offs;
        for (unsigned channel = 0; channel < down_.size(); ++channel)
            for (unsigned note = 0; note < 128; ++note)
                if (down_[channel].test(note)) offs.push_back(0x80 | channel | note << 8);
        down_ = {};
        return offs;
    }

private:
    std::array<std::bitset<128>, 16> down_{};
};

// A request about a connection of "MIDI out", and the moment it was made: in cycles of the
// server and in time, so what was sent before it can be waited for.
struct Unwanted {
    QString port;
    std::uint64_t cycles;
    Clock::time_point at;
};

// Everything of the lasting client; its two threads hold it, so a thread left behind in a
// server that does not answer still has what it touches.
class JackEngine {
public:
    JackEngine(const MidiInputRule& rule, bool skipA2j) : rule_(rule), skipA2j_(skipA2j) {}

    static void start(const std::shared_ptr<JackEngine>& engine) {
        engine->thread_ = std::thread([engine] {
            // A server that died makes libjack write to a closed socket: an error for us,
            // not a signal that ends the program. libjack's threads inherit the mask.
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &set, nullptr);
            engine->run();
        });
        engine->inputThread_ = std::thread([engine] { engine->deliverInput(); });
    }

    // Asks both threads to end; waits a little for the client's thread, then leaves it.
    void stop() {
        drainOut();
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        sem_post(&shared_->events);
        sem_post(&shared_->input);
        inputThread_.join();
        std::unique_lock lock(mutex_);
        if (ended_.wait_for(lock, milliseconds(500), [this] { return threadEnded_; })) {
            lock.unlock();
            thread_.join();
        } else {
            lock.unlock();
            thread_.detach();
        }
    }

    // A fresh look: waits (briefly) for the first try at a server, and for a listing newer
    // than the call while a client is there.
    QStringList destinations() {
        std::unique_lock lock(mutex_);
        listed_.wait_for(lock, FirstTryWait, [this] { return firstTried_; });
        if (!live_.load()) return destinations_;
        const std::uint64_t wanted = ++listingsAsked_;
        lock.unlock();
        sem_post(&shared_->events);
        lock.lock();
        listed_.wait_for(lock, ListingWait, [&] { return listingsDone_ >= wanted; });
        return destinations_;
    }

    void send(std::uint32_t message) {
        if (!live_.load(std::memory_order_acquire)) return;
        std::lock_guard lock(sendMutex_);
        shared_->out.push(message);
    }

    void connectOut(const QString& port) {
        {
            std::lock_guard lock(mutex_);
            if (++wanted_[port] == 1) asked_[port] = {port, shared_->cycles.load(), Clock::now()};
        }
        sem_post(&shared_->events);
    }

    void disconnectOut(const QString& port) {
        {
            std::lock_guard lock(mutex_);
            auto it = wanted_.find(port);
            if (it == wanted_.end()) return;
            if (--it.value() > 0) return;
            wanted_.erase(it);
            unwanted_.push_back({port, shared_->cycles.load(), Clock::now()});
        }
        sem_post(&shared_->events);
    }

    bool connectedTo(const QString& port) {
        if (!running()) return false;
        std::lock_guard lock(mutex_);
        return connectedOut_.contains(port);
    }

    bool alive() { return live_.load(std::memory_order_acquire); }

    void setInputHandler(std::function<void(std::uint32_t)> handler) {
        std::lock_guard lock(handlerMutex_);
        handler_ = std::move(handler);
    }

    AudioFormat playAudio(AudioSource* source) {
        if (!source) {
            shared_->audio.store(nullptr);
            while (shared_->rendering.load())
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            return {};
        }
        std::unique_lock lock(mutex_);
        listed_.wait_for(lock, FirstTryWait, [this] { return firstTried_; });
        if (!live_.load()) return {};
        lock.unlock();
        sem_post(&shared_->events); // the ports are registered at the first look
        lock.lock();
        listed_.wait_for(lock, AudioPortsWait,
                         [this] { return audioFormat_.sampleRate > 0 || !live_.load(); });
        if (audioFormat_.sampleRate == 0) return {};
        // Under the lock that a server's end takes to let the source go.
        source->prepareAudio(audioFormat_);
        shared_->audio.store(source);
        const AudioFormat format = audioFormat_;
        const std::uint64_t cycles = shared_->cycles.load();
        lock.unlock();
        // A server that runs no cycles (stopped, or starved) would leave the source unheard.
        const auto until = Clock::now() + StuckAfter;
        while (shared_->cycles.load() == cycles && Clock::now() < until)
            std::this_thread::sleep_for(milliseconds(1));
        if (shared_->cycles.load() != cycles) return format;
        playAudio(nullptr);
        return {};
    }

    AudioFormat audioFormat() {
        std::lock_guard lock(mutex_);
        return audioFormat_;
    }

    bool playsAudio() { return live_.load() && shared_->audio.load() != nullptr; }

private:
    // Alive and its server has run a cycle lately.
    bool running() {
        if (!live_.load(std::memory_order_acquire)) return false;
        const std::uint64_t cycles = shared_->cycles.load(std::memory_order_acquire);
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        if (cycles != seenCycles_) {
            seenCycles_ = cycles;
            seenAt_ = now;
        }
        return now - seenAt_ < StuckAfter;
    }

    // Waits (bounded) until the process callback wrote out what was sent and that cycle is
    // over: note offs lost at the close would leave a synth's notes hanging.
    void drainOut() {
        if (!running()) return;
        const auto until = Clock::now() + CloseDrainWait;
        while (!shared_->out.empty() && live_.load() && Clock::now() < until)
            std::this_thread::sleep_for(milliseconds(1));
        const std::uint64_t emptied = shared_->cycles.load();
        while (shared_->cycles.load() < emptied + DrainCycles && live_.load() &&
               Clock::now() < until)
            std::this_thread::sleep_for(milliseconds(1));
    }

    void run() {
        Clock::time_point lastTry = Clock::now() - RetryEvery;
        Clock::time_point lastBlindTry = lastTry - BlindRetryEvery;
        while (!stoppingNow()) {
            if (!session_) {
                const auto due = lastTry + RetryEvery;
                if (Clock::now() < due) {
                    // Rounded up: a wait cut to 0 ms would spin until the time is due.
                    waitEvent(std::chrono::ceil<milliseconds>(due - Clock::now()));
                    continue;
                }
                if (!JackServerRunning() && Clock::now() - lastBlindTry < BlindRetryEvery) {
                    lastTry = Clock::now();
                    std::lock_guard lock(mutex_);
                    firstTried_ = true;
                    listed_.notify_all();
                    continue;
                }
                lastTry = lastBlindTry = Clock::now();
                openSession();
                std::lock_guard lock(mutex_);
                firstTried_ = true;
                listed_.notify_all();
                continue;
            }
            if (session_->dead.load() || silentAndGone()) {
                retire();
                continue;
            }
            refresh();
            waitEvent(pendingDisconnects() ? milliseconds(5) : LivenessEvery);
        }
        if (session_ && !session_->dead.load()) {
            live_.store(false);
            release(std::move(session_));
        }
        std::lock_guard lock(mutex_);
        threadEnded_ = true;
        ended_.notify_all();
    }

    // No cycle for a while and no server's socket: a server that ended without telling.
    bool silentAndGone() {
        if (running()) return false;
        return !JackServerRunning();
    }

    bool stoppingNow() {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    bool pendingDisconnects() {
        std::lock_guard lock(mutex_);
        return !unwanted_.empty() || !asked_.empty();
    }

    // What was sent before a request was made: out of the ring once it ran this many cycles.
    bool drained(const Unwanted& request) {
        return shared_->cycles.load() >= request.cycles + DrainCycles ||
               Clock::now() - request.at > DrainWait;
    }

    // Waits for a wake-up from libjack or a caller; negative: with no time limit.
    void waitEvent(milliseconds limit) {
        if (limit.count() < 0) {
            while (sem_wait(&shared_->events) != 0 && errno == EINTR) {
            }
        } else {
            timespec until{};
            clock_gettime(CLOCK_REALTIME, &until);
            const long long ns = until.tv_nsec + limit.count() * 1000000LL;
            until.tv_sec += static_cast<time_t>(ns / 1000000000LL);
            until.tv_nsec = static_cast<long>(ns % 1000000000LL);
            sem_timedwait(&shared_->events, &until);
        }
        while (sem_trywait(&shared_->events) == 0) {
        } // one look serves every wake-up so far
    }

    void openSession() {
        static const bool quiet = [] {
            // Without a server libjack prints several lines per attempt; a desktop program
            // that merely looks for a server should not.
            jack_set_error_function(QuietJack);
            jack_set_info_function(QuietJack);
            return true;
        }();
        (void)quiet;
        jack_status_t status{};
        jack_client_t* client = jack_client_open(OwnClientPrefix, JackNoStartServer, &status);
        if (!client) return;
        auto session = std::make_unique<Session>();
        session->shared = shared_;
        session->client = client;
        session->name = QString::fromUtf8(jack_get_client_name(client));
        session->out =
            jack_port_register(client, OutPortName, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        session->in =
            jack_port_register(client, InPortName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        Session* arg = session.get();
        jack_on_info_shutdown(client, ServerGoneWithReason, arg);
        jack_on_shutdown(client, ServerGone, arg);
        jack_set_process_callback(client, Process, arg);
        jack_set_port_registration_callback(client, GraphChanged, arg);
        jack_set_port_connect_callback(client, ConnectionChanged, arg);
        if (!session->out || !session->in || jack_activate(client) != 0) {
            jack_client_close(client);
            return;
        }
        SetPrettyName(client, session->out, "Melotrix MIDI out");
        SetPrettyName(client, session->in, "Melotrix MIDI in");
        std::uint32_t stale = 0;
        while (shared_->out.pop(stale)) {
        } // nothing of the last server's time goes out now
        {
            std::lock_guard lock(mutex_);
            seenAt_ = Clock::now();
            madeByUs_.clear();
            sourcesSeen_.clear();
            pendingLinks_ = knownLinks_;
        }
        session_ = std::move(session);
        live_.store(true, std::memory_order_release);
        refresh();
    }

    // The server went: from now on its client is not called; it is released off every
    // other thread, or left.
    void retire() {
        live_.store(false, std::memory_order_release);
        {
            std::lock_guard lock(mutex_);
            destinations_.clear();
            connectedOut_.clear();
            unwanted_.clear();
            // The next server may run at another rate: its player asks to play again.
            audioFormat_ = {};
            shared_->audio.store(nullptr);
        }
        release(std::move(session_));
        inSources_.clear();
        endHeldInput();
    }

    void release(std::unique_ptr<Session> session) {
        struct Release {
            std::mutex mutex;
            std::condition_variable done;
            bool finished = false;
        };
        auto state = std::make_shared<Release>();
        Session* raw = session.release();
        std::thread([raw, state] {
            // libjack's own threads end after the shutdown notice; give them that moment.
            if (raw->dead.load()) std::this_thread::sleep_for(milliseconds(100));
            jack_client_close(raw->client);
            delete raw;
            std::lock_guard lock(state->mutex);
            state->finished = true;
            state->done.notify_all();
        }).detach();
        std::unique_lock lock(state->mutex);
        state->done.wait_for(lock, ReleaseWait, [&] { return state->finished; });
    }

    // One look at the graph: the listings, the wanted connections, the rule's sources and the
    // connections to remember for the next server.
    void refresh() {
        std::uint64_t asked = 0;
        {
            std::lock_guard lock(mutex_);
            asked = listingsAsked_;
        }
        jack_client_t* client = session_->client;
        // From the start, so a patchbay can connect them before the first note.
        if (!session_->left.load()) registerAudio();
        connectAudio();
        const QString own = session_->name + QLatin1Char(':');
        QStringList destinations;
        for (const QString& name : PortList(client, JackPortIsInput)) {
            if (name.startsWith(own) || name.startsWith(QLatin1String(OwnClientPrefix))) continue;
            if (const auto a2j = ParseA2jName(name);
                a2j && a2j->client.startsWith(QLatin1String(OwnClientPrefix)))
                continue;
            destinations << name;
        }
        const QStringList sources = PortList(client, JackPortIsOutput);
        const QStringList hardware = PortList(client, JackPortIsOutput | JackPortIsPhysical);
        const QStringList outLinks = ConnectionsOf(session_->out);
        const QStringList inLinks = ConnectionsOf(session_->in);
        if (session_->dead.load()) return;

        std::unique_lock lock(mutex_);
        destinations_ = destinations;
        const QMap<QString, int> wanted = wanted_;
        std::vector<Unwanted> due;
        for (auto it = unwanted_.begin(); it != unwanted_.end();) {
            if (drained(*it)) {
                due.push_back(*it);
                it = unwanted_.erase(it);
            } else {
                ++it;
            }
        }
        // The user's connections as they are now, for the next server.
        knownLinks_.clear();
        for (const QString& other : outLinks)
            if (!madeByUs_.contains({true, other})) knownLinks_.push_back({true, other});
        for (const QString& other : inLinks)
            if (!madeByUs_.contains({false, other})) knownLinks_.push_back({false, other});
        std::vector<Link> restore;
        for (auto it = pendingLinks_.begin(); it != pendingLinks_.end();) {
            if ((it->out ? destinations : sources).contains(it->other)) {
                restore.push_back(*it);
                it = pendingLinks_.erase(it);
            } else {
                ++it;
            }
        }
        // A port chosen after one let go is connected once that one is disconnected: what is
        // sent to the new one reaches only it.
        const bool draining = !unwanted_.empty();
        // A new connection is made once what was sent before it was asked for is out, so
        // none of that reaches the new port either.
        for (auto it = asked_.begin(); it != asked_.end();)
            it = drained(it.value()) || !wanted.contains(it.key()) ? asked_.erase(it) : ++it;
        const QSet<QString> young(asked_.keyBegin(), asked_.keyEnd());
        QStringList newSources;
        for (const QString& name : sources) {
            if (sourcesSeen_.contains(name)) continue;
            sourcesSeen_.insert(name);
            if (name.startsWith(own) || name.startsWith(QLatin1String(OwnClientPrefix))) continue;
            const auto a2j = ParseA2jName(name);
            if (a2j && (skipA2j_ || a2j->client.startsWith(QLatin1String(OwnClientPrefix))))
                continue;
            if (rule_.wants(name, hardware.contains(name))) newSources << name;
        }
        lock.unlock();

        const QByteArray outName = jack_port_name(session_->out);
        const QByteArray inName = jack_port_name(session_->in);
        for (const Unwanted& u : due) {
            if (wanted.contains(u.port)) continue; // wanted again meanwhile
            std::lock_guard relock(mutex_);
            if (!madeByUs_.contains({true, u.port})) continue; // the user's: stays
            madeByUs_.remove({true, u.port});
            jack_disconnect(client, outName.constData(), u.port.toUtf8().constData());
        }
        for (auto it = wanted.begin(); it != wanted.end() && !draining; ++it) {
            if (outLinks.contains(it.key()) || !destinations.contains(it.key()) ||
                young.contains(it.key()))
                continue;
            if (jack_connect(client, outName.constData(), it.key().toUtf8().constData()) == 0) {
                std::lock_guard relock(mutex_);
                madeByUs_.insert({true, it.key()});
            }
        }
        for (const Link& link : restore) {
            const QByteArray other = link.other.toUtf8();
            if (link.out)
                jack_connect(client, outName.constData(), other.constData());
            else
                jack_connect(client, other.constData(), inName.constData());
        }
        for (const QString& source : newSources) {
            if (inLinks.contains(source)) continue;
            if (jack_connect(client, source.toUtf8().constData(), inName.constData()) == 0) {
                std::lock_guard relock(mutex_);
                madeByUs_.insert({false, source});
            }
        }
        followSources(inLinks);
        const QStringList nowOut =
            session_->dead.load() ? QStringList() : ConnectionsOf(session_->out);
        std::lock_guard relock(mutex_);
        connectedOut_ = QSet<QString>(nowOut.begin(), nowOut.end());
        listingsDone_ = std::max(listingsDone_, asked);
        listed_.notify_all();
    }

    // The sources connected to "MIDI in" now; one that went ends the notes held there.
    void followSources(const QStringList& inLinks) {
        const QSet<QString> now(inLinks.begin(), inLinks.end());
        const bool went = !inSources_.subtract(now).isEmpty();
        inSources_ = now;
        if (went) endHeldInput();
    }

    // The audio ports on this server, to be connected as they were on the last one, or the
    // first time to the first two hardware outputs (both to one where there is only one).
    void registerAudio() {
        jack_client_t* client = session_->client;
        jack_port_t* left = jack_port_register(client, AudioLeftPortName, JACK_DEFAULT_AUDIO_TYPE,
                                               JackPortIsOutput, 0);
        jack_port_t* right = jack_port_register(client, AudioRightPortName, JACK_DEFAULT_AUDIO_TYPE,
                                                JackPortIsOutput, 0);
        if (!left || !right) {
            if (left) jack_port_unregister(client, left);
            if (right) jack_port_unregister(client, right);
            return;
        }
        session_->right.store(right, std::memory_order_release);
        session_->left.store(left, std::memory_order_release);
        SetPrettyName(client, left, "Melotrix synth left");
        SetPrettyName(client, right, "Melotrix synth right");
        std::vector<AudioLink> speakers;
        const QStringList outputs =
            PortList(client, JackPortIsInput | JackPortIsPhysical, JACK_DEFAULT_AUDIO_TYPE);
        for (int side = 0; side < 2 && !outputs.isEmpty(); ++side)
            speakers.push_back({side == 1, outputs[std::min<int>(side, outputs.size() - 1)]});
        std::lock_guard lock(mutex_);
        pendingAudio_ = audioLinks_.value_or(speakers);
        audioFormat_ = {int(jack_get_sample_rate(client)), int(jack_get_buffer_size(client))};
        listed_.notify_all();
    }

    // Makes the audio connections whose other port is there now, and remembers them all, with
    // those still to come, for the next server.
    void connectAudio() {
        jack_port_t* left = session_->left.load();
        jack_port_t* right = session_->right.load();
        if (!left || !right || session_->dead.load()) return;
        std::vector<AudioLink> pending;
        {
            std::lock_guard lock(mutex_);
            pending = pendingAudio_;
        }
        std::vector<AudioLink> waiting;
        if (!pending.empty()) {
            const QStringList inputs =
                PortList(session_->client, JackPortIsInput, JACK_DEFAULT_AUDIO_TYPE);
            for (const AudioLink& link : pending) {
                if (inputs.contains(link.other))
                    jack_connect(session_->client, jack_port_name(link.right ? right : left),
                                 link.other.toUtf8().constData());
                else
                    waiting.push_back(link);
            }
        }
        std::vector<AudioLink> links = waiting;
        for (const QString& other : ConnectionsOf(left))
            links.push_back({false, other});
        for (const QString& other : ConnectionsOf(right))
            links.push_back({true, other});
        std::lock_guard lock(mutex_);
        pendingAudio_ = std::move(waiting);
        audioLinks_ = std::move(links);
    }

    void deliverInput() {
        while (true) {
            while (sem_wait(&shared_->input) != 0 && errno == EINTR) {
            }
            {
                std::lock_guard lock(mutex_);
                if (stopping_) return;
            }
            std::lock_guard lock(handlerMutex_);
            deliverArrived();
        }
    }

    // Under handlerMutex_: what is in the ring goes to the handler, the notes it holds kept.
    void deliverArrived() {
        std::uint32_t message = 0;
        while (shared_->in.pop(message)) {
            heldInput_.follow(message);
            if (handler_) handler_(message);
        }
    }

    // A source went, or the server: the notes held at "MIDI in" end. One port merges every
    // source, so the notes of all of them end; a source still there sends its offs anyway.
    void endHeldInput() {
        std::lock_guard lock(handlerMutex_);
        deliverArrived();
        for (std::uint32_t off : heldInput_.release())
            if (handler_) handler_(off);
    }

    const MidiInputRule rule_;
    const bool skipA2j_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::unique_ptr<Session> session_; // the client's thread only
    std::atomic<bool> live_{false};
    std::mutex sendMutex_;

    std::mutex mutex_;
    std::condition_variable ended_;
    std::condition_variable listed_;
    bool firstTried_ = false;
    std::uint64_t listingsAsked_ = 0;
    std::uint64_t listingsDone_ = 0;
    bool stopping_ = false;
    bool threadEnded_ = false;
    QStringList destinations_;
    QMap<QString, int> wanted_;
    std::vector<Unwanted> unwanted_;
    QMap<QString, Unwanted> asked_; // wanted since the request, not connected before it is due
    QSet<QString> connectedOut_;
    QSet<Link> madeByUs_;
    std::vector<Link> knownLinks_;
    std::vector<Link> pendingLinks_;
    QSet<QString> sourcesSeen_;
    AudioFormat audioFormat_;                          // zero until the audio ports are there
    std::optional<std::vector<AudioLink>> audioLinks_; // none before the first ports
    std::vector<AudioLink> pendingAudio_; // to make on this server once the other port is there
    std::uint64_t seenCycles_ = 0;
    Clock::time_point seenAt_ = Clock::now();

    std::mutex handlerMutex_;
    std::function<void(std::uint32_t)> handler_;
    HeldNotes heldInput_;     // under handlerMutex_
    QSet<QString> inSources_; // connected to "MIDI in" at the last look; the client's thread

    std::thread thread_;
    std::thread inputThread_;
};

} // namespace

bool JackAvailable() {
    return true; // linked with libjack
}

bool PipeWireLibjack() {
    static const bool pipeWire = std::strstr(jack_get_version_string(), "PipeWire") != nullptr;
    return pipeWire;
}

namespace {

bool IsSocket(const QByteArray& path) {
    struct stat info {};
    return stat(path.constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// jackd's socket for the server that JACK_DEFAULT_SERVER (or "default") names.
QByteArray JackdSocket() {
    QByteArray server = qgetenv("JACK_DEFAULT_SERVER");
    if (server.isEmpty()) server = "default";
    const QByteArray dir =
        qEnvironmentVariableIsSet("JACK_TMPDIR") ? qgetenv("JACK_TMPDIR") : QByteArray("/dev/shm");
    return dir + "/jack_" + server + '_' + QByteArray::number(getuid()) + "_0";
}

} // namespace

QByteArray PipeWireSocket() {
    QByteArray name = qgetenv("PIPEWIRE_REMOTE");
    if (name.isEmpty()) name = "pipewire-0";
    if (name.startsWith('/')) return name;
    QByteArray dir = qgetenv("PIPEWIRE_RUNTIME_DIR");
    if (dir.isEmpty()) dir = qgetenv("XDG_RUNTIME_DIR");
    if (dir.isEmpty()) return {};
    return dir + '/' + name;
}

bool JackServerRunning() {
    if (PipeWireLibjack()) {
        const QByteArray socket = PipeWireSocket();
        return !socket.isEmpty() && IsSocket(socket);
    }
    return IsSocket(JackdSocket());
}

void ExportPipeWireNodeProperties() {
    if (!PipeWireLibjack() || qEnvironmentVariableIsSet("PIPEWIRE_PROPS")) return;
    QByteArray props = "{ application.name = Melotrix application.icon-name = melotrix "
                       "application.id = melotrix";
    if (!qEnvironmentVariableIsSet("PIPEWIRE_LATENCY")) props += " node.latency = 256/48000";
    qputenv("PIPEWIRE_PROPS", props + " }");
}

std::shared_ptr<LastingClient> CreateJackClient(const MidiInputRule& rule, bool skipA2j) {
    ExportPipeWireNodeProperties();
    return std::make_shared<EngineClient<JackEngine>>(std::make_shared<JackEngine>(rule, skipA2j));
}

} // namespace platform
