#pragma once
// What every PulseAudio stream of the program tells the server about itself, so that volume
// controls list the program once, with its icon, and keep one level for it. Every stream is
// "music": the synth's carries the jukebox's MIDI files as well as the keyboard, and one role
// for all of them gives the server's stream-restore one saved level for the program.

#include <memory>

struct pa_context;
struct pa_proplist;
struct pa_stream;
struct pa_threaded_mainloop;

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

// A context of the program's on a threaded main loop of its own, connected to the server
// (never spawning one: a missing server is a failed open). onState is the context's state
// callback, data its argument. True once the context is ready; on false, what was made is in
// loop and context for the caller's release. The loop's lock is not held on return.
bool ConnectProgramContext(pa_threaded_mainloop*& loop, pa_context*& context,
                           void (*onState)(pa_context*, void*), void* data);

// Undoes ConnectProgramContext and a stream made on it (either may be null): its callbacks
// cleared first, so none runs on a half-released object. Called with the loop's lock held;
// the loop is stopped and freed, and all three are null afterwards.
void ReleaseProgramContext(pa_threaded_mainloop*& loop, pa_context*& context, pa_stream*& stream);

} // namespace platform
