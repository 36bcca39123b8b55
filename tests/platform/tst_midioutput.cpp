// The MIDI output layer: device numbering, the mapper and the messages that wait for a slow
// connection over a backend table of test doubles, then the real layer against the harness's
// JACK server (jack_midi_dump as the peer), a stopped JACK server of the test's own, and the
// PulseAudio null sink (parec recording the built-in synth).

#include "Harness.h"
#include "JackPeer.h"
#include "PrivateJack.h"

#include "platform/audio/OutputLevels.h"
#include "platform/midi/LastingClient.h"
#include "platform/midi/MidiBackend.h"
#include "platform/midi/MidiBackendAlsa.h"
#include "platform/midi/MidiOutput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <condition_variable>
#include <csignal>
#include <mutex>

using namespace platform;
using harness::EnvironmentOverride;
using harness::PrivateJack;

namespace {

// What the doubles below offer and what reached them; reset by each test. The layer's own
// threads list the ports and send, so what arrives is read under the lock.
struct FakeSystem {
    QStringList alsaPorts;
    QStringList jackPorts;
    bool jackRunning = true;
    bool synthOpens = true;
    std::mutex mutex;
    QStringList received; // "destination:message in hex"
    std::condition_variable openGate;
    bool opensHeld = false; // an open waits until this is false again, as a slow server's does
};
FakeSystem fake;

QStringList received() {
    std::lock_guard lock(fake.mutex);
    return fake.received;
}

void holdOpens(bool held) {
    std::lock_guard lock(fake.mutex);
    fake.opensHeld = held;
    fake.openGate.notify_all();
}

class FakeSink final : public MidiSink {
public:
    explicit FakeSink(QString destination) : destination_(std::move(destination)) {}
    void send(std::uint32_t message) override {
        std::lock_guard lock(fake.mutex);
        fake.received << destination_ + QLatin1Char(':') + QString::number(message, 16);
    }

private:
    QString destination_;
};

class FakeBackend final : public MidiBackend {
public:
    explicit FakeBackend(QStringList* ports, bool* opens = nullptr)
        : ports_(ports), opens_(opens) {}
    QStringList portNames() override { return *ports_; }
    std::unique_ptr<MidiSink> open(const QString& portName) override {
        std::unique_lock lock(fake.mutex);
        fake.openGate.wait(lock, [] { return !fake.opensHeld; });
        if (!ports_->contains(portName) || (opens_ && !*opens_)) return nullptr;
        return std::make_unique<FakeSink>(portName);
    }

private:
    QStringList* ports_;
    bool* opens_;
};

QStringList synthPorts{QStringLiteral("synth")};

constexpr MidiBackendEntry FakeBackends[] = {
    {"fake-alsa", MidiBackendKind::SystemPorts, [] { return true; },
     [](const MidiConfig&) -> std::unique_ptr<MidiBackend> {
         return std::make_unique<FakeBackend>(&fake.alsaPorts);
     }},
    {"fake-jack", MidiBackendKind::SystemPorts, [] { return fake.jackRunning; },
     [](const MidiConfig&) -> std::unique_ptr<MidiBackend> {
         return std::make_unique<FakeBackend>(&fake.jackPorts);
     }},
    {"fake-synth", MidiBackendKind::Synthesizer, [] { return true; },
     [](const MidiConfig&) -> std::unique_ptr<MidiBackend> {
         return std::make_unique<FakeBackend>(&synthPorts, &fake.synthOpens);
     }},
};

std::unique_ptr<MidiOutput> fakeOutput(const QString& mapperPort = {}) {
    MidiConfig config;
    config.mapperPort = mapperPort;
    return CreateMidiOutput(config, FakeBackends);
}

// The system output with lasting clients of its own that take no input.
std::unique_ptr<MidiOutput> outputWithOwnClients() {
    MidiConfig config;
    config.clients = MidiClients::create({MidiInputRule::Mode::None, {}});
    return CreateSystemMidiOutput(config);
}

QStringList deviceNames(MidiOutput& out) {
    QStringList names;
    const int count = out.deviceCount();
    for (int i = 0; i < count; ++i)
        names << out.deviceName(i);
    return names;
}

// Longer than any call of the layer takes, far shorter than a stuck server holds a caller.
constexpr int HangMs = 1000;

constexpr std::uint32_t NoteOn60 = 0x403C90;  // note on, key 60, velocity 64, channel 1
constexpr std::uint32_t NoteOff60 = 0x003C80; // its note off

} // namespace

class TestMidiOutput : public QObject {
    Q_OBJECT

private slots:
    void init();

