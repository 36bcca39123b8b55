#include "MidiBackend.h"

#include "LastingClient.h"

#include "platform/audio/OutputDiagnostics.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <thread>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds ListEvery{1000};
constexpr std::chrono::milliseconds HealthEvery{250};
constexpr std::chrono::milliseconds ReopenEvery{1000};
// A connection not made after this long counts as a device that does not work (the messages
// still wait for it).
constexpr std::chrono::milliseconds ConnectOverdue{2000};
// How long a new connection waits for an older one to the same destination to finish.
constexpr int FollowWaitMs = 1000;
// A sink unhealthy for this long is closed and opened afresh.
constexpr std::chrono::milliseconds StaleAfter{2000};
// A listing that has run this long waits for a server that stopped answering.
constexpr std::chrono::milliseconds ListingStuckAfter{200};

// A server that died makes libjack write to a closed socket. The threads of this layer (and
// the library threads they create, which inherit the mask) take that as an error, not as a
// signal that ends the program.
void BlockBrokenPipe() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

struct Port {
    std::size_t backend; // row in the table
    QString name;
};

bool operator==(const Port& a, const Port& b) {
    return a.backend == b.backend && a.name == b.name;
}

// Passes the health of the current connection to the output's signals while the output is
// there; the output unhooks it when it closes the connection or ends.
class Reporter {
public:
    explicit Reporter(MidiDeviceEvents* events) : events_(events) {}
    void unhook() {
        std::lock_guard lock(mutex_);
        events_ = nullptr;
    }
    void report(bool healthy) {
        std::lock_guard lock(mutex_);
        if (!events_) return;
        MidiDeviceEvents* events = events_;
        QMetaObject::invokeMethod(
            events,
            [events, healthy] {
                if (healthy)
                    emit events->deviceBack();
                else
                    emit events->deviceLost();
            },
            Qt::QueuedConnection);
    }

private:
    std::mutex mutex_;
    MidiDeviceEvents* events_;
};

// One open destination and the thread that owns its sink.
class Connection {
public:
    enum class State { Opening, Ready, Lost };

    // awaited: a listed port that is not there now, opened once it appears; lost until then.
    Connection(std::shared_ptr<MidiBackend> backend, QString portName, bool listed,
               std::shared_ptr<Reporter> reporter, bool awaited = false)
        : backend_(std::move(backend)), portName_(std::move(portName)), listed_(listed),
          reporter_(std::move(reporter)), awaited_(awaited) {
        if (awaited_) {
            state_ = State::Lost;
            present_ = false;
        }
    }

    // A connection to the same destination that is still closing: its last messages go out
    // before this one's first, so a note off never overtakes its note on.
    void follow(std::shared_ptr<Connection> previous) { previous_ = std::move(previous); }
    const QString& portName() const { return portName_; }
    const MidiBackend* backend() const { return backend_.get(); }

    static std::shared_ptr<Connection> start(std::shared_ptr<Connection> c) {
        c->thread_ = std::thread([c] {
            BlockBrokenPipe();
            c->run();
        });
        return c;
    }

    // From the caller's thread: at once, or queued for the connection's thread.
    void send(std::uint32_t message) {
        std::lock_guard lock(mutex_);
        if (closing_ || state_ == State::Lost) return; // nothing into the void
        if (state_ == State::Ready && queue_.empty() && !busy_ && !sink_->mayWait(message)) {
            sink_->send(message);
            if (resting_) {
                resting_ = false; // its health may change now
                wake_.notify_one();
            }
            return;
        }
        if (queue_.size() >= static_cast<std::size_t>(QueuedMessages)) queue_.pop_front();
        queue_.push_back(message);
        wake_.notify_one();
    }

    // Lost, or still connecting long after the open: a server that does not answer.
    bool healthy() {
        std::lock_guard lock(mutex_);
        if (state_ == State::Opening) return Clock::now() - openedAt_ < ConnectOverdue;
        return state_ == State::Ready;
    }

    // From the port watcher: whether the destination is still in the listing.
    void setPresent(bool present) {
        if (!listed_) return;
        std::lock_guard lock(mutex_);
        if (present_ == present) return;
        present_ = present;
        presenceChanged_ = true;
        wake_.notify_one();
    }

