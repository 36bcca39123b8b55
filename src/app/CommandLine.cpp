/*
 * Turns the argument list into either a set of options to run with or a text and an exit status;
 * it prints nothing and never exits itself. Syntax errors are answered first, then help and
 * version, then stray arguments and the values of the options. The first failing check decides the
 * message.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace {
// Written by hand, because the options below are declared with empty descriptions; a new option
// needs its lines here too.
const char* const Usage =
    "Usage: melotrix [OPTION]...\n"
    "A small MIDI keyboard, metronome, jukebox and CD player.\n"
    "\n"
    "  --soundfont FILE      play the built-in synthesizer with this SoundFont\n"
    "  --audio-driver NAME   audio output of the built-in synthesizer:\n"
    "                        jack, pulseaudio or alsa (default: JACK while a server\n"
    "                        runs, else the first that works)\n"
    "  --midi-mapper NAME    send the MIDI mapper's notes to the system MIDI port\n"
    "                        whose name contains NAME instead of the built-in synthesizer\n"
    "  --midi-input NAME     play the keyboard from the MIDI sources whose name contains\n"
    "                        NAME, or from none with 'none' (default: the hardware ones)\n"
    "  --cd-device PATH      CD drive or CD image (.cue, .toc, .nrg) to play, or a cue\n"
    "                        sheet of WAVE or FLAC files (a ripped album)\n"
    "  -h, --help            show this help and exit\n"
    "  -v, --version         show the version and exit\n"
    "\n"
    "Settings are kept in $XDG_CONFIG_HOME/melotrix/Melotrix.ini (normally\n"
    "~/.config/melotrix/Melotrix.ini), or in Melotrix.ini beside the program when it is\n"
    "not installed (a build or unpacked folder) and that folder is writable.\n"
    "Ctrl+R records what is played, and Ctrl+R again writes it as a MIDI file into\n"
    "$XDG_MUSIC_DIR/Melotrix (normally ~/Music/Melotrix).\n"
    "The playing and command keys are described in the manual page (man melotrix) and\n"
    "in Readme.txt, which F1 opens.\n";

// An empty run tells the caller not to start, and status 2 sends the text to standard error.
CommandLineResult Fail(const QString& message) {
    return {std::nullopt, 2, "melotrix: " + message + " (see melotrix --help)\n"};
}
} // namespace

CommandLineResult ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // A single dash before a word then means the long option, so -soundfont is read as --soundfont
    // and not as a row of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption soundFont("soundfont", "", "FILE");
    const QCommandLineOption audioDriver("audio-driver", "", "NAME");
    const QCommandLineOption midiMapper("midi-mapper", "", "NAME");
    const QCommandLineOption midiInput("midi-input", "", "NAME");
    const QCommandLineOption cdDevice("cd-device", "", "PATH");
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption version(QStringList{"v", "version"});
    parser.addOptions({soundFont, audioDriver, midiMapper, midiInput, cdDevice, help, version});

    // The parser skips the first argument, which must be the program's name. An unknown option or
    // a missing value fails here, even beside --help.
    if (!parser.parse(arguments)) return Fail(parser.errorText());
    // Help comes before the checks on values, so --help with a SoundFont that does not exist still
    // prints the usage and gives status 0.
    if (parser.isSet(help)) return {std::nullopt, 0, Usage};
    if (parser.isSet(version)) return {std::nullopt, 0, "melotrix " MELOTRIX_VERSION "\n"};
    if (!parser.positionalArguments().isEmpty())
        return Fail("unexpected argument '" + parser.positionalArguments().first() + "'");

    CommandLine line;
    line.soundFont = parser.value(soundFont);
    line.audioDriver = parser.value(audioDriver);
    line.midiMapper = parser.value(midiMapper);
    line.midiInput = parser.value(midiInput);
    // An absent option also yields an empty string, so isSet is what tells a blank name, which is
    // an error, from no choice at all.
    if (parser.isSet(midiInput) && line.midiInput.trimmed().isEmpty())
        return Fail("--midi-input needs a port name or 'none'");
    line.cdDevice = parser.value(cdDevice);
    if (!line.soundFont.isEmpty() && !QFileInfo(line.soundFont).isFile())
        return Fail("SoundFont '" + line.soundFont + "' not found");
    // A drive is a device node and not a regular file, so existence is enough here, while the
    // SoundFont above must be a file.
    if (!line.cdDevice.isEmpty() && !QFileInfo::exists(line.cdDevice))
        return Fail("CD device '" + line.cdDevice + "' not found");
    const QStringList drivers{"pulseaudio", "alsa", "jack"};
    // The comparison is case-sensitive: alsa passes and ALSA is refused. An empty name skips the
    // check and leaves the choice open.
    if (!line.audioDriver.isEmpty() && !drivers.contains(line.audioDriver))
        return Fail("unknown audio driver '" + line.audioDriver + "' (pulseaudio, alsa or jack)");
    return {line, 0, {}};
}
