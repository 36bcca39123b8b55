/*
 * Runs a small JACK client whose process callback, on JACK's own thread, trades data with the
 * test's thread through one shared State. Messages queued by send() are written to the output port
 * in a later cycle and noted with their frame, and events read from the input port are noted the
 * same way. The mutex guards the three lists, while the peaks are atomics, so they are updated
 * even in a cycle that cannot take the lock. connect(), sampleRate() and periodFrames() hand the
 * client to JACK, so start() has to succeed first.
 */
#include "JackPeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

namespace harness {

// JACK gets this object's address as the callback's argument, so it must stay in place until the
// client is closed.
struct JackPeer::State {
    jack_client_t* client = nullptr;
    jack_port_t* out = nullptr;
    jack_port_t* in = nullptr;
    jack_port_t* audioIn[2] = {};
    std::atomic<float> peak[2] = {0.0f, 0.0f};
    mutable std::mutex mutex; // short sections only: a test's peer, not a studio client
    std::vector<std::pair<QByteArray, std::uint32_t>> queued;
    QList<Event> received;
    QList<Event> sent;

    static int process(jack_nframes_t frames, void* arg) {
        auto* s = static_cast<State*>(arg);
        // Frame time of the cycle's first frame; event offsets are added to it, so start 48000 and
        // offset 10 give 48010.
        const std::uint64_t start = jack_last_frame_time(s->client);
        void* out = jack_port_get_buffer(s->out, frames);
        // JACK wants the output buffer cleared in each cycle. Doing it ahead of the lock means a
        // skipped cycle sends nothing instead of old events.
        jack_midi_clear_buffer(out);
        void* in = jack_port_get_buffer(s->in, frames);
        for (int side = 0; side < 2; ++side) {
            const auto* samples =
                static_cast<const float*>(jack_port_get_buffer(s->audioIn[side], frames));
            // Starts from the stored value, so the peak holds across cycles until clear(): 0.5
            // followed by a sample of -0.7 gives 0.7.
            float peak = s->peak[side].load();
            for (jack_nframes_t i = 0; i < frames; ++i)
                peak = std::max(peak, std::abs(samples[i]));
            s->peak[side].store(peak);
        }
        // Only tries the lock, because waiting for the test's thread here would hold up the whole
        // JACK cycle.
        std::unique_lock lock(s->mutex, std::try_to_lock);
        if (!lock.owns_lock()) return 0; // the next cycle takes them
        for (const auto& [bytes, offset] : s->queued) {
            // An event must lie inside the cycle: with 256 frames, offset 300 becomes 255, and
            // that frame is the one recorded.
            const std::uint32_t at = std::min<std::uint32_t>(offset, frames - 1);
            jack_midi_event_write(out, at, reinterpret_cast<const jack_midi_data_t*>(bytes.data()),
                                  std::size_t(bytes.size()));
            s->sent.append({bytes, start + at});
        }
        s->queued.clear();
        const jack_nframes_t count = jack_midi_get_event_count(in);
        for (jack_nframes_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, in, i) != 0) continue;
            // Copies the bytes, since JACK's event buffer is only valid during this cycle.
            s->received.append(
                {QByteArray(reinterpret_cast<const char*>(event.buffer), qsizetype(event.size)),
                 start + event.time});
        }
        return 0;
    }
};

JackPeer::JackPeer(QString clientName, bool physical)
    : name_(std::move(clientName)), physical_(physical), state_(new State) {}

JackPeer::~JackPeer() {
    // Closing ends the callbacks before state_ is freed. The client is null if start() was not
    // called or could not open it.
    if (state_->client) jack_client_close(state_->client);
}

bool JackPeer::start() {
    jack_status_t status{};
    state_->client = jack_client_open(name_.toUtf8().constData(), JackNoStartServer, &status);
    if (!state_->client) return false;
    const unsigned long flags = JackPortIsOutput | (physical_ ? JackPortIsPhysical : 0);
    state_->out = jack_port_register(state_->client, "out", JACK_DEFAULT_MIDI_TYPE, flags, 0);
    state_->in =
        jack_port_register(state_->client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    for (int side = 0; side < 2; ++side)
        state_->audioIn[side] = jack_port_register(state_->client, side ? "right in" : "left in",
                                                   JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(state_->client, &State::process, state_.get());
    // Activation comes last and only with all four ports registered, because process() uses each
    // of them from its first cycle.
    return state_->out && state_->in && state_->audioIn[0] && state_->audioIn[1] &&
           jack_activate(state_->client) == 0;
}

QString JackPeer::outPort() const {
    return name_ + QStringLiteral(":out");
}
QString JackPeer::inPort() const {
    return name_ + QStringLiteral(":in");
}
QString JackPeer::audioInPort(bool right) const {
    return name_ + (right ? QStringLiteral(":right in") : QStringLiteral(":left in"));
}

float JackPeer::audioPeak(bool right) const {
    return state_->peak[right ? 1 : 0].load();
}

void JackPeer::send(const QByteArray& bytes, std::uint32_t offset) {
    std::lock_guard lock(state_->mutex);
    state_->queued.emplace_back(bytes, offset);
}

QList<JackPeer::Event> JackPeer::received() const {
    std::lock_guard lock(state_->mutex);
    return state_->received;
}

QList<JackPeer::Event> JackPeer::sent() const {
    std::lock_guard lock(state_->mutex);
    return state_->sent;
}

QList<JackPeer::Event> JackPeer::waitForReceived(int count, int timeoutMs) const {
    QElapsedTimer clock;
    clock.start();
    // The count covers everything since the last clear(), not just new arrivals. On timeout the
    // list may be shorter than asked.
    while (received().size() < count && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return received();
}

void JackPeer::clear() {
    // Leaves queued alone, so a message not yet played still goes out and shows up in sent()
    // afterwards.
    std::lock_guard lock(state_->mutex);
    state_->received.clear();
    state_->sent.clear();
    state_->peak[0].store(0.0f);
    state_->peak[1].store(0.0f);
}

bool JackPeer::connect(const QString& from, const QString& to) const {
    const int r = jack_connect(state_->client, from.toUtf8().constData(), to.toUtf8().constData());
    // JACK reports an existing connection as EEXIST, which serves the caller just as well.
    return r == 0 || r == EEXIST;
}

std::uint32_t JackPeer::sampleRate() const {
    return jack_get_sample_rate(state_->client);
}

std::uint32_t JackPeer::periodFrames() const {
    return jack_get_buffer_size(state_->client);
}

} // namespace harness