    // Asks the thread to close the sink and end; returns at once.
    void close() {
        reporter_->unhook();
        std::lock_guard lock(mutex_);
        closing_ = true;
        wake_.notify_one();
    }

    // Waits until the thread ended or the deadline passed; then joins or leaves it.
    void finish(Clock::time_point deadline) {
        {
            std::unique_lock lock(mutex_);
            done_.wait_until(lock, deadline, [this] { return ended_; });
            if (!ended_) {
                thread_.detach(); // stuck in its server: the process may end without it
                return;
            }
        }
        thread_.join();
    }
    bool ended() {
        std::lock_guard lock(mutex_);
        return ended_;
    }
    // Waits until the thread ended or the deadline passed; true when it ended.
    bool waitEnded(Clock::time_point deadline) {
        std::unique_lock lock(mutex_);
        return done_.wait_until(lock, deadline, [this] { return ended_; });
    }

private:
    void run() {
        if (previous_) {
            // Bounded: a predecessor stuck in a frozen server does not hold this one for long.
            previous_->waitEnded(Clock::now() + std::chrono::milliseconds(FollowWaitMs));
            previous_.reset();
        }
        std::unique_ptr<MidiSink> sink = awaited_ ? nullptr : backend_->open(portName_);
        std::unique_lock lock(mutex_);
        if (sink) {
            sink_ = std::move(sink);
            state_ = State::Ready;
        } else {
            becomeLost(lock);
        }
        Clock::time_point lastTry = awaited_ ? Clock::now() - ReopenEvery : Clock::now();
        while (!closing_) {
            const auto woken = [this] {
                return closing_ || (state_ == State::Ready && !queue_.empty()) || presenceChanged_;
            };
            // A sink whose health only a message can change is not asked until one is sent.
            if (state_ == State::Ready && sink_ && sink_->settled()) {
                resting_ = true;
                wake_.wait(lock, [&] { return woken() || !resting_; });
                resting_ = false;
            } else {
                wake_.wait_for(lock, HealthEvery, woken);
            }
            presenceChanged_ = false;
            if (closing_) break;
            drain(lock);
            checkHealth(lock, lastTry);
        }
        // What was sent before the close still goes out: a device step's note offs, say.
        drain(lock, /*untilClosed=*/false);
        sink = std::move(sink_);
        queue_.clear();
        lock.unlock();
        sink.reset(); // the close, which may wait for its server
        lock.lock();
        ended_ = true;
        done_.notify_all();
    }

    void drain(std::unique_lock<std::mutex>& lock, bool untilClosed = true) {
        while (state_ == State::Ready && !queue_.empty() && !(untilClosed && closing_)) {
            const std::uint32_t message = queue_.front();
            queue_.pop_front();
            busy_ = true;
            lock.unlock();
            sink_->send(message); // sink_ changes only on this thread
            lock.lock();
            busy_ = false;
        }
    }

    void checkHealth(std::unique_lock<std::mutex>& lock, Clock::time_point& lastTry) {
        if (!present_ && sink_) {
            // The port went: close it; it is opened afresh when it comes back.
            std::unique_ptr<MidiSink> gone = std::move(sink_);
            becomeLost(lock);
            lock.unlock();
            gone.reset();
            lock.lock();
            return;
        }
        if (sink_) {
            MidiSink* sink = sink_.get();
            lock.unlock();
            const bool works = sink->healthy();
            lock.lock();
            if (works) {
                unhealthySince_.reset();
                if (state_ == State::Lost) becomeBack(lock);
                return;
            }
            if (state_ == State::Ready) becomeLost(lock);
            if (!unhealthySince_) unhealthySince_ = Clock::now();
            if (Clock::now() - *unhealthySince_ < StaleAfter) return;
            // Unhealthy for long: a connection to a server that restarted may never work
            // again; a fresh one does. (Against a stuck server the close waits here.)
            unhealthySince_.reset();
            std::unique_ptr<MidiSink> stale = std::move(sink_);
            lock.unlock();
            stale.reset();
            lock.lock();
            return;
        }
        if (!present_ || Clock::now() - lastTry < ReopenEvery) return;
        lastTry = Clock::now();
        lock.unlock();
        std::unique_ptr<MidiSink> sink = backend_->open(portName_);
        lock.lock();
        // Back once the new sink proves healthy, at the next look.
        sink_ = std::move(sink);
    }

