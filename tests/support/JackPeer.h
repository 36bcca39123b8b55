#pragma once
// A JACK MIDI client inside the test process, with an output port "out" that plays what the
// test sends and an input port "in" that keeps what arrives, each stamped with JACK's frame
// clock (the cycle's first frame plus the event's offset), so a test or a bench can tell the
// way's length in frames. Two audio inputs, "left in" and "right in", keep the loudest sample
// that reached them. Only for a server that stays up while the peer lives.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

namespace harness {

class JackPeer {
public:
    struct Event {
        QByteArray bytes;
        std::uint64_t frame; // the frame time at which it left or arrived
    };

    // physical: "out" says it is a hardware port, as a USB keyboard's bridge does.
    explicit JackPeer(QString clientName, bool physical = false);
    ~JackPeer();
    JackPeer(const JackPeer&) = delete;
    JackPeer& operator=(const JackPeer&) = delete;

    // Opens the client on the JACK_DEFAULT_SERVER server and activates it.
    bool start();
    QString outPort() const;               // "client:out"
    QString inPort() const;                // "client:in"
    QString audioInPort(bool right) const; // "client:left in", "client:right in"
    // Plays the message in the next cycle at `offset` frames into it; returns at once.
    void send(const QByteArray& bytes, std::uint32_t offset = 0);
    // What arrived at "in" so far, and what left "out" (with the frames it left at).
    QList<Event> received() const;
    QList<Event> sent() const;
    // Waits until at least count messages arrived, or timeoutMs passed.
    QList<Event> waitForReceived(int count, int timeoutMs = 3000) const;
    // The largest magnitude at an audio input since the start or the last clear().
    float audioPeak(bool right) const;
    void clear();
    bool connect(const QString& from, const QString& to) const;
    std::uint32_t sampleRate() const;
    std::uint32_t periodFrames() const;

private:
    struct State;
    QString name_;
    bool physical_;
    std::unique_ptr<State> state_;
};

} // namespace harness
