/*
 * Plays the metronome's clicks on beats computed from one start time, so a late tick never shifts
 * the beats after it. The single-shot timer is armed for the next due time; when it fires, the
 * schedule moves on, the timer is armed again and the tick handler chooses an accented or a plain
 * click. The sound output receives the beat's due time rather than the moment of the call. Tempo,
 * beats per bar, the place in the bar and the on/off flag live in the shell state, and changes of
 * tempo reach the timer through TempoChange.
 */
#include "Metronome.h"

#include "platform/audio/WaveSound.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cmath>

// The click resources live in this static library: register them before the first use.
static void InitClickResources() {
    // Both the constructor and the static loadResData come here, so the flag keeps the
    // registration to one run. The function stays outside any namespace, as Q_INIT_RESOURCE
    // requires.
    static bool done = false;
    if (done) return;
    done = true;
    Q_INIT_RESOURCE(clicks);
}

// ---- BeatSchedule -------------------------------------------------------------------------

namespace {
constexpr std::int64_t MinuteNs = 60'000'000'000;
constexpr std::int64_t MsNs = 1'000'000;
} // namespace

BeatSchedule::Time BeatSchedule::beatLength(int tempo) {
    return Time(MinuteNs / std::max(tempo, 1));
}

int BeatSchedule::timerDelayMs(Time now, Time due) {
    const std::int64_t left = (due - now).count();
    if (left <= 0) return 0;
    // Rounding up keeps the timer from being set to end before the beat: 2,000,001 ns left gives 3
    // ms, not 2.
    return int((left + MsNs - 1) / MsNs);
}

void BeatSchedule::start(Time now, int tempo) {
    start_ = now;
    tempo_ = std::max(tempo, 1);
    next_ = 1;
}

BeatSchedule::Time BeatSchedule::dueOf(std::int64_t k) const {
    // k × 60 s / tempo in one step: exact to the nanosecond for every beat of a run.
    return start_ + Time(k * MinuteNs / tempo_);
}

BeatSchedule::Time BeatSchedule::take(Time now) {
    const Time played = dueOf(next_);
    ++next_;
    // A beat due exactly now counts as missed too. At tempo 120, a tick 1600 ms after the start
    // with beat 1 next returns 500 ms, skips the beats at 1000 and 1500, and leaves beat 4 at 2000
    // next.
    while (dueOf(next_) <= now)
        ++next_;
    return played;
}

// ---- BeatTimer ----------------------------------------------------------------------------

BeatTimer::BeatTimer(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &BeatTimer::fire);
}

BeatSchedule::Time BeatTimer::now() {
    return std::chrono::duration_cast<BeatSchedule::Time>(Clock::now().time_since_epoch());
}

void BeatTimer::setTempo(int tempo) {
    tempo_ = std::max(tempo, 1);
    // Even an unchanged tempo restarts a running count, putting the next beat a full beat away. A
    // stopped timer only stores the tempo for its next start.
    if (active_) {
        schedule_.start(now(), tempo_);
        arm();
    }
}

int BeatTimer::interval() const {
    // For reading only; arm works from the nanosecond schedule. Tempo 192 gives 312.5, which
    // becomes 312.
    return int(std::nearbyint(60000.0 / tempo_));
}

void BeatTimer::start() {
    if (active_) return;
    active_ = true;
    schedule_.start(now(), tempo_);
    arm();
    emit started();
}

void BeatTimer::stop() {
    // ticking_ and current_ are left alone, so a stop made during a tick does not change the due
    // time of the click being played.
    active_ = false;
    timer_.stop();
}

BeatTimer::Clock::time_point BeatTimer::due() const {
    if (!ticking_) return Clock::now();
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(current_));
}

void BeatTimer::arm() {
    timer_.start(BeatSchedule::timerDelayMs(now(), schedule_.due()));
}

void BeatTimer::fire() {
    if (!active_) return;
    const BeatSchedule::Time at = now();
    // A timer may wake a hair early: wait out the rest rather than play early.
    if (schedule_.due() - at > BeatSchedule::Time(MsNs / 2)) {
        arm();
        return;
    }
    const BeatSchedule::Time played = schedule_.take(at);
    arm();                // before the tick, which may stop or restart the timer
    if (ticking_) return; // a tick that let events run past the next beat: that beat is lost
    // The tick handler processes events, so fire can be entered again before this flag is cleared.
    // The inner call returns above without touching current_, and due() still answers for the
    // outer beat.
    ticking_ = true;
    current_ = played;
    emit timeout();
    ticking_ = false;
}

// ---- Metronome ----------------------------------------------------------------------------

Metronome::Metronome(ShellState& shell, platform::WaveSound& sound, Display display,
                     QObject* parent)
    : QObject(parent), shell_(shell), sound_(sound), display_(std::move(display)) {
    InitClickResources();
    connect(&tmrTempo, &BeatTimer::timeout, this, &Metronome::tmrTempo_Timer);
    // Runs when a stopped timer starts, while the first beat is still a whole beat away; a tempo
    // change on a running timer does not emit started.
    connect(&tmrTempo, &BeatTimer::started, this, [this] { sound_.prepare(); });
    connect(&tmrTempoFF, &QTimer::timeout, this, &Metronome::tmrTempoFF_Timer);
}

