#pragma once
// What the terminal hears when the sound or MIDI output cannot open: for each reason, once
// per run, one line saying what failed and one saying what to do. The message box of the
// keyboard stays as it is; these lines are for the user who started the program from a
// terminal and wonders why there is no sound. The libraries' own messages (ALSA's error
// lines, FluidSynth's log) never reach the terminal: they go to the logging category
// "melotrix.output" (QT_LOGGING_RULES="melotrix.output.debug=true" shows them).

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <set>

namespace platform {

enum class OutputFailure {
    NoAudioServer,       // no audio driver of the built-in synthesizer started
    SoundFontUnreadable, // the synthesizer's SoundFont is missing or not a SoundFont
    MapperPortMissing,   // no MIDI port matches the name given with --midi-mapper
};

namespace OutputDiagnostics {

// The two lines of each reason, without line ends. Names from outside (paths, port names)
// are made printable so each line stays one line.
QStringList NoAudioServer(const QStringList& driversTried);
QStringList SoundFontUnreadable(const QString& path); // empty: none is installed
QStringList MapperPortMissing(const QString& name, const QStringList& ports);

// Routes ALSA's error handler and FluidSynth's log functions to the logging category.
// Once at start, before any output opens; later calls do nothing.
void SilenceLibraryLogs();

} // namespace OutputDiagnostics

// The sink of the reasons: writes the lines of each reason the first time it is reported
// and ignores it afterwards. Safe to call from any thread.
class OutputReport {
public:
    using Writer = std::function<void(const QString& text)>;
    explicit OutputReport(Writer write = {}); // none: standard error
    void report(OutputFailure reason, const QStringList& lines);
    // The lines of the reasons reported so far, without the program's name in front, for a
    // window to show the user who started the program from the desktop's menu.
    QString reasons() const;

private:
    Writer write_;
    mutable std::mutex mutex_;
    std::set<OutputFailure> reported_;
    QStringList said_;
};

} // namespace platform
