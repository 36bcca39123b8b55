#pragma once
// A PipeWire server of a test's own (PipeWire, WirePlumber and pipewire-pulse with a null
// sink, as tests/harness/pipewire.sh runs them from the packages the harness unpacked), for
// tests that stop and start the server. While it lives, the test's environment points at it:
// the programs the test starts (the program, jack_lsp, jack_midi_dump, parec) reach it, JACK
// clients through PipeWire's JACK library.

#include "PrivateJack.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace harness {

class PrivatePipeWire {
public:
    PrivatePipeWire();
    ~PrivatePipeWire();

    // Starts the server (again, after stop()) and waits until its sink plays; false with
    // error() set when it does not come up. The environment is set from the first start on.
    bool start();
    // Stops the three with SIGTERM and waits for them.
    void stop();
    QString error() const { return error_; }

private:
    bool run(const QStringList& arguments);

    QTemporaryDir dir_;
    std::vector<std::unique_ptr<EnvironmentOverride>> environment_;
    QString error_;
    bool started_ = false;
};

} // namespace harness
