/*
 * Words the reasons for missing sound or MIDI output, reports each reason once, and diverts the
 * ALSA and FluidSynth logs into a Qt logging category. The message functions only build line
 * pairs; OutputReport takes such a pair with its reason, drops a repeated reason, keeps the lines
 * for reasons() and passes them to the writer. Outside names pass through Printable() first, so a
 * pair stays two lines.
 */
#include "OutputDiagnostics.h"

#include <QLoggingCategory>

#include <alsa/asoundlib.h>
#include <fluidsynth.h>

#include <cstdarg>
#include <cstdio>

namespace platform {

namespace {

// Both library handlers log at debug level, below this warning threshold, so their messages are
// dropped unless a logging rule enables them.
Q_LOGGING_CATEGORY(lcOutput, "melotrix.output", QtWarningMsg)

const QString Prefix = QStringLiteral("melotrix: ");

// Control characters (a line break in a port name or path) would split the line.
QString Printable(QString text) {
    // Iterating by reference edits the by-value copy in place: "a\nb" becomes "a?b" and the
    // caller's string stays as it was.
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control) c = QChar(u'?');
    return text;
}

void AlsaError(const char* file, int line, const char* function, int error, const char* format,
               ...) {
    // vsnprintf cuts a longer message at 511 characters and still terminates it.
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    qCDebug(lcOutput, "alsa %s:%d (%s) %d: %s", file, line, function, error, text);
}

void FluidSynthLog(int level, const char* message, void*) {
    qCDebug(lcOutput, "fluidsynth %d: %s", level, message);
}

void WriteToStandardError(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

namespace OutputDiagnostics {

QStringList NoAudioServer(const QStringList& driversTried) {
    const QString tried =
        driversTried.isEmpty() ? QStringLiteral("none") : Printable(driversTried.join(u", "));
    return {Prefix + "no sound: no audio server answered (tried " + tried + ")",
            Prefix + "start the desktop's sound server (PulseAudio or PipeWire) or JACK, or "
                     "choose a driver with --audio-driver NAME"};
}

QStringList SoundFontUnreadable(const QString& path) {
    const QString what =
        path.isEmpty() ? QStringLiteral("no General MIDI SoundFont is installed (looked for "
                                        "/usr/share/sounds/sf2/default-GM.sf2 and TimGM6mb.sf2)")
                       : "the SoundFont " + Printable(path) + " is missing or unreadable";
    return {Prefix + "no sound: " + what,
            Prefix + "install a General MIDI SoundFont (Debian: timgm6mb-soundfont) or choose "
                     "one with --soundfont FILE"};
}

QStringList MapperPortMissing(const QString& name, const QStringList& ports) {
    QStringList shown;
    for (const QString& port : ports)
        shown << "\"" + Printable(port) + "\"";
    const QString there = ports.isEmpty() ? QStringLiteral("there are no MIDI ports")
                                          : "the ports there are: " + shown.join(u", ");
    return {Prefix + "no MIDI output: no MIDI port matches --midi-mapper \"" + Printable(name) +
                "\"; " + there,
            Prefix + "give --midi-mapper a part of one of those names, or leave it out to play "
                     "on the built-in synthesizer"};
}

void SilenceLibraryLogs() {
    static std::once_flag once;
    std::call_once(once, [] {
        snd_lib_error_set_handler(AlsaError);
        // FluidSynth keeps one log function per level, so each level is set by itself.
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, FluidSynthLog, nullptr);
    });
}

} // namespace OutputDiagnostics

// An empty writer would throw when called, so it is replaced here and report() needs no test.
OutputReport::OutputReport(Writer write)
    : write_(write ? std::move(write) : Writer(WriteToStandardError)) {}

void OutputReport::report(OutputFailure reason, const QStringList& lines) {
    {
        std::lock_guard lock(mutex_);
        // insert() yields false for a reason already in the set, so a repeat leaves said_ alone
        // and writes nothing, even if its lines differ.
        if (!reported_.insert(reason).second) return;
        for (const QString& line : lines)
            said_ << (line.startsWith(Prefix) ? line.mid(Prefix.size()) : line);
    }
    // The writer runs after the lock is released, so it may call reasons() without deadlock;
    // reports of different reasons can therefore reach it from two threads at once.
    QString text;
    for (const QString& line : lines)
        text += line + u'\n';
    write_(text);
}

QString OutputReport::reasons() const {
    std::lock_guard lock(mutex_);
    return said_.join(u'\n');
}

} // namespace platform