void Metronome::TempoChange(int code) {
    if (code == TempoUp) shell_.Tempo = std::int16_t(shell_.Tempo + 1);
    if (code == TempoDown) shell_.Tempo = std::int16_t(shell_.Tempo - 1);
    // The limits come after the step, so raising 240 gives 241 and then 240 again.
    if (shell_.Tempo >= MaxTempo) shell_.Tempo = MaxTempo;
    if (shell_.Tempo <= MinTempo) shell_.Tempo = MinTempo;
    if (display_.showTempo) display_.showTempo(shell_.Tempo);
    // The beat timer's interval is the whole beat: the click no longer holds up the tick,
    // so nothing is taken off for its length.
    tmrTempo.setTempo(shell_.Tempo);
}

void Metronome::TempoRepeat(int code, bool on) {
    TempoRepeatButton = std::int16_t(code);
    TempoRepeatOn = on;
    // The last hold may have left the short interval here, so the long first delay is set again
    // before each start.
    tmrTempoFF.setInterval(RepeatDelayMs);
    if (on)
        tmrTempoFF.start();
    else
        tmrTempoFF.stop();
}

void Metronome::tmrTempoFF_Timer() {
    if (!TempoRepeatOn) return;
    TempoChange(TempoRepeatButton);
    // Changed only once per hold, because setting the interval of a running QTimer restarts its
    // wait.
    if (tmrTempoFF.interval() != RepeatIntervalMs) tmrTempoFF.setInterval(RepeatIntervalMs);
}

void Metronome::tmrTempo_Timer() {
    // Waiting input is handled first, so a click that switches the metronome off takes effect
    // before TempoOn is tested.
    QCoreApplication::processEvents();
    if (shell_.TempoOn) {
        // With Time 4, a count of 4 brings the accent and sets 1; the next three ticks are plain
        // and count 2, 3 and 4.
        if (shell_.BeatCount < shell_.Time)
            TempoBeat();
        else
            TempoAccent();
    }
    QCoreApplication::processEvents();
}

void Metronome::TempoAccent() {
    shell_.BeatCount = 1;
    soundBuffer_ = loadResData(ResourceAccent);
    PlayWaveSound(soundBuffer_, 0);
    if (display_.showBeat) display_.showBeat(AccentColour);
}

void Metronome::TempoBeat() {
    shell_.BeatCount = std::int16_t(shell_.BeatCount + 1);
    soundBuffer_ = loadResData(ResourceBeat);
    PlayWaveSound(soundBuffer_, 0);
    if (display_.showBeat) display_.showBeat(BeatColour);
}

// The flags are ignored. Outside a tick due() is the present moment, so a direct call asks for the
// sound at once.
int Metronome::PlayWaveSound(const QByteArray& data, int /*flags*/) {
    // The click is heard at the beat's due time whenever this call comes within the
    // output's lead, so a late tick does not move it.
    return sound_.play(data, tmrTempo.due()) ? 1 : 0;
}

QByteArray Metronome::loadResData(int id) {
    InitClickResources();
    const char* name = id == ResourceAccent ? ":/clicks/accent.wav"
                       : id == ResourceBeat ? ":/clicks/beat.wav"
                                            : nullptr;
    // An unknown id and a file that cannot be opened both give an empty array, which the callers
    // pass on to the sound output.
    if (!name) return {};
    QFile file(QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void Metronome::startUp() {
    if (shell_.Tempo == 0) shell_.Tempo = 120;
    if (shell_.Time == 0) shell_.Time = 4;
    if (display_.showTempo) display_.showTempo(shell_.Tempo);
    if (display_.showTime) display_.showTime(shell_.Time);
    // 100 is neither tempo button's code, so this only brings a stored tempo into 12..240, shows
    // it again and hands it to the beat timer.
    TempoChange(100);
}

void Metronome::switchOnOff() {
    if (shell_.TempoOn) {
        shell_.TempoOn = false;
        tmrTempo.stop();
    } else {
        // A full count makes the first tick an accent.
        shell_.BeatCount = shell_.Time;
        shell_.TempoOn = true;
        tmrTempo.start();
    }
}

void Metronome::stepTime() {
    // Steps through 2 to 12 and wraps: 11 gives 12, and 12 gives 2.
    shell_.Time = shell_.Time + 1 > 12 ? std::int16_t(2) : std::int16_t(shell_.Time + 1);
    shell_.BeatCount = shell_.Time;
    if (display_.showTime) display_.showTime(shell_.Time);
    resume();
}

void Metronome::tempoButtonDown(int code) {
    // With the beat timer stopped, the quick tempo steps of a held button only store the tempo
    // instead of restarting the beats each time.
    pause();
    TempoRepeat(code, true);
}

void Metronome::tempoButtonUp(int code) {
    TempoRepeat(code, false);
    // The release itself makes a step, so a press shorter than the 500 ms delay changes the tempo
    // by exactly one.
    TempoChange(code);
    shell_.BeatCount = shell_.Time;
    resume();
}

void Metronome::pause() {
    // TempoOn stays set, which is how resume knows that the beats should run again.
    if (shell_.TempoOn) tmrTempo.stop();
}

void Metronome::resume() {
    if (shell_.TempoOn) tmrTempo.start();
}

void Metronome::shutdown() {
    if (shell_.TempoOn) tmrTempo.stop();
}