    // Over the test doubles.
    void listsSystemPortsInTableOrder_data();
    void listsSystemPortsInTableOrder();
    void opensTheChosenDestination_data();
    void opensTheChosenDestination();
    void messagesWaitForASlowConnection();
    void absentPortOpensWhenItAppears();
    void closeNeverWaitsForTheConnection();
    void reopeningKeepsTheOrder();
    void messagesWithNothingOpenAreLost();
    void wireBytes_data();
    void wireBytes();
    void a2jNames_data();
    void a2jNames();
    void inputMessages_data();
    void inputMessages();

    // The real layer on the harness's services.
    void mapperPortReachesJackMidiDump();
    void jackPortIsListedAndOpenableByNumber();
    void jackClientLastsThroughIdle();
    void alsaSequencerClientHasItsPorts();
    void vanishedPortLosesMessagesQuietly();
    void stoppedJackServerLosesMessagesQuietly();
    void frozenJackServerNeverHoldsTheCaller();
    void lossAndReturnAreReported_data();
    void lossAndReturnAreReported();
    void builtInSynthIsHeardAndFollowsTheLevels();
    void builtInSynthPlaysOutOfTheLastingJackClient();
    void frozenJackServerLeavesTheSynthOnPulseAudio();
    void mapperOpensWithEachAudioDriver_data();
    void mapperOpensWithEachAudioDriver();
    void mapperFailsWithoutAudioServer();
    void mapperFailsWithMissingSoundFont();
    void realOutputWithNothingOpen();
};

void TestMidiOutput::init() {
    std::lock_guard lock(fake.mutex);
    fake.alsaPorts.clear();
    fake.jackPorts.clear();
    fake.jackRunning = true;
    fake.synthOpens = true;
    fake.received.clear();
    fake.opensHeld = false;
}

void TestMidiOutput::listsSystemPortsInTableOrder_data() {
    QTest::addColumn<QStringList>("alsa");
    QTest::addColumn<QStringList>("jack");
    QTest::addColumn<bool>("jackRunning");
    QTest::addColumn<QStringList>("expected");

    const QStringList alsa{"Midi Through:Midi Through Port-0 14:0", "Hardware:Out 20:0"};
    const QStringList jack{"dump:input", "Melotrix:MIDI out", "Melotrix-01:MIDI out"};
    QTest::newRow("nothing") << QStringList() << QStringList() << true << QStringList();
    QTest::newRow("ALSA then JACK, without our own ports")
        << alsa << jack << true << QStringList{alsa[0], alsa[1], "dump:input"};
    QTest::newRow("no JACK server") << alsa << jack << false << alsa;
    QTest::newRow("a2jmidid's bridges: once, and never our own")
        << alsa
        << QStringList{"a2j:Hardware [20] (playback): Out", "a2j:Synth [128] (playback): In",
                       "a2j:Melotrix [129] (playback): MIDI in"}
        << true << QStringList{alsa[0], alsa[1], "a2j:Synth [128] (playback): In"};
    const QStringList many = [] {
        QStringList ports;
        for (int i = 0; i < 12; ++i)
            ports << QStringLiteral("port %1").arg(i);
        return ports;
    }();
    QTest::newRow("more than ten") << many << QStringList() << false << many;
}

void TestMidiOutput::listsSystemPortsInTableOrder() {
    QFETCH(QStringList, alsa);
    QFETCH(QStringList, jack);
    QFETCH(bool, jackRunning);
    QFETCH(QStringList, expected);
    fake.alsaPorts = alsa;
    fake.jackPorts = jack;
    fake.jackRunning = jackRunning;

    auto out = fakeOutput();
    QCOMPARE(deviceNames(*out), expected);
    QCOMPARE(out->deviceName(expected.size()), QString());
    QCOMPARE(out->deviceName(-1), QString());
}

void TestMidiOutput::opensTheChosenDestination_data() {
    QTest::addColumn<QString>("mapperPort");
    QTest::addColumn<bool>("synthOpens");
    QTest::addColumn<int>("device");
    QTest::addColumn<bool>("opens");          // what open() says at once
    QTest::addColumn<QString>("destination"); // empty: nothing arrives, the device is lost

    QTest::newRow("device 0") << QString() << true << 0 << true << "a:one";
    QTest::newRow("device 2, a JACK port") << QString() << true << 2 << true << "dump:input";
    QTest::newRow("beyond the list") << QString() << true << 3 << false << QString();
    QTest::newRow("mapper: the synth") << QString() << true << -1 << true << "synth";
    // Known only once the connection was tried: reported as a lost device.
    QTest::newRow("mapper: synth fails") << QString() << false << -1 << true << QString();
    QTest::newRow("mapper by name") << "DUMP" << true << -1 << true << "dump:input";
    QTest::newRow("mapper by name, no such port") << "nowhere" << true << -1 << false << QString();
    QTest::newRow("mapper by name is never our own")
        << "Melotrix" << true << -1 << false << QString();
}