    void becomeLost(std::unique_lock<std::mutex>&) {
        queue_.clear();
        if (state_ == State::Lost) return;
        state_ = State::Lost;
        reporter_->report(false);
    }
    void becomeBack(std::unique_lock<std::mutex>&) {
        state_ = State::Ready;
        reporter_->report(true);
    }

    const std::shared_ptr<MidiBackend> backend_;
    const QString portName_;
    const bool listed_; // a system port: the watcher says whether it is still there
    const std::shared_ptr<Reporter> reporter_;
    const bool awaited_;
    std::thread thread_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::unique_ptr<MidiSink> sink_;
    std::deque<std::uint32_t> queue_;
    std::shared_ptr<Connection> previous_; // still closing; waited for before the open
    State state_ = State::Opening;
    const Clock::time_point openedAt_ = Clock::now();
    bool present_ = true;
    bool presenceChanged_ = false;
    std::optional<Clock::time_point> unhealthySince_;
    bool busy_ = false;    // the thread sends a queued message
    bool resting_ = false; // the thread waits for a message, not for the next health look
    bool closing_ = false;
    bool ended_ = false;
};

// The thread that lists the system ports and tells the open connection whether its port is
// still there.
class PortWatcher {
public:
    PortWatcher(std::vector<std::shared_ptr<MidiBackend>> backends)
        : backends_(std::move(backends)) {}

    static std::shared_ptr<PortWatcher> start(std::shared_ptr<PortWatcher> w) {
        w->thread_ = std::thread([w] {
            BlockBrokenPipe();
            w->run();
        });
        return w;
    }

    // The newest listing; waits up to waitMs for one newer than the call (the first one for
    // at least FirstListingWaitMs), unless the watcher is stuck in a listing.
    std::vector<Port> ports(int waitMs) {
        std::unique_lock lock(mutex_);
        const bool first = generation_ == 0;
        const std::uint64_t wanted = first ? 1 : generation_ + (listingSince_ ? 2 : 1);
        const bool stuck = listingSince_ && Clock::now() - *listingSince_ > ListingStuckAfter;
        if (!stuck) {
            listAgain_ = true;
            askedAt_ = Clock::now();
            wake_.notify_one();
            const auto wait =
                std::chrono::milliseconds(first ? std::max(waitMs, FirstListingWaitMs) : waitMs);
            listed_.wait_for(lock, wait, [&] { return generation_ >= wanted; });
        }
        return ports_;
    }

    void watch(std::shared_ptr<Connection> connection, std::optional<Port> port) {
        std::lock_guard lock(mutex_);
        watched_ = std::move(connection);
        watchedPort_ = std::move(port);
        watchChanged_ = true;
        wake_.notify_one();
    }

    void stop() {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        watched_.reset();
        wake_.notify_one();
    }

