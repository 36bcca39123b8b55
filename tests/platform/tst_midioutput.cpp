// The MIDI output layer: device numbering and the mapper over a backend table of test
// doubles, then the real layer against the harness's JACK server (jack_midi_dump as the
// peer) and PulseAudio null sink (parec recording the built-in synth).

#include "Harness.h"

#include "platform/MidiBackend.h"
#include "platform/MidiOutput.h"
#include "platform/OutputLevels.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

using namespace platform;

namespace {

// What the doubles below offer and what reached them; reset by each test.
struct FakeSystem {
    QStringList alsaPorts;
    QStringList jackPorts;
    bool jackRunning = true;
    bool synthOpens = true;
    QStringList received; // "destination:message in hex"
};
FakeSystem fake;

class FakeSink final : public MidiSink {
public:
    explicit FakeSink(QString destination) : destination_(std::move(destination)) {}
    void send(std::uint32_t message) override {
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
        if (!ports_->contains(portName) || (opens_ && !*opens_)) return nullptr;
        return std::make_unique<FakeSink>(portName);
    }

private:
    QStringList* ports_;
    bool* opens_;
};

QStringList synthPorts{QStringLiteral("synth")};

constexpr MidiBackendEntry kFakeBackends[] = {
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
    return createMidiOutput(config, kFakeBackends);
}

QStringList deviceNames(MidiOutput& out) {
    QStringList names;
    const int count = out.deviceCount();
    for (int i = 0; i < count; ++i)
        names << out.deviceName(i);
    return names;
}

// Sets an environment variable for the length of one test.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name_, value);
    }
    ~EnvironmentOverride() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

constexpr std::uint32_t kNoteOn60 = 0x403C90;  // note on, key 60, velocity 64, channel 1
constexpr std::uint32_t kNoteOff60 = 0x003C80; // its note off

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
    void messagesWithNothingOpenAreLost();
    void wireBytes_data();
    void wireBytes();

    // The real layer on the harness's services.
    void mapperPortReachesJackMidiDump();
    void jackPortIsListedAndOpenableByNumber();
    void vanishedPortLosesMessagesQuietly();
    void stoppedJackServerLosesMessagesQuietly();
    void builtInSynthIsHeardAndFollowsTheLevels();
    void mapperOpensWithEachAudioDriver_data();
    void mapperOpensWithEachAudioDriver();
    void mapperFailsWithoutAudioServer();
    void mapperFailsWithMissingSoundFont();
    void realOutputWithNothingOpen();
};

void TestMidiOutput::init() {
    fake = FakeSystem{};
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
    QTest::addColumn<QString>("destination"); // empty: the open fails

    QTest::newRow("device 0") << QString() << true << 0 << "a:one";
    QTest::newRow("device 2, a JACK port") << QString() << true << 2 << "dump:input";
    QTest::newRow("beyond the list") << QString() << true << 3 << QString();
    QTest::newRow("mapper: the synth") << QString() << true << -1 << "synth";
    QTest::newRow("mapper: synth fails") << QString() << false << -1 << QString();
    QTest::newRow("mapper by name") << "DUMP" << true << -1 << "dump:input";
    QTest::newRow("mapper by name, no such port") << "nowhere" << true << -1 << QString();
    QTest::newRow("mapper by name is never our own") << "Melotrix" << true << -1 << QString();
}

void TestMidiOutput::opensTheChosenDestination() {
    QFETCH(QString, mapperPort);
    QFETCH(bool, synthOpens);
    QFETCH(int, device);
    QFETCH(QString, destination);
    fake.alsaPorts = QStringList{"a:one", "a:two"};
    fake.jackPorts = QStringList{"dump:input", "Melotrix:MIDI out"};
    fake.synthOpens = synthOpens;

    auto out = fakeOutput(mapperPort);
    out->deviceCount();
    QCOMPARE(out->open(device), !destination.isEmpty());
    out->shortMsg(kNoteOn60);
    const QStringList expected =
        destination.isEmpty() ? QStringList() : QStringList{destination + ":403c90"};
    QCOMPARE(fake.received, expected);
}

void TestMidiOutput::messagesWithNothingOpenAreLost() {
    fake.alsaPorts = QStringList{"a:one"};
    auto out = fakeOutput();
    out->shortMsg(kNoteOn60); // before any open
    out->close();             // closing what was never open
    QVERIFY(out->open(0));
    out->close();
    out->shortMsg(kNoteOff60); // after the close
    QVERIFY(!out->open(5));
    out->shortMsg(kNoteOff60); // after a failed open, which also closed device 0
    QCOMPARE(fake.received, QStringList());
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
    const int length = midiMessageBytes(message, out);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(out), length), bytes);
}

void TestMidiOutput::mapperPortReachesJackMidiDump() {
    HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
    harness::MidiDump dump;
    QVERIFY2(dump.start(), qPrintable(dump.error()));

    MidiConfig config;
    config.mapperPort = dump.clientName();
    auto out = createSystemMidiOutput(config);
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

    auto out = createSystemMidiOutput({});
    const QStringList names = deviceNames(*out);
    const int device = names.indexOf(dump.portName());
    QVERIFY2(device >= 0, qPrintable(names.join(", ")));
    QVERIFY2(!names.contains(own.portName()), qPrintable(names.join(", ")));

    QVERIFY(out->open(device));
    out->shortMsg(kNoteOn60);
    QCOMPARE(dump.waitForMessages(1), QList<QByteArray>{QByteArray("\x90\x3c\x40", 3)});
}