void TestMidiOutput::opensTheChosenDestination() {
    QFETCH(QString, mapperPort);
    QFETCH(bool, synthOpens);
    QFETCH(int, device);
    QFETCH(bool, opens);
    QFETCH(QString, destination);
    fake.alsaPorts = QStringList{"a:one", "a:two"};
    fake.jackPorts = QStringList{"dump:input", "Melotrix:MIDI out"};
    fake.synthOpens = synthOpens;

    auto out = fakeOutput(mapperPort);
    QSignalSpy lost(&out->events(), &MidiDeviceEvents::deviceLost);
    out->deviceCount();
    QCOMPARE(out->open(device), opens);
    out->shortMsg(NoteOn60);
    if (destination.isEmpty()) {
        if (opens) QTRY_COMPARE(lost.count(), 1);
        QVERIFY(!out->deviceHealthy());
        out.reset(); // every thread of the output has ended: nothing can arrive any more
        QCOMPARE(received(), QStringList());
    } else {
        QTRY_COMPARE(received(), QStringList{destination + ":403c90"});
        QVERIFY(out->deviceHealthy());
        QCOMPARE(lost.count(), 0);
    }
}

// A listed port that is gone at its open (its server away, say) fails, and is opened when it
// appears again: the device is back without another open.
void TestMidiOutput::absentPortOpensWhenItAppears() {
    fake.alsaPorts = QStringList{"a:one", "a:two"};
    auto out = fakeOutput();
    QSignalSpy back(&out->events(), &MidiDeviceEvents::deviceBack);
    QCOMPARE(out->deviceCount(), 2);
    fake.alsaPorts = QStringList{"a:one"};
    QVERIFY(!out->open(1));
    QVERIFY(!out->deviceHealthy());
    fake.alsaPorts = QStringList{"a:one", "a:two"};
    QTRY_COMPARE(back.count(), 1);
    QVERIFY(out->deviceHealthy());
    out->shortMsg(NoteOn60);
    QTRY_COMPARE(received(), QStringList{"a:two:403c90"});
}

void TestMidiOutput::messagesWaitForASlowConnection() {
    fake.alsaPorts = QStringList{"a:one"};
    auto out = fakeOutput();
    out->deviceCount();
    holdOpens(true);
    QVERIFY(out->open(0)); // at once, though the connection is not made yet
    // More than the queue holds: the oldest are dropped, the newest arrive in order.
    const int sent = QueuedMessages + 100;
    for (int i = 0; i < sent; ++i)
        out->shortMsg(0x90 | (std::uint32_t(i % 128) << 8) | (std::uint32_t(i / 128) << 16));
    QVERIFY(received().isEmpty());
    holdOpens(false);
    QStringList expected;
    for (int i = sent - QueuedMessages; i < sent; ++i)
        expected << "a:one:" + QString::number(0x90 | ((i % 128) << 8) | ((i / 128) << 16), 16);
    QTRY_COMPARE(received(), expected);
    // Later messages follow the queued ones.
    out->shortMsg(NoteOff60);
    QTRY_COMPARE(received().size(), QueuedMessages + 1);
    QCOMPARE(received().last(), QString("a:one:3c80"));
}

// Away and back to one device while its connection hangs: the note off sent to the new
// connection never overtakes the note on that the old one still had to send.
void TestMidiOutput::reopeningKeepsTheOrder() {
    fake.alsaPorts = QStringList{"a:one"};
    auto out = fakeOutput();
    out->deviceCount();
    holdOpens(true);
    QVERIFY(out->open(0));
    out->shortMsg(NoteOn60);
    out->close();
    QVERIFY(out->open(0));
    out->shortMsg(NoteOff60);
    holdOpens(false);
    QTRY_COMPARE(received().size(), 2);
    QCOMPARE(received(), (QStringList{"a:one:" + QString::number(NoteOn60, 16), "a:one:3c80"}));
}

void TestMidiOutput::closeNeverWaitsForTheConnection() {
    fake.alsaPorts = QStringList{"a:one", "a:two"};
    auto out = fakeOutput();
    out->deviceCount();
    holdOpens(true); // a server that does not answer
    QVERIFY(out->open(0));
    out->shortMsg(NoteOn60);
    out->close();
    QVERIFY(out->open(1)); // a device step while the first connection still hangs
    out->shortMsg(NoteOff60);
    holdOpens(false);
    // Each device gets what was sent to it while it was open, as a connection made at once
    // would have; the two connections may finish in either order.
    QTRY_COMPARE(received().size(), 2);
    QVERIFY(received().contains("a:two:3c80"));
    QVERIFY(received().contains("a:one:" + QString::number(NoteOn60, 16)));
}

