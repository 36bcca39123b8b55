#pragma once
// TransportDevice: the commands that the file players of the media layer share. It keeps
// where the medium stands (stopped, paused, playing), the position while not playing and the
// length, and notices the end of the media at the next command. The device supplies the
// engine that plays: starting it, halting it, where it has got to, whether it passed the end.

#include "MediaDevice.h"

namespace platform {

class TransportDevice : public MediaDevice {
public:
    // From the position; at the end it stays there, stopped.
    void play() override;
    void pause() override;
    void stop() override;
    bool seek(double position) override;
    QString mode() override;
    double position() override;
    double length() override;

protected:
    // A medium is open (commands on none do nothing).
    virtual bool loaded() const = 0;
    // Plays from a position; false when the engine did not start (the medium stays as it was).
    virtual bool startEngine(double from) = 0;
    // Stops a playing engine; where it got to.
    virtual double haltEngine() = 0;
    // Where a playing engine is.
    virtual double enginePosition() = 0;
    // A playing engine has passed the end of the media.
    virtual bool engineEnded() = 0;
    // Ends a playing engine that passed the end.
    virtual void finishEngine() = 0;
    // A seek while not playing moved the position.
    virtual void engineMoved(double /*position*/) {}

    // The medium just opened: at the start, stopped.
    void opened(double length);
    // Nothing open: no length, at 0, stopped.
    void closed();
    double mediaLength() const { return length_; }

private:
    bool playing() const { return state_ == MediaState::Playing; }
    // A playing medium that passed its end stands stopped at exactly its length.
    void settle();
    void halt();

    double length_ = 0;
    double position_ = 0; // while not playing
    MediaState state_ = MediaState::Stopped;
};

} // namespace platform
