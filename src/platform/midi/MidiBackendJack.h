#pragma once
// JACK through libjack: the program's lasting client (LastingClient) and the backend whose
// destinations are the JACK MIDI ports "MIDI out" can be connected to.

#include "LastingClient.h"
#include "MidiBackend.h"

#include <memory>

namespace platform {

// The JACK library is there; whether a server runs is the client's business.
bool JackAvailable();

// The socket of the server that JACK_DEFAULT_SERVER (or "default") names is there: a quick
// look that opens no client. A server killed hard leaves its socket, so this may say yes
// where no server answers.
bool JackServerRunning();

// The lasting JACK client "Melotrix" (JACK names a second one "Melotrix-01"). Its own thread
// makes the client as soon as a server answers and again after the server's end; `skipA2j`
// leaves a2jmidid's bridged sources to the ALSA client, which reaches them directly.
std::shared_ptr<LastingClient> CreateJackClient(const MidiInputRule& rule, bool skipA2j);

// The destinations of a lasting client as a backend: opening one connects "MIDI out" to it,
// and the sink sends into "MIDI out".
std::unique_ptr<MidiBackend> CreateLastingClientBackend(std::shared_ptr<LastingClient> client);

} // namespace platform
