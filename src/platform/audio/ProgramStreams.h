#pragma once
// What every PulseAudio stream of the program tells the server about itself, so that volume
// controls list the program once, with its icon, and keep one level for it. Every stream is
// "music": the synth's carries the jukebox's MIDI files as well as the keyboard, and one role
// for all of them gives the server's stream-restore one saved level for the program.

#include <memory>

struct pa_proplist;

namespace platform {

struct ProplistFree {
    void operator()(pa_proplist* list) const;
};
using Proplist = std::unique_ptr<pa_proplist, ProplistFree>;

// application.name "Melotrix", application.icon_name and application.id "melotrix",
// media.role "music".
Proplist ProgramProplist();

// The same as the environment variable libpulse reads when a context connects, for the
// streams another library opens for the program (Qt's sound effects). Set once, before any
// thread starts.
void ExportProgramStreamProperties();

} // namespace platform