    void finish(Clock::time_point deadline) {
        {
            std::unique_lock lock(mutex_);
            listed_.wait_until(lock, deadline, [this] { return ended_; });
            if (!ended_) {
                thread_.detach();
                return;
            }
        }
        thread_.join();
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            listAgain_ = false;
            listingSince_ = Clock::now();
            lock.unlock();
            std::vector<Port> ports = listAll();
            lock.lock();
            listingSince_.reset();
            holding_ = true;
            ports_ = std::move(ports);
            ++generation_;
            listed_.notify_all();
            if (watching()) {
                const bool present =
                    std::find(ports_.begin(), ports_.end(), *watchedPort_) != ports_.end();
                watched_->setPresent(present);
            }
            waitForNextListing(lock);
        }
        ended_ = true;
        listed_.notify_all();
    }

    bool watching() const { return watched_ && watchedPort_; }

    // Every ListEvery while a port is watched; otherwise only when asked, with the listing
    // clients let go HoldListingMs after the last ask, so an idle program has no timer here.
    void waitForNextListing(std::unique_lock<std::mutex>& lock) {
        const auto woken = [this] { return stopping_ || listAgain_ || watchChanged_; };
        while (!stopping_ && !listAgain_) {
            watchChanged_ = false;
            if (watching()) {
                if (!wake_.wait_for(lock, ListEvery, woken)) return;
            } else if (holding_) {
                const auto until = askedAt_ + std::chrono::milliseconds(HoldListingMs);
                if (wake_.wait_until(lock, until, woken) || watching()) continue;
                holding_ = false;
                lock.unlock();
                for (const auto& backend : backends_)
                    if (backend) backend->releaseListing();
                lock.lock();
            } else {
                wake_.wait(lock, woken);
            }
        }
    }

    std::vector<Port> listAll() {
        std::vector<Port> ports;
        for (std::size_t row = 0; row < backends_.size(); ++row) {
            if (!backends_[row]) continue;
            for (const QString& name : backends_[row]->portNames()) {
                if (name.startsWith(QLatin1String(OwnClientPrefix))) continue;
                ports.push_back({row, name});
            }
        }
        // A port that a2jmidid bridges into JACK is the ALSA port listed beside it: once; and
        // a bridge of our own ALSA ports is ours.
        std::erase_if(ports, [&](const Port& port) {
            const std::optional<A2jPort> bridged = ParseA2jName(port.name);
            if (bridged && bridged->client.startsWith(QLatin1String(OwnClientPrefix))) return true;
            return bridged && std::any_of(ports.begin(), ports.end(), [&](const Port& other) {
                       return other.backend != port.backend &&
                              BridgesAlsaPort(*bridged, other.name);
                   });
        });
        return ports;
    }

    const std::vector<std::shared_ptr<MidiBackend>> backends_; // SystemPorts rows only
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable listed_;
    std::vector<Port> ports_;
    std::uint64_t generation_ = 0;
    std::optional<Clock::time_point> listingSince_;
    bool listAgain_ = false;
    bool watchChanged_ = false;
    bool holding_ = false; // the backends may hold listing clients
    Clock::time_point askedAt_ = Clock::now();
    bool stopping_ = false;
    bool ended_ = false;
    std::shared_ptr<Connection> watched_;
    std::optional<Port> watchedPort_;
};

// Numbered devices over the backend table. The device list is a snapshot taken by
// deviceCount(), so numbers stay put between listing and opening.
class BackendMidiOutput final : public MidiOutput {
public:
    BackendMidiOutput(const MidiConfig& config, std::span<const MidiBackendEntry> table)
        : config_(config), table_(table) {
        std::vector<std::shared_ptr<MidiBackend>> systemPorts(table.size());
        backends_.resize(table.size());
        for (std::size_t row = 0; row < table.size(); ++row) {
            if (!table[row].available()) continue;
            backends_[row] = std::shared_ptr<MidiBackend>(table[row].create(config_));
            if (table[row].kind == MidiBackendKind::SystemPorts) systemPorts[row] = backends_[row];
        }
        watcher_ = PortWatcher::start(std::make_shared<PortWatcher>(std::move(systemPorts)));
    }

    ~BackendMidiOutput() override {
        close();
        watcher_->stop();
        const auto deadline = Clock::now() + std::chrono::milliseconds(CloseWaitMs);
        for (auto& c : closed_)
            c->finish(deadline);
        watcher_->finish(deadline);
    }

    int deviceCount() override {
        ports_ = watcher_->ports(ListingWaitMs);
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
        std::optional<Port> port = device == -1 ? mapperPort() : listedPort(device);
        if (!port) {
            // Not there now (its server away, say): it fails, and is opened when it appears.
            if (device >= 0 && device < static_cast<int>(ports_.size())) await(ports_[device]);
            return false;
        }
        auto reporter = std::make_shared<Reporter>(&events());
        const bool listed = table_[port->backend].kind == MidiBackendKind::SystemPorts;
        auto connection =
            std::make_shared<Connection>(backends_[port->backend], port->name, listed, reporter);
        for (const std::shared_ptr<Connection>& c : closed_)
            if (c->backend() == connection->backend() && c->portName() == connection->portName())
                connection->follow(c); // the newest such one, which follows the older ones
        current_ = Connection::start(std::move(connection));
        currentClient_ = clientOfRow(port->backend);
        watcher_->watch(current_, listed ? port : std::nullopt);
        return true;
    }