void TestMidiOutput::messagesWithNothingOpenAreLost() {
    fake.alsaPorts = QStringList{"a:one"};
    auto out = fakeOutput();
    out->shortMsg(NoteOn60); // before any open
    out->close();            // closing what was never open
    QVERIFY(out->open(0));
    out->close();
    out->shortMsg(NoteOff60); // after the close
    QVERIFY(!out->open(5));
    out->shortMsg(NoteOff60); // after a failed open, which also closed device 0
    QVERIFY(!out->deviceHealthy());
    out.reset();
    QCOMPARE(received(), QStringList());
}

void TestMidiOutput::wireBytes_data() {
    QTest::addColumn<quint32>("message");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("note on") << quint32(0x403C90) << QByteArray("\x90\x3c\x40", 3);
    QTest::newRow("note off, channel 16") << quint32(0x00308F) << QByteArray("\x8f\x30\x00", 3);
    QTest::newRow("key pressure") << quint32(0x403CA0) << QByteArray("\xa0\x3c\x40", 3);
    QTest::newRow("pan") << quint32(0x400AB0) << QByteArray("\xb0\x0a\x40", 3);
    QTest::newRow("all sound off") << quint32(0x7F78B0) << QByteArray("\xb0\x78\x7f", 3);
    QTest::newRow("program change") << quint32(0x05C3) << QByteArray("\xc3\x05", 2);
    QTest::newRow("program -1 keeps seven bits")
        << quint32(0xFFFFFFC0) << QByteArray("\xc0\x7f", 2);
    QTest::newRow("pitch bend") << quint32(0x7F7FE0) << QByteArray("\xe0\x7f\x7f", 3);
    QTest::newRow("no status byte") << quint32(0x403C10) << QByteArray();
    QTest::newRow("system exclusive") << quint32(0x0000F0) << QByteArray();
}

void TestMidiOutput::wireBytes() {
    QFETCH(quint32, message);
    QFETCH(QByteArray, bytes);
    unsigned char out[3] = {};
    const int length = MidiMessageBytes(message, out);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(out), length), bytes);
}

void TestMidiOutput::mapperPortReachesJackMidiDump() {
    HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
    harness::MidiDump dump;
    QVERIFY2(dump.start(), qPrintable(dump.error()));

    MidiConfig config;
    config.mapperPort = dump.clientName();
    auto out = CreateSystemMidiOutput(config);
    QVERIFY(out->open(-1));
    // What the keyboard sends for one key at "BASE", its pressure, an instrument, pan,
    // bend and the release.
    for (std::uint32_t message : {0x403C90u, 0x403CA0u, 0x13C0u, 0x400AB0u, 0x4040E0u, 0x3C80u})
        out->shortMsg(message);
    const QList<QByteArray> expected{QByteArray("\x90\x3c\x40", 3), QByteArray("\xa0\x3c\x40", 3),
                                     QByteArray("\xc0\x13", 2),     QByteArray("\xb0\x0a\x40", 3),
                                     QByteArray("\xe0\x40\x40", 3), QByteArray("\x80\x3c\x00", 3)};
    QCOMPARE(dump.waitForMessages(expected.size()), expected);
}

void TestMidiOutput::jackPortIsListedAndOpenableByNumber() {
    HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
    harness::MidiDump dump;
    QVERIFY2(dump.start(), qPrintable(dump.error()));
    // A port under one of our own client names, as a second instance would have.
    harness::MidiDump own(
        QStringLiteral("Melotrix-other-%1").arg(QCoreApplication::applicationPid()));
    QVERIFY2(own.start(), qPrintable(own.error()));

    auto out = CreateSystemMidiOutput({});
    const QStringList names = deviceNames(*out);
    const int device = names.indexOf(dump.portName());
    QVERIFY2(device >= 0, qPrintable(names.join(", ")));
    QVERIFY2(!names.contains(own.portName()), qPrintable(names.join(", ")));

    QVERIFY(out->open(device));
    out->shortMsg(NoteOn60);
    QCOMPARE(dump.waitForMessages(1), QList<QByteArray>{QByteArray("\x90\x3c\x40", 3)});
}

