// The blocking PCM stream of the CD and wave players against a real PulseAudio server of the
// test's own, which goes and comes back: the stream paces itself by the clock meanwhile and
// plays there again once the server answers, without a new begin().

#include "Harness.h"
#include "PrivatePulse.h"
#include "platform/audio/PcmStream.h"

#include <QtTest>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using platform::PcmStream;

namespace {
constexpr int Rate = 48000;
constexpr int ChunkFrames = Rate / 50; // 20 ms
constexpr int BufferMs = 150;

// Plays a 440 Hz tone into the stream on a thread of its own, as a player does: the server's
// own pace while it is there, the clock's while not.
class TonePlayer {
public:
    TonePlayer() : stream_({PcmStream::Sample::Int16, Rate, 2, BufferMs, "Test tone"}) {}
    ~TonePlayer() { stop(); }

    void start() {
        stream_.begin();
        thread_ = std::thread([this] { run(); });
    }
    void stop() {
        quit_ = true;
        if (thread_.joinable()) thread_.join();
        stream_.close();
    }
    // Whether the stream plays at a server now, as the player thread last saw it.
    bool atServer() const { return atServer_; }

private:
    void run() {
        std::vector<std::int16_t> chunk(ChunkFrames * 2);
        qint64 frame = 0;
        while (!quit_) {
            if (stream_.paced())
                std::this_thread::sleep_until(stream_.due() - std::chrono::milliseconds(BufferMs));
            for (int i = 0; i < ChunkFrames; ++i, ++frame)
                chunk[2 * i] = chunk[2 * i + 1] =
                    std::int16_t(16000 * std::sin(2 * M_PI * 440 * double(frame) / Rate));
            stream_.write(chunk.data(), ChunkFrames);
            atServer_ = !stream_.paced();
        }
    }

    PcmStream stream_;
    std::thread thread_;
    std::atomic<bool> quit_{false};
    std::atomic<bool> atServer_{false};
};

double PeakFor(const harness::PrivatePulse& pulse, int ms) {
    harness::Recorder recorder(pulse.monitor());
    if (!recorder.start()) return -1;
    recorder.recordFor(ms);
    return recorder.stop().peak;
}

// Waits (at most timeoutMs) until the player is at a server, or is not.
bool WaitForServer(const TonePlayer& player, bool at, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs && player.atServer() != at; waited += 50)
        QTest::qWait(50);
    return player.atServer() == at;
}
} // namespace

class TestPcmStream : public QObject {
    Q_OBJECT
private slots:
    void theStreamRejoinsAServerThatComesBack_data() {
        QTest::addColumn<bool>("thereAtTheStart"); // else it comes after the begin()
        QTest::newRow("server lost while playing") << true;
        QTest::newRow("no server at the begin") << false;
    }
    void theStreamRejoinsAServerThatComesBack() {
        QFETCH(bool, thereAtTheStart);
        harness::PrivatePulse pulse;
        TonePlayer player;
        if (thereAtTheStart) {
            QVERIFY2(pulse.start(), qPrintable(pulse.error()));
            player.start();
            QVERIFY2(WaitForServer(player, true, 2000), "the stream did not reach the server");
            const double peak = PeakFor(pulse, 500);
            QVERIFY2(peak > 0.3, qPrintable(QString("not heard at first: peak %1").arg(peak)));
            pulse.stop();
        } else {
            player.start();
        }
        QVERIFY2(WaitForServer(player, false, 3000), "the stream did not notice the server go");
        QTest::qWait(600); // the clock plays on meanwhile

        QVERIFY2(pulse.start(), qPrintable(pulse.error()));
        QVERIFY2(WaitForServer(player, true, 2000), "the stream did not rejoin the server");
        const double peak = PeakFor(pulse, 500);
        QVERIFY2(peak > 0.3, qPrintable(QString("not heard after the return: peak %1").arg(peak)));
    }
};

QTEST_GUILESS_MAIN(TestPcmStream)
#include "tst_pcmstream.moc"