    void close() override {
        reap();
        currentClient_ = nullptr;
        if (!current_) return;
        watcher_->watch(nullptr, std::nullopt);
        current_->close();
        closed_.push_back(std::move(current_));
    }

    void shortMsg(std::uint32_t message) override {
        if (!current_) return;
        // The chosen port's own client sends through the connection, in its order.
        if (config_.mirrorToClients)
            for (LastingClient* client : lastingClients())
                if (client != currentClient_) client->send(message);
        current_->send(message);
    }

    bool deviceHealthy() override { return current_ && current_->healthy(); }

private:
    // The lasting client behind a row of the table, by the row's name.
    LastingClient* clientOfRow(std::size_t row) const {
        if (!config_.clients) return nullptr;
        const QLatin1String name(table_[row].name);
        if (name == QLatin1String("alsa")) return config_.clients->alsa.get();
        if (name == QLatin1String("jack")) return config_.clients->jack.get();
        return nullptr;
    }

    std::vector<LastingClient*> lastingClients() const {
        std::vector<LastingClient*> clients;
        if (!config_.clients) return clients;
        for (LastingClient* client : {config_.clients->alsa.get(), config_.clients->jack.get()})
            if (client) clients.push_back(client);
        return clients;
    }

    // Connections that ended are joined; the others keep closing on their own.
    void reap() {
        for (auto it = closed_.begin(); it != closed_.end();) {
            if ((*it)->ended()) {
                (*it)->finish(Clock::now());
                it = closed_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void await(const Port& port) {
        auto reporter = std::make_shared<Reporter>(&events());
        current_ = Connection::start(std::make_shared<Connection>(
            backends_[port.backend], port.name, true, reporter, /*awaited=*/true));
        currentClient_ = clientOfRow(port.backend);
        watcher_->watch(current_, port);
    }

    // A device of the caller's snapshot that is still in the newest listing.
    std::optional<Port> listedPort(int device) {
        if (!listed_) deviceCount();
        if (device < 0 || device >= static_cast<int>(ports_.size())) return std::nullopt;
        const std::vector<Port> now = watcher_->ports(0);
        if (std::find(now.begin(), now.end(), ports_[device]) == now.end()) return std::nullopt;
        return ports_[device];
    }

    std::optional<Port> mapperPort() {
        if (!config_.mapperPort.isEmpty()) {
            // A fresh look, so a port that appeared after the listing is found too; the
            // numbered snapshot stays as the caller last saw it.
            const std::vector<Port> ports = watcher_->ports(ListingWaitMs);
            for (const Port& port : ports)
                if (port.name.contains(config_.mapperPort, Qt::CaseInsensitive)) return port;
            if (config_.report) {
                QStringList names;
                for (const Port& port : ports)
                    names << port.name;
                config_.report->report(
                    OutputFailure::MapperPortMissing,
                    OutputDiagnostics::MapperPortMissing(config_.mapperPort, names));
            }
            return std::nullopt;
        }
        for (std::size_t row = 0; row < table_.size(); ++row) {
            if (table_[row].kind != MidiBackendKind::Synthesizer || !backends_[row]) continue;
            const QStringList names = backends_[row]->portNames();
            if (names.isEmpty() || !backends_[row]->canOpen(names.first())) continue;
            return Port{row, names.first()};
        }
        return std::nullopt;
    }

    MidiConfig config_;
    std::span<const MidiBackendEntry> table_;
    std::vector<std::shared_ptr<MidiBackend>> backends_; // shared with the threads
    std::shared_ptr<PortWatcher> watcher_;
    std::vector<Port> ports_;
    bool listed_ = false;
    std::shared_ptr<Connection> current_;
    LastingClient* currentClient_ = nullptr;          // the chosen port's, if it is one of theirs
    std::vector<std::shared_ptr<Connection>> closed_; // still closing
};

} // namespace

std::unique_ptr<MidiOutput> CreateMidiOutput(const MidiConfig& config,
                                             std::span<const MidiBackendEntry> backends) {
    return std::make_unique<BackendMidiOutput>(config, backends);
}

int MidiMessageBytes(std::uint32_t message, unsigned char bytes[3]) {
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