void TestMidiOutput::a2jNames_data() {
    QTest::addColumn<QString>("jackName");
    QTest::addColumn<bool>("bridged");
    QTest::addColumn<QString>("alsaName"); // an ALSA port, as this layer names it
    QTest::addColumn<bool>("bridgesIt");
    QTest::newRow("playback") << "a2j:Hardware [20] (playback): Out" << true << "Hardware:Out 20:0"
                              << true;
    QTest::newRow("capture, spaces and colons")
        << "a2j:USB MIDI: Keys [24] (capture): USB MIDI: Keys MIDI 1" << true
        << "USB MIDI: Keys:USB MIDI: Keys MIDI 1 24:0" << true;
    QTest::newRow("another client number")
        << "a2j:Hardware [21] (playback): Out" << true << "Hardware:Out 20:0" << false;
    QTest::newRow("another port") << "a2j:Hardware [20] (playback): Out 2" << true
                                  << "Hardware:Out 20:0" << false;
    QTest::newRow("a JACK port") << "dump:input" << false << QString() << false;
    QTest::newRow("no direction") << "a2j:Hardware [20]: Out" << false << QString() << false;
}

void TestMidiOutput::a2jNames() {
    QFETCH(QString, jackName);
    QFETCH(bool, bridged);
    QFETCH(QString, alsaName);
    QFETCH(bool, bridgesIt);
    const std::optional<A2jPort> port = ParseA2jName(jackName);
    QCOMPARE(port.has_value(), bridged);
    if (port) QCOMPARE(BridgesAlsaPort(*port, alsaName), bridgesIt);
}

void TestMidiOutput::inputMessages_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("packed"); // -1: dropped
    QTest::newRow("note on") << QByteArray("\x94\x3c\x50", 3) << qint64(0x503C94);
    QTest::newRow("program change") << QByteArray("\xc4\x0a", 2) << qint64(0x0AC4);
    QTest::newRow("pitch bend") << QByteArray("\xe0\x00\x40", 3) << qint64(0x4000E0);
    QTest::newRow("clock") << QByteArray("\xf8", 1) << qint64(-1);
    QTest::newRow("active sensing") << QByteArray("\xfe", 1) << qint64(-1);
    QTest::newRow("system exclusive") << QByteArray("\xf0\x7e\xf7", 3) << qint64(-1);
    QTest::newRow("running status") << QByteArray("\x3c\x40", 2) << qint64(-1);
    QTest::newRow("cut short") << QByteArray("\x90\x3c", 2) << qint64(-1);
    QTest::newRow("status byte as data") << QByteArray("\xb0\xfb\x7f", 3) << qint64(-1);
    QTest::newRow("status byte as value") << QByteArray("\x90\x3c\x80", 3) << qint64(-1);
    QTest::newRow("a status among the data") << QByteArray("\x90\xc0\x40", 3) << qint64(-1);
}

void TestMidiOutput::inputMessages() {
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, packed);
    const auto message =
        InputMessage(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    QCOMPARE(message ? qint64(*message) : qint64(-1), packed);
}

// Whether this process maps a JACK server's shared memory (its graph, some 100 MiB), which
// only a JACK client of ours does; the small registry every libjack user maps aside.
bool mapsJackServerMemory() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    const QByteArray all = maps.readAll();
    for (const QByteArray& line : all.split('\n'))
        if (line.contains("/dev/shm/jack-") && !line.contains("jack-shm-registry")) return true;
    return false;
}

void TestMidiOutput::jackClientLastsThroughIdle() {
    HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
    harness::MidiDump dump;
    QVERIFY2(dump.start(), qPrintable(dump.error()));
    auto out = CreateSystemMidiOutput({});
    QVERIFY(deviceNames(*out).contains(dump.portName()));
    QVERIFY(mapsJackServerMemory());
    // Nothing open and nobody asking: the client stays, so its ports and their connections do.
    QTest::qWait(HoldListingMs + 1000);
    QVERIFY(mapsJackServerMemory());

    // A port that came meanwhile is in the next listing at once.
    harness::MidiDump later;
    QVERIFY2(later.start(), qPrintable(later.error()));
    QVERIFY(deviceNames(*out).contains(later.portName()));
}

void TestMidiOutput::alsaSequencerClientHasItsPorts() {
    if (!AlsaSequencerAvailable())
        QSKIP("no ALSA sequencer here (/dev/snd/seq): its client is tested where one exists");
    auto client = CreateAlsaClient({MidiInputRule::Mode::None, {}});
    QTRY_VERIFY(client->alive());
    QProcess aconnect;
    aconnect.start("aconnect", {"-l"});
    QVERIFY(aconnect.waitForFinished(5000));
    const QString listing = QString::fromUtf8(aconnect.readAllStandardOutput());
    QVERIFY2(listing.contains("'Melotrix'") && listing.contains("'MIDI out'") &&
                 listing.contains("'MIDI in'"),
             qPrintable(listing));
    for (const QString& port : client->destinations())
        QVERIFY2(!port.startsWith("Melotrix"), qPrintable(port));
}