void TestMidiOutput::vanishedPortLosesMessagesQuietly() {
    HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
    harness::MidiDump dump;
    QVERIFY2(dump.start(), qPrintable(dump.error()));
    MidiConfig config;
    config.mapperPort = dump.clientName();
    auto out = createSystemMidiOutput(config);
    QVERIFY(out->open(-1));
    dump.stop();

    out->shortMsg(kNoteOn60);
    out->shortMsg(kNoteOff60);
    out->close();
    // The port is gone from the list, and naming it again fails cleanly.
    QVERIFY(!deviceNames(*out).contains(dump.portName()));
    QVERIFY(!out->open(-1));
    out->shortMsg(kNoteOn60);
}

void TestMidiOutput::stoppedJackServerLosesMessagesQuietly() {
    const QString harnessServer = harness::requireService("JACK_DEFAULT_SERVER");
    if (harnessServer.isEmpty()) return;
    // A server of this test's own, as the harness's must stay up.
    const QString name = harnessServer + QStringLiteral("-stopping");
    EnvironmentOverride server("JACK_DEFAULT_SERVER", name.toUtf8());
    QProcess jackd;
    jackd.start("jackd", {"--no-realtime", "--name", name, "-d", "dummy", "-r", "48000"});
    QVERIFY(jackd.waitForStarted());
    // Stopped, never killed: a killed jackd leaves its part of JACK's shared metadata
    // database locked for every later JACK client of this user.
    const auto stopServer = qScopeGuard([&jackd] {
        jackd.terminate();
        jackd.waitForFinished(5000);
    });
    QProcess wait;
    wait.setStandardOutputFile(QProcess::nullDevice());
    wait.setStandardErrorFile(QProcess::nullDevice());
    wait.start("jack_wait", {"--server", name, "--wait", "--timeout", "10"});
    QVERIFY(wait.waitForFinished(15000));
    QVERIFY2(wait.exitCode() == 0, "the test's own JACK server did not start");
    harness::MidiDump dump;
    QVERIFY2(dump.start(), qPrintable(dump.error()));
    MidiConfig config;
    config.mapperPort = dump.clientName();
    auto out = createSystemMidiOutput(config);
    QVERIFY(out->open(-1));

    jackd.terminate();
    QVERIFY(jackd.waitForFinished());
    // Far more than the port's buffer holds: none of them may wait for the dead server.
    for (int i = 0; i < 20000; ++i)
        out->shortMsg(kNoteOn60);
    out->close();
    QVERIFY(!out->open(-1));
}

void TestMidiOutput::builtInSynthIsHeardAndFollowsTheLevels() {
    HARNESS_REQUIRE("PULSE_SERVER");
    OutputLevels levels;
    MidiConfig config;
    config.audioDriver = "pulseaudio";
    config.synthLevels = &levels;
    auto out = createSystemMidiOutput(config);
    QVERIFY(out->open(-1));

    // Only our own stream, so sound from tests running beside this one stays out.
    const qint64 self = QCoreApplication::applicationPid();
    auto play = [&out](harness::Recorder& recorder) {
        out->shortMsg(0x0010C0); // a sustained organ, so the whole recording has sound
        out->shortMsg(kNoteOn60);
        recorder.recordFor(1500);
        out->shortMsg(kNoteOff60);
        return recorder.stop();
    };

    harness::Recorder loud(self);
    QVERIFY2(loud.start(), qPrintable(loud.error()));
    const harness::Level full = play(loud);
    QVERIFY2(full.peak > 0.01, qPrintable(QString::number(full.peak)));

    levels.set(0, 0);
    harness::Recorder quiet(self);
    QVERIFY2(quiet.start(), qPrintable(quiet.error()));
    const harness::Level silent = play(quiet);
    QVERIFY(silent.frames > 0);
    QCOMPARE(silent.peak, 0.0);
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
    auto out = createSystemMidiOutput(config);
    QVERIFY(out->open(-1));
    out->shortMsg(kNoteOn60);
    out->shortMsg(kNoteOff60);
    out->close();
}

void TestMidiOutput::mapperFailsWithoutAudioServer() {
    HARNESS_REQUIRE("XDG_RUNTIME_DIR");
    const QByteArray deadSocket = qgetenv("XDG_RUNTIME_DIR") + "/no-pulse-here/native";
    EnvironmentOverride pulse("PULSE_SERVER", deadSocket);
    MidiConfig config;
    config.audioDriver = "pulseaudio";
    auto out = createSystemMidiOutput(config);
    QVERIFY(!out->open(-1));
    out->shortMsg(kNoteOn60);
}

void TestMidiOutput::mapperFailsWithMissingSoundFont() {
    MidiConfig config;
    config.soundFont = QStringLiteral("/nonexistent/melotrix-test.sf2");
    auto out = createSystemMidiOutput(config);
    QVERIFY(!out->open(-1));
    out->shortMsg(kNoteOn60);
}

void TestMidiOutput::realOutputWithNothingOpen() {
    auto out = createSystemMidiOutput({});
    out->shortMsg(kNoteOn60);
    out->close();
    out->shortMsg(kNoteOff60);
    QVERIFY(!out->open(out->deviceCount())); // one past the last device
    out->shortMsg(kNoteOn60);
}

QTEST_GUILESS_MAIN(TestMidiOutput)
#include "tst_midioutput.moc"
