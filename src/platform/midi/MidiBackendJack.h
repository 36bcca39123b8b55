#pragma once
// JACK through libjack: the program's lasting client (LastingClient) and the backend whose
// destinations are the JACK MIDI ports "MIDI out" can be connected to.

#include "LastingClient.h"
#include "MidiBackend.h"

#include <QByteArray>

#include <memory>

namespace platform {

// The JACK library is there; whether a server runs is the client's business.
bool JackAvailable();

// The libjack in use is PipeWire's (pw-jack, or pipewire-jack in place of JACK's own): its
// server is PipeWire, which makes no jackd socket.
bool PipeWireLibjack();

// Where PipeWire listens: PIPEWIRE_REMOTE's name (or "pipewire-0") in PIPEWIRE_RUNTIME_DIR or
// XDG_RUNTIME_DIR, or PIPEWIRE_REMOTE itself when it is a path. Empty when nothing says.
QByteArray PipeWireSocket();

// The socket of the server this libjack reaches is there: PipeWire's, or jackd's for the
// server that JACK_DEFAULT_SERVER (or "default") names. A quick look that opens no client. A
// server killed hard leaves its socket, so this may say yes where no server answers.
bool JackServerRunning();

// Under PipeWire: the node properties of the program's JACK clients (its name and icon, and a
// period of 256 frames as jackd's), unless the user set PIPEWIRE_PROPS or PIPEWIRE_LATENCY.
// Read by libjack when a client opens; set before any thread starts.
void ExportPipeWireNodeProperties();

// The lasting JACK client "Melotrix" (JACK names a second one "Melotrix-01"). Its own thread
// makes the client as soon as a server answers and again after the server's end; `skipA2j`
// leaves a2jmidid's bridged sources to the ALSA client, which reaches them directly.
std::shared_ptr<LastingClient> CreateJackClient(const MidiInputRule& rule, bool skipA2j);

// The destinations of a lasting client as a backend: opening one connects "MIDI out" to it,
// and the sink sends into "MIDI out".
std::unique_ptr<MidiBackend> CreateLastingClientBackend(std::shared_ptr<LastingClient> client);

} // namespace platform