void TestMidiOutput::vanishedPortLosesMessagesQuietly() {
    HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
    harness::MidiDump dump;
    QVERIFY2(dump.start(), qPrintable(dump.error()));
    MidiConfig config;
    config.mapperPort = dump.clientName();
    auto out = CreateSystemMidiOutput(config);
    QVERIFY(out->open(-1));
    dump.stop();

    out->shortMsg(NoteOn60);
    out->shortMsg(NoteOff60);
    out->close();
    // The port is gone from the list once JACK removed it, and naming it again fails cleanly.
    QTRY_VERIFY(!deviceNames(*out).contains(dump.portName()));
    QVERIFY(!out->open(-1));
    out->shortMsg(NoteOn60);
}

// Some cases run each in a process of its own (ctest starts them so, see tests/CMakeLists.txt).
// libjack cancels a client's threads asynchronously when the client closes; a thread cancelled
// inside a lock leaves it held by no live thread: libjack's own open lock (every later JACK call
// of the process waits for good) or the C library's translation lock (libpulse's first
// mainloop then waits for good). So the cases that stop or freeze a JACK server, and the one
// that opens the synth's first PulseAudio stream, each get a fresh process.
#define RUNS_IN_ITS_OWN_PROCESS()                                                                  \
    do {                                                                                           \
        if (!qEnvironmentVariableIsSet("MELOTRIX_TEST_ALONE"))                                     \
            QSKIP("runs in a process of its own: ctest -R tst_midioutput/");                       \
    } while (false)

void TestMidiOutput::stoppedJackServerLosesMessagesQuietly() {
    RUNS_IN_ITS_OWN_PROCESS();
    HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
    PrivateJack jack;
    QVERIFY2(jack.start(), "the test's own JACK server did not start");
    harness::MidiDump dump;
    QVERIFY2(dump.start(), qPrintable(dump.error()));
    MidiConfig config;
    config.mapperPort = dump.clientName();
    auto out = CreateSystemMidiOutput(config);
    QSignalSpy lost(&out->events(), &MidiDeviceEvents::deviceLost);
    QVERIFY(out->open(-1));
    // Connected first: a server stopped while a client is still joining it takes its time.
    out->shortMsg(NoteOn60);
    QCOMPARE(dump.waitForMessages(1).size(), 1);

    jack.stop();
    // Far more than the port's buffer holds: none of them may wait for the dead server.
    for (int i = 0; i < 20000; ++i)
        out->shortMsg(NoteOn60);
    QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 10000);
    QVERIFY(!out->deviceHealthy());
    QTRY_VERIFY(!out->open(-1)); // once the listing saw the server go
}

void TestMidiOutput::frozenJackServerNeverHoldsTheCaller() {
    RUNS_IN_ITS_OWN_PROCESS();
    HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
    PrivateJack jack;
    QVERIFY2(jack.start(), "the test's own JACK server did not start");
    harness::MidiDump dump;
    QVERIFY2(dump.start(), qPrintable(dump.error()));
    auto out = CreateSystemMidiOutput({});
    QSignalSpy lost(&out->events(), &MidiDeviceEvents::deviceLost);
    int device = -1;
    QTRY_VERIFY((device = deviceNames(*out).indexOf(dump.portName())) >= 0); // listed in a moment
    QVERIFY(out->open(device));
    out->shortMsg(NoteOn60);
    QCOMPARE(dump.waitForMessages(1).size(), 1);

    jack.pause();
    QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 5000);
    // Each call returns at once; a wait for the stuck server would last until it runs again.
    QElapsedTimer step;
    step.start();
    out->shortMsg(NoteOff60);
    out->close();
    QVERIFY(out->open(device));
    out->shortMsg(NoteOn60);
    out->deviceCount();
    QVERIFY2(step.elapsed() < HangMs, qPrintable(QString::number(step.elapsed())));
    QVERIFY(out->deviceHealthy());                         // still connecting; not yet overdue
    QTRY_VERIFY_WITH_TIMEOUT(!out->deviceHealthy(), 5000); // overdue
    step.restart();
    out.reset(); // the end of the program: its threads stuck in JACK are left behind
    QVERIFY2(step.elapsed() < HangMs, qPrintable(QString::number(step.elapsed())));
    jack.resume();
}

void TestMidiOutput::lossAndReturnAreReported_data() {
    QTest::addColumn<bool>("serverGoes"); // else only the port goes
    QTest::newRow("the port") << false;
    QTest::newRow("the JACK server") << true;
}

