/*
 * Holds a fixed tune as a table of steps and plays it through the DemoKeyboard interface, one step
 * for each timer tick. OnDemoPlay saves the user's settings, waits, sets up channel and instrument
 * and starts the timer; PlayDemoStep then sends the step's events one by one through PlayDemoNote.
 * The End step and an outside stop both finish in OffDemoPlay, which silences held keys, puts the
 * settings back and clears the demo flag. Since the pause lets window events run, a stop or a
 * second start can arrive in the middle of a start, and the checks around the pause and in the
 * tick depend on the keyboard's flags for that reason.
 */
#include "modUDemoPlay.h"

#include "platform/modRandom.h"

#include <utility>

namespace modUDemoPlay {

namespace {

// Keys run from 0 to 48, four octaves and the "Do" above them: 12 x 4 + 0 = 48. Both the range
// check of an event and the search for held keys use this bound.
constexpr int KeyCount = 49;

// Only the pointer to the name is kept, so the name must outlive the table; the string literals
// used in Tune do.
constexpr TuneEvent On(const char* name, std::int16_t octave) {
    return {name, 0, octave};
}
// Must carry the same name spelling or an equal pitch, and the same octave, as the start it ends,
// since the key worked out from them is all that pairs the two.
constexpr TuneEvent Off(const char* name, std::int16_t octave) {
    return {name, 1, octave};
}
// The count comes from the number of arguments, so it cannot disagree with the events given:
// Step(On("So", 1), On("Do", 1)) has count 2 and leaves the last two slots at their defaults. The
// assertion keeps the pack within the four slots and sends an empty step to Rest instead.
template <typename... E> constexpr TuneStep Step(E... events) {
    static_assert(sizeof...(E) >= 1 && sizeof...(E) <= 4);
    return {std::int16_t(sizeof...(E)), {events...}, false};
}
// No events and no end: the tick passes, and notes started earlier sound on. That is how a note
// lasts longer than one step; "Me" of step 0 is held through step 1 and stopped in step 2.
constexpr TuneStep Rest() {
    return {};
}
// Its count is 0, as in a rest, so the end flag alone tells the two apart. Without this entry the
// player would run to StepCount and return there on each tick, with the demo still switched on.
constexpr TuneStep End() {
    return {0, {}, true};
}

// A little tune in A minor for two hands, one step an eighth at 150 beats a minute: the
// opening figure twice, an answer over F-G-Dm-E, a middle part in C, the figure again and a
// close over Dm-E that settles on A. Stops come before starts in a step; the one start of a
// key still down (step 94) is the right hand meeting the left on E and holding it with it.
constexpr std::array<TuneStep, StepCount> Tune = {
    Step(On("Me", 2), On("Ra", 0)),                               // 0
    Rest(),                                                       // 1
    Step(Off("Me", 2), Off("Ra", 0), On("Ra", 1), On("Me", 1)),   // 2
    Rest(),                                                       // 3
    Step(Off("Ra", 1), Off("Me", 1), On("Si", 1), On("Si", 0)),   // 4
    Step(Off("Si", 1), On("Do", 2)),                              // 5
    Step(Off("Si", 0), Off("Do", 2), On("Re", 2), On("Me", 1)),   // 6
    Rest(),                                                       // 7
    Step(Off("Re", 2), Off("Me", 1), On("Me", 2), On("Ra", 0)),   // 8
    Rest(),                                                       // 9
    Step(Off("Me", 2), Off("Ra", 0), On("Ra", 1), On("Me", 1)),   // 10
    Rest(),                                                       // 11
    Step(Off("Ra", 1), Off("Me", 1), On("Si", 1), On("Si", 0)),   // 12
    Step(Off("Si", 1), On("Do", 2)),                              // 13
    Step(Off("Si", 0), Off("Do", 2), On("Re", 2), On("Me", 1)),   // 14
    Rest(),                                                       // 15
    Step(Off("Re", 2), Off("Me", 1), On("Me", 2), On("Ra", 0)),   // 16
    Rest(),                                                       // 17
    Step(Off("Me", 2), Off("Ra", 0), On("Re", 2), On("Me", 1)),   // 18
    Step(Off("Re", 2), On("Do", 2)),                              // 19
    Step(Off("Me", 1), Off("Do", 2), On("Si", 1), On("Ra", 0)),   // 20
    Rest(),                                                       // 21
    Step(Off("Si", 1), Off("Ra", 0), On("Ra", 1), On("Do", 1)),   // 22
    Rest(),                                                       // 23
    Step(Off("Ra", 1), Off("Do", 1), On("Si", 1), On("Me", 1)),   // 24
    Rest(),                                                       // 25
    Step(Off("Si", 1), Off("Me", 1), On("Do", 2), On("Si", 0)),   // 26
    Step(Off("Do", 2), On("Si", 1)),                              // 27
    Step(Off("Si", 0), Off("Si", 1), On("So#", 1), On("Me", 1)),  // 28
    Rest(),                                                       // 29
    Step(Off("Me", 1), On("So#", 0)),                             // 30
    Rest(),                                                       // 31
    Step(Off("So#", 1), Off("So#", 0), On("Ra", 1), On("Fa", 1)), // 32
    Step(Off("Ra", 1), On("Si", 1)),                              // 33
    Step(Off("Fa", 1), Off("Si", 1), On("Do", 2), On("Do", 1)),   // 34
    Rest(),                                                       // 35
    Step(Off("Do", 2), Off("Do", 1), On("Fa", 2), On("Fa", 1)),   // 36
    Rest(),                                                       // 37
    Step(Off("Fa", 2), Off("Fa", 1), On("Me", 2), On("Do", 1)),   // 38
    Rest(),                                                       // 39
    Step(Off("Me", 2), Off("Do", 1), On("Re", 2), On("So", 0)),   // 40
    Rest(),                                                       // 41
    Step(Off("Re", 2), Off("So", 0), On("Si", 1), On("Re", 1)),   // 42
    Rest(),                                                       // 43
    Step(Off("Si", 1), Off("Re", 1), On("Do", 2), On("Do", 1)),   // 44
    Step(Off("Do", 2), On("Re", 2)),                              // 45
    Step(Off("Do", 1), Off("Re", 2), On("Me", 2), On("So", 0)),   // 46
    Rest(),                                                       // 47
    Step(Off("Me", 2), Off("So", 0), On("Fa", 2), On("Re", 1)),   // 48
    Rest(),                                                       // 49
    Step(Off("Fa", 2), Off("Re", 1), On("Re", 2), On("Fa", 1)),   // 50
    Rest(),                                                       // 51
    Step(Off("Re", 2), Off("Fa", 1), On("Si", 1), On("Me", 1)),   // 52
    Rest(),                                                       // 53
    Step(Off("Si", 1), Off("Me", 1), On("So#", 1), On("Si", 0)),  // 54
    Rest(),                                                       // 55
    Step(Off("So#", 1), Off("Si", 0), On("Ra", 1), On("Ra", 0)),  // 56
    Rest(),                                                       // 57
    Step(Off("Ra", 0), On("Me", 1)),                              // 58
    Rest(),                                                       // 59
    Step(Off("Me", 1), On("Ra", 0)),                              // 60
    Rest(),                                                       // 61
    Step(Off("Ra", 1), Off("Ra", 0)),                             // 62
    Rest(),                                                       // 63
    Step(On("So", 1), On("Do", 1)),                               // 64
    Rest(),                                                       // 65
    Step(Off("So", 1), Off("Do", 1), On("Do", 2), On("So", 0)),   // 66
    Rest(),                                                       // 67
    Step(Off("Do", 2), Off("So", 0), On("Me", 2), On("Do", 1)),   // 68
    Rest(),                                                       // 69
    Step(Off("Me", 2), Off("Do", 1), On("Re", 2), On("So", 0)),   // 70
    Step(Off("Re", 2), On("Do", 2)),                              // 71
    Step(Off("So", 0), Off("Do", 2), On("Re", 2), On("So", 0)),   // 72
    Rest(),                                                       // 73
    Step(Off("So", 0), On("Re", 1)),                              // 74
    Step(Off("Re", 2), On("Do", 2)),                              // 75
    Step(Off("Re", 1), Off("Do", 2), On("Si", 1), On("So", 0)),   // 76
    Rest(),                                                       // 77
    Step(Off("Si", 1), Off("So", 0), On("So", 1), On("Si", 0)),   // 78
    Rest(),                                                       // 79
    Step(Off("So", 1), Off("Si", 0), On("Do", 2), On("Ra", 0)),   // 80
    Step(Off("Do", 2), On("Si", 1)),                              // 81
    Step(Off("Ra", 0), Off("Si", 1), On("Ra", 1), On("Me", 1)),   // 82
    Rest(),                                                       // 83
    Step(Off("Ra", 1), Off("Me", 1), On("Me", 2), On("Ra", 0)),   // 84
    Rest(),                                                       // 85
    Step(Off("Me", 2), Off("Ra", 0), On("Do", 2), On("Do", 1)),   // 86
    Rest(),                                                       // 87
    Step(Off("Do", 2), Off("Do", 1), On("Si", 1), On("Me", 1)),   // 88
    Rest(),                                                       // 89
    Step(Off("Si", 1), On("So", 1)),                              // 90
    Rest(),                                                       // 91
    Step(Off("So", 1), On("Si", 1)),                              // 92
    Rest(),                                                       // 93
    Step(Off("Si", 1), On("Me", 1)),                              // 94
    Rest(),                                                       // 95
    Step(Off("Me", 1), On("Ra", 1), On("Fa", 1)),                 // 96
    Rest(),                                                       // 97
    Step(Off("Ra", 1), Off("Fa", 1), On("Do", 2), On("Do", 1)),   // 98
    Rest(),                                                       // 99
    Step(Off("Do", 2), Off("Do", 1), On("Fa", 2), On("Fa", 1)),   // 100
    Rest(),                                                       // 101
    Step(Off("Fa", 1), On("Do", 1)),                              // 102
    Step(Off("Fa", 2), On("Me", 2)),                              // 103
    Step(Off("Do", 1), Off("Me", 2), On("Me", 2), On("Do", 1)),   // 104
    Step(Off("Me", 2), On("Fa", 2)),                              // 105
    Step(Off("Do", 1), Off("Fa", 2), On("Me", 2), On("So", 0)),   // 106
    Step(Off("Me", 2), On("Re", 2)),                              // 107
    Step(Off("So", 0), Off("Re", 2), On("Do", 2), On("Do", 1)),   // 108
    Rest(),                                                       // 109
    Step(Off("Do", 1), On("Me", 1)),                              // 110
    Rest(),                                                       // 111
    Step(Off("Do", 2), Off("Me", 1), On("Re", 2), On("Re", 1)),   // 112
    Rest(),                                                       // 113
    Step(Off("Re", 2), Off("Re", 1), On("Fa", 2), On("Ra", 0)),   // 114
    Rest(),                                                       // 115
    Step(Off("Fa", 2), Off("Ra", 0), On("Ra", 1), On("Re", 1)),   // 116
    Step(Off("Ra", 1), On("Si", 1)),                              // 117
    Step(Off("Re", 1), Off("Si", 1), On("Do", 2), On("Fa", 1)),   // 118
    Step(Off("Do", 2), On("Re", 2)),                              // 119
    Step(Off("Fa", 1), Off("Re", 2), On("Si", 1), On("Me", 1)),   // 120
    Rest(),                                                       // 121
    Step(Off("Me", 1), On("Si", 0)),                              // 122
    Rest(),                                                       // 123
    Step(Off("Si", 1), Off("Si", 0), On("So#", 1), On("So#", 0)), // 124
    Rest(),                                                       // 125
    Step(Off("So#", 0), On("Si", 0)),                             // 126
    Rest(),                                                       // 127
    Step(Off("So#", 1), Off("Si", 0), On("Me", 2), On("Ra", 0)),  // 128
    Rest(),                                                       // 129
    Step(Off("Me", 2), Off("Ra", 0), On("Ra", 1), On("Me", 1)),   // 130
    Rest(),                                                       // 131
    Step(Off("Ra", 1), Off("Me", 1), On("Si", 1), On("Si", 0)),   // 132
    Step(Off("Si", 1), On("Do", 2)),                              // 133
    Step(Off("Si", 0), Off("Do", 2), On("Re", 2), On("Me", 1)),   // 134
    Rest(),                                                       // 135
    Step(Off("Re", 2), Off("Me", 1), On("Me", 2), On("Ra", 0)),   // 136
    Rest(),                                                       // 137
    Step(Off("Me", 2), Off("Ra", 0), On("Ra", 1), On("Me", 1)),   // 138
    Rest(),                                                       // 139
    Step(Off("Ra", 1), Off("Me", 1), On("Si", 1), On("Si", 0)),   // 140
    Step(Off("Si", 1), On("Do", 2)),                              // 141
    Step(Off("Si", 0), Off("Do", 2), On("So", 2), On("Me", 1)),   // 142
    Rest(),                                                       // 143
    Step(Off("So", 2), Off("Me", 1), On("Fa", 2), On("Fa", 1)),   // 144
    Rest(),                                                       // 145
    Step(Off("Fa", 2), Off("Fa", 1), On("Me", 2), On("Do", 1)),   // 146
    Rest(),                                                       // 147
    Step(Off("Me", 2), Off("Do", 1), On("Re", 2), On("Re", 1)),   // 148
    Rest(),                                                       // 149
    Step(Off("Re", 2), Off("Re", 1), On("Do", 2), On("Fa", 1)),   // 150
    Rest(),                                                       // 151
    Step(Off("Do", 2), Off("Fa", 1), On("Si", 1), On("Me", 1)),   // 152
    Rest(),                                                       // 153
    Step(Off("Si", 1), Off("Me", 1), On("Do", 2), On("So#", 0)),  // 154
    Rest(),                                                       // 155
    Step(Off("Do", 2), Off("So#", 0), On("Re", 2), On("Si", 0)),  // 156
    Rest(),                                                       // 157
    Step(Off("Re", 2), Off("Si", 0), On("Si", 1), On("So#", 0)),  // 158
    Rest(),                                                       // 159
    Step(Off("Si", 1), Off("So#", 0), On("Do", 2), On("Ra", 0)),  // 160
    Rest(),                                                       // 161
    Step(Off("Do", 2), Off("Ra", 0), On("Ra", 1), On("Me", 1)),   // 162
    Rest(),                                                       // 163
    Step(Off("Ra", 1), Off("Me", 1), On("Me", 2), On("Do", 1)),   // 164
    Rest(),                                                       // 165
    Step(Off("Me", 2), Off("Do", 1), On("Re", 2), On("Ra", 0)),   // 166
    Rest(),                                                       // 167
    Step(Off("Re", 2), Off("Ra", 0), On("Fa", 2), On("Re", 1)),   // 168
    Rest(),                                                       // 169
    Step(Off("Fa", 2), Off("Re", 1), On("Re", 2), On("Fa", 1)),   // 170
    Rest(),                                                       // 171
    Step(Off("Re", 2), Off("Fa", 1), On("Ra", 1), On("Ra", 0)),   // 172
    Rest(),                                                       // 173
    Step(Off("Ra", 1), Off("Ra", 0), On("Re", 2), On("Fa", 1)),   // 174
    Rest(),                                                       // 175
    Step(Off("Re", 2), Off("Fa", 1), On("Re", 2), On("Me", 1)),   // 176
    Rest(),                                                       // 177
    Step(Off("Re", 2), On("Do", 2)),                              // 178
    Rest(),                                                       // 179
    Step(Off("Do", 2), On("Si", 1)),                              // 180
    Rest(),                                                       // 181
    Rest(),                                                       // 182
    Rest(),                                                       // 183
    Step(Off("Si", 1), Off("Me", 1), On("Ra", 1), On("Ra", 0)),   // 184
    Rest(),                                                       // 185
    Step(Off("Ra", 0), On("Me", 1)),                              // 186
    Rest(),                                                       // 187
    Step(Off("Me", 1), On("Ra", 0)),                              // 188
    Rest(),                                                       // 189
    Step(Off("Ra", 1)),                                           // 190
    Rest(),                                                       // 191
    Step(Off("Ra", 0)),                                           // 192
    Rest(),                                                       // 193
    End(),                                                        // 194
};

} // namespace

// Hands out a reference to the constant table itself, which lives as long as the program.
const std::array<TuneStep, StepCount>& DemoTune() {
    return Tune;
}

// Walks a small table in which a sharp and the flat of the same pitch share a number, so "So#" and
// "Rab" both give 8. Case counts: "do" is not found.
int Semitone(const QString& name) {
    static const std::pair<const char*, int> names[] = {
        {"Do", 0},  {"Do#", 1}, {"Reb", 1},  {"Re", 2},   {"Re#", 3}, {"Meb", 3},
        {"Me", 4},  {"Fa", 5},  {"Fa#", 6},  {"Sob", 6},  {"So", 7},  {"So#", 8},
        {"Rab", 8}, {"Ra", 9},  {"Ra#", 10}, {"Sib", 10}, {"Si", 11}};
    for (const auto& [n, semitone] : names)
        if (name == QLatin1String(n)) return semitone;
    // No pitch can be mistaken for this, since the table's values run from 0 to 11.
    return -1;
}

// "Me" in octave 2 is 12 x 2 + 4 = 28, and "Ra" in octave 0 is 9. The unknown name is caught
// before the sum, because 12 x 1 - 1 = 11 would otherwise pass for "Si" of octave 0. The upper end
// is not checked here: "Do#" in octave 4 gives 49, and PlayDemoNote turns that away.
int KeyIndex(const QString& name, int octave) {
    const int semitone = Semitone(name);
    return semitone < 0 ? -1 : 12 * octave + semitone;
}

// Draws 0 and 1 both give instrument 1, and 7 gives 7. A negative draw also ends up at 1.
std::int16_t DemoInstrument(int draw) {
    return std::int16_t(draw <= 0 ? 1 : draw);
}

// Does nothing but set the focus when the piano is off or a demo is already running. Otherwise the
// settings are saved first and the demo's own values written only after the pause, so a start
// given up during the pause has changed none of them.
void DemoPlayer::OnDemoPlay() {
    if (kb_.PianoOn() && !kb_.DemoPlay()) {
        SaveSettings();
        // Window events run in here, so the conditions tested above may no longer hold afterwards.
        // The demo flag is still off at this point, which is why a second start can get in and why
        // the timer is looked at next.
        kb_.PauseSeconds(StartPauseSeconds);
        // A start that came during the pause has begun the demo already; a switch-off
        // during it leaves nothing to play on.
        if (!kb_.DemoTimerEnabled() && kb_.PianoOn()) {
            // Goes on before the timer does, because a tick that finds the flag off returns
            // without playing.
            kb_.SetDemoPlay(true);
            // The channel is chosen before the instrument is announced: both the name and the
            // program change are taken from the current channel.
            kb_.SetChannelIndex(0);
            kb_.SetChannelMusical(0, DemoInstrument(modRandom::RandomIndex(10, 0)));
            kb_.RefreshMusicalName();
            kb_.SendProgramChange();
            demoStep_ = 0;
            // Read back from the channel, so that PlayDemoNote compares later events with the
            // value the keyboard reports.
            demoMusical_ = kb_.ChannelMusical(0);
            // DemoInterval is one eighth at the tune's tempo: 60000 ms / 150 beats = 400 ms a
            // beat, half of that is 200.
            kb_.DemoTimerInterval(DemoInterval);
            kb_.SetDemoTimerEnabled(true);
        }
    }
    // Reached on every path, also when the start was refused or dropped during the pause.
    kb_.PianoSetFocus();
}

// Serves both the end of the tune and a stop from outside. A second call finds the flag off and
// only sets the focus, so the saved settings are not written back twice, over changes the user has
// made since.
void DemoPlayer::OffDemoPlay() {
    if (kb_.PianoOn() && kb_.DemoPlay()) {
        // Has to come before ReleaseAllKeys: held keys are found by their down mark, which that
        // call clears without sending a note off.
        SendNoteOffsOfDownKeys();
        RestoreSettings();
        kb_.SetDemoTimerEnabled(false);
        kb_.DemoTimerInterval(0);
        // Leaves the step counter at the start of the tune, after PlayDemoStep had already moved
        // it past the End step.
        demoStep_ = 0;
        kb_.ReleaseAllKeys();
        kb_.SetDemoPlay(false);
    }
    kb_.PianoSetFocus();
}

// Plays the step at demoStep_ and moves the counter on by one. The 194 steps before End hold notes
// or rests; End, at index 194, plays nothing and stops the demo on the 195th tick.
void DemoPlayer::PlayDemoStep() {
    const int s = demoStep_;
    // A tick that was already on its way when the demo stopped would start step 0 again,
    // with nothing left to stop its notes.
    if (s >= StepCount || !kb_.DemoPlay()) return;
    demoStep_ = std::int16_t(s + 1); // before the events: the stop of the last step resets it
    const TuneStep& step = Tune[s];
    if (step.end) {
        DemoPlayStop();
        return;
    }
    // Order within the step matters where a key is struck again. Step 104 stops "Do" 1 and "Me" 2
    // and then starts both, keys 12 and 28; with the starts first, the stops would cut off the new
    // notes.
    for (int i = 0; i < step.count; ++i) {
        const TuneEvent& e = step.events[i];
        PlayDemoNote(QLatin1String(e.name), e.stopFlag, e.octave, DemoBaseNote, DemoVelocity,
                     demoMusical_, DemoInterval);
    }
}

// Applies the event's settings to the keyboard before the note, each time, so a volume, base note
// or instrument changed by hand during the demo lasts only until the next event. The note goes out
// on whichever channel is current at that moment.
void DemoPlayer::PlayDemoNote(const QString& name, std::int32_t stopFlag, std::int16_t octave,
                              std::int16_t baseNote, std::int16_t velocity, std::int16_t instrument,
                              std::int16_t interval) {
    kb_.SetVolume(velocity);
    kb_.SetBaseNote(baseNote);
    kb_.DemoTimerInterval(interval);
    const std::int16_t channel = kb_.ChannelIndex();
    // OnDemoPlay has already given the channel this instrument, so as a rule nothing is sent here.
    // The comparison spares a program change ahead of each note and sends one only after the
    // instrument or channel has changed.
    if (kb_.ChannelMusical(channel) != instrument) {
        kb_.SetChannelMusical(channel, instrument);
        kb_.SendProgramChange();
    }
    const int key = KeyIndex(name, octave);
    // Keys 0 to 48 pass. The settings above have been applied by now even if the event is skipped.
    if (key < 0 || key >= KeyCount) return; // not a key of the keyboard: the event is skipped
    // Any value other than 0 counts as a stop.
    if (stopFlag == 0)
        kb_.DemoStartNote(std::int16_t(key));
    else
        kb_.DemoStopNote(std::int16_t(key));
}

// Must run before the demo writes its own values, or those would be saved as the user's. The order
// of the four values is the one RestoreSettings unpacks. With channel index 3 on instrument 25 and
// index 0 on instrument 5, demoSaved_ ends in 3, 25 and savedChannel1Musical_ is 5; with index 0
// current, both hold the same instrument.
void DemoPlayer::SaveSettings() {
    const std::int16_t channel = kb_.ChannelIndex();
    demoSaved_ = {kb_.Volume(), kb_.BaseNote(), channel, kb_.ChannelMusical(channel)};
    savedChannel1Musical_ = kb_.ChannelMusical(0);
}

// Keys the demo holds would sound on forever on a sustaining synth: let them go on the
// demo's own channel and base note, before those are put back.
void DemoPlayer::SendNoteOffsOfDownKeys() {
    // Goes by the down marks and not by the tune, so it works at whatever step the stop arrives,
    // and a key the user is holding down is let go as well.
    for (std::int16_t key = 0; key < KeyCount; ++key)
        if (kb_.KeyIsDown(key)) kb_.DemoStopNote(key);
}

// Runs after the note offs, which still need the demo's channel and base note. The steps follow
// from SendProgramChange speaking for the current channel only: each channel has to be made
// current and given its instrument before the send. With index 3 saved, index 0 is put right
// first, then index 3.
void DemoPlayer::RestoreSettings() {
    const auto [volume, baseNote, channel, musical] = demoSaved_;
    kb_.SetVolume(volume);
    kb_.SetBaseNote(baseNote);
    if (channel != 0) { // the demo's draw sits on channel 1: give it back its own instrument
        kb_.SetChannelIndex(0);
        kb_.SetChannelMusical(0, savedChannel1Musical_);
        kb_.SendProgramChange();
    }
    // Comes last so that the user's channel is the one left current, with its instrument's name on
    // show. When that channel is index 0, these lines alone replace the demo's instrument there.
    kb_.SetChannelIndex(channel);
    kb_.SetChannelMusical(channel, musical);
    kb_.RefreshMusicalName();
    kb_.SendProgramChange();
}

} // namespace modUDemoPlay