void TestMidiOutput::lossAndReturnAreReported() {
    RUNS_IN_ITS_OWN_PROCESS();
    QFETCH(bool, serverGoes);
    HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
    PrivateJack jack;
    QVERIFY2(jack.start(), "the test's own JACK server did not start");
    auto dump = std::make_unique<harness::MidiDump>();
    QVERIFY2(dump->start(), qPrintable(dump->error()));
    const QString client = dump->clientName();
    auto out = CreateSystemMidiOutput({});
    QSignalSpy lost(&out->events(), &MidiDeviceEvents::deviceLost);
    QSignalSpy back(&out->events(), &MidiDeviceEvents::deviceBack);
    int device = -1;
    QTRY_VERIFY((device = deviceNames(*out).indexOf(dump->portName())) >= 0);
    QVERIFY(out->open(device));
    out->shortMsg(NoteOn60); // connected before anything goes
    QCOMPARE(dump->waitForMessages(1).size(), 1);

    dump.reset();
    if (serverGoes) jack.stop();
    QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 10000);
    QVERIFY(!out->deviceHealthy());
    out->shortMsg(NoteOn60); // into the void: dropped

    // libjack keeps one state per process while any client of the old server is open; the
    // layer lets its clients of a dead server go within 2 s, so the new server comes after.
    if (serverGoes) QTest::qWait(3000);
    if (serverGoes) QVERIFY2(jack.start(), "the test's own JACK server did not come back");
    dump = std::make_unique<harness::MidiDump>(client);
    QVERIFY2(dump->start(), qPrintable(dump->error()));
    QTRY_COMPARE_WITH_TIMEOUT(back.count(), 1, 10000);
    QVERIFY(out->deviceHealthy());
    out->shortMsg(NoteOff60);
    const QList<QByteArray> heard = dump->waitForMessages(1);
    if (heard.isEmpty()) qWarning("the first message after the return was not heard");
    QCOMPARE(heard, QList<QByteArray>{QByteArray("\x80\x3c\x00", 3)});
    QCOMPARE(lost.count(), 1);
}

void TestMidiOutput::builtInSynthIsHeardAndFollowsTheLevels() {
    RUNS_IN_ITS_OWN_PROCESS();
    HARNESS_REQUIRE("PULSE_SERVER");
    OutputLevels levels;
    MidiConfig config;
    config.audioDriver = "pulseaudio";
    config.synthLevels = &levels;
    auto out = CreateSystemMidiOutput(config);
    QVERIFY(out->open(-1));

    // Only our own stream, so sound from tests running beside this one stays out.
    const qint64 self = QCoreApplication::applicationPid();
    auto play = [&out](harness::Recorder& recorder) {
        out->shortMsg(0x0010C0); // a sustained organ, so the whole recording has sound
        out->shortMsg(NoteOn60);
        recorder.recordFor(1500);
        out->shortMsg(NoteOff60);
        return recorder.stop();
    };

    harness::Recorder loud(self);
    QVERIFY2(loud.start(), qPrintable(loud.error()));
    const harness::Level full = play(loud);
    QVERIFY2(full.peak > 0.01, qPrintable(QString::number(full.peak)));

    levels.set(0, 0);
    // What the stream had taken before the change still plays; a loaded machine's server may
    // hold more of it. The take at level 0 starts after that.
    QTest::qWait(500);
    harness::Recorder quiet(self);
    QVERIFY2(quiet.start(), qPrintable(quiet.error()));
    const harness::Level silent = play(quiet);
    QVERIFY(silent.frames > 0);
    QCOMPARE(silent.peak, 0.0);
}

// While a JACK server runs the synth plays out of the lasting client's audio ports, which are
// connected to the hardware outputs at first and keep the user's connections across a
// server's end; after it the synth plays again, at the new server's rate, once a note asks.
void TestMidiOutput::builtInSynthPlaysOutOfTheLastingJackClient() {
    RUNS_IN_ITS_OWN_PROCESS();
    HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
    PrivateJack jack;
    QVERIFY2(jack.start(), "the test's own JACK server did not start");
    auto out = outputWithOwnClients();
    const QString peerName = QStringLiteral("audio-peer");
    auto peer = std::make_unique<harness::JackPeer>(peerName);
    QVERIFY(peer->start());
    const QString left = QStringLiteral("Melotrix:Synth out L");
    const QString right = QStringLiteral("Melotrix:Synth out R");
    // A held organ note until the peer heard it on both sides.
    auto heard = [&] {
        out->shortMsg(0x0010C0);
        out->shortMsg(NoteOn60);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000 &&
               (peer->audioPeak(false) < 0.01f || peer->audioPeak(true) < 0.01f))
            QTest::qWait(20);
        out->shortMsg(NoteOff60);
        return peer->audioPeak(false) >= 0.01f && peer->audioPeak(true) >= 0.01f;
    };
    QVERIFY(out->open(-1));
    QTRY_VERIFY(peer->connect(left, peer->audioInPort(false)));
    QVERIFY(peer->connect(right, peer->audioInPort(true)));
    QVERIFY(heard());
    const auto linked = [](const QString& from, const QString& to) {
        return harness::jackConnections(from).contains(to);
    };
    const auto graph = [] { return harness::jackLsp({"-c"}).join('\n'); };
    QVERIFY2(linked(left, "system:playback_1") && linked(right, "system:playback_2"),
             qPrintable(graph()));

    // The server ends while the synth plays: the output does not fail, and with the next
    // server the ports and the peer's connections come back.
    out->shortMsg(NoteOn60);
    jack.stop();
    peer.reset();
    QTest::qWait(3000);
    QVERIFY2(jack.start(44100), "the test's own JACK server did not come back");
    peer = std::make_unique<harness::JackPeer>(peerName);
    QVERIFY(peer->start());
    QTRY_VERIFY2_WITH_TIMEOUT(linked(left, peer->audioInPort(false)) &&
                                  linked(right, peer->audioInPort(true)),
                              qPrintable(graph()), 5000);
    QVERIFY2(linked(left, "system:playback_1"), qPrintable(graph()));
    out->shortMsg(NoteOff60);
    // Silence lets the synth's fallback stream go; the next note plays on JACK again.
    QTest::qWait(4000);
    peer->clear();
    QVERIFY(heard());
}

// A JACK server that runs no more cycles while a note sounds: the synth goes on through
// PulseAudio, and a new start does not take the stuck server again.
void TestMidiOutput::frozenJackServerLeavesTheSynthOnPulseAudio() {
    RUNS_IN_ITS_OWN_PROCESS();
    HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
    HARNESS_REQUIRE("PULSE_SERVER");
    PrivateJack jack;
    QVERIFY2(jack.start(), "the test's own JACK server did not start");
    auto out = outputWithOwnClients();
    QVERIFY(out->open(-1));
    out->shortMsg(0x0010C0); // a sustained organ
    out->shortMsg(NoteOn60);
    QTest::qWait(500);
    jack.pause();
    harness::Recorder recorder(QCoreApplication::applicationPid());
    QVERIFY2(recorder.start(10000), qPrintable(recorder.error())); // once the stall is seen
    recorder.recordFor(1000);
    const harness::Level level = recorder.stop();
    QVERIFY2(level.peak > 0.01, qPrintable(QString::number(level.peak)));
    out->shortMsg(NoteOff60);
    jack.resume();
}

void TestMidiOutput::mapperOpensWithEachAudioDriver_data() {
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QByteArray>("service");
    QTest::newRow("pulseaudio") << "pulseaudio" << QByteArray("PULSE_SERVER");
    QTest::newRow("jack") << "jack" << QByteArray("JACK_DEFAULT_SERVER");
}

void TestMidiOutput::mapperOpensWithEachAudioDriver() {
    QFETCH(QString, driver);
    QFETCH(QByteArray, service);
    HARNESS_REQUIRE(service.constData());
    MidiConfig config;
    config.audioDriver = driver;
    auto out = CreateSystemMidiOutput(config);
    QVERIFY(out->open(-1));
    out->shortMsg(NoteOn60);
    out->shortMsg(NoteOff60);
    out->close();
}

void TestMidiOutput::mapperFailsWithoutAudioServer() {
    HARNESS_REQUIRE("XDG_RUNTIME_DIR");
    const QByteArray deadSocket = qgetenv("XDG_RUNTIME_DIR") + "/no-pulse-here/native";
    EnvironmentOverride pulse("PULSE_SERVER", deadSocket);
    MidiConfig config;
    config.audioDriver = "pulseaudio";
    auto out = CreateSystemMidiOutput(config);
    QVERIFY(!out->open(-1)); // no server listens: known at once
    out->shortMsg(NoteOn60);
}

void TestMidiOutput::mapperFailsWithMissingSoundFont() {
    MidiConfig config;
    config.soundFont = QStringLiteral("/nonexistent/melotrix-test.sf2");
    auto out = CreateSystemMidiOutput(config);
    QVERIFY(!out->open(-1));
    out->shortMsg(NoteOn60);
}

void TestMidiOutput::realOutputWithNothingOpen() {
    auto out = CreateSystemMidiOutput({});
    out->shortMsg(NoteOn60);
    out->close();
    out->shortMsg(NoteOff60);
    QVERIFY(!out->open(out->deviceCount())); // one past the last device
    out->shortMsg(NoteOn60);
}

QTEST_GUILESS_MAIN(TestMidiOutput)
#include "tst_midioutput.moc"
