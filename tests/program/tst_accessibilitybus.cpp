// The real program as a screen reader sees it: its accessibility tree read from the AT-SPI
// bus with pyatspi (tests/program/accessibility_tree.py), the controls' roles, names and
// values, and a key, a button and a bar used through their actions, with their MIDI at a real
// JACK peer.

#include "Harness.h"
#include "Program.h"

#include <QtTest>
#include <csignal>

namespace {

constexpr char Python[] = "/usr/bin/python3";
const QString Script = QStringLiteral(MELOTRIX_SOURCE_DIR "/tests/program/accessibility_tree.py");

// A session bus of the test's own: the program and the reader meet on it, and it starts the
// accessibility bus (at-spi-bus-launcher) when the program first asks for it.
class SessionBus {
public:
    bool start() {
        process_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!process_.waitForStarted(5000) || !process_.waitForReadyRead(5000)) {
            error_ = "dbus-daemon did not start: " + process_.errorString();
            return false;
        }
        address_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
        return !address_.isEmpty();
    }
    ~SessionBus() {
        process_.terminate();
        process_.waitForFinished(3000);
    }
    QString address() const { return address_; }
    QString accessibilityAddress() const { return a11y_; }
    void setAccessibilityAddress(const QString& address) { a11y_ = address; }
    QString error() const { return error_; }

private:
    QProcess process_;
    QString address_;
    QString a11y_;
    QString error_;
};

struct Reading {
    QJsonArray nodes;
    QStringList names;
    QJsonArray events;
    QStringList errors;
};

// Runs the reader on the program's process with the steps; what it saw.
Reading Read(const SessionBus& bus, harness::Program& program, const QStringList& steps) {
    QProcess reader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("AT_SPI_BUS_ADDRESS", bus.accessibilityAddress());
    reader.setProcessEnvironment(environment);
    reader.start(Python,
                 QStringList{Script, QString::number(program.process().processId())} + steps);
    Reading reading;
    if (!reader.waitForFinished(60000)) {
        reading.errors << "the reader did not finish";
        reader.kill();
        reader.waitForFinished();
        return reading;
    }
    const QJsonObject json = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    if (json.isEmpty()) reading.errors << "the reader said: " + reader.readAllStandardError();
    reading.nodes = json["nodes"].toArray();
    reading.events = json["events"].toArray();
    for (const QJsonValue& name : json["names"].toArray())
        reading.names << name.toString();
    for (const QJsonValue& e : json["errors"].toArray())
        reading.errors << e.toString();
    return reading;
}

// The showing object of that role and name.
QJsonObject Find(const QJsonArray& nodes, const QString& role, const QString& name) {
    for (const QJsonValue& v : nodes) {
        const QJsonObject n = v.toObject();
        if (n["role"] == role && n["name"] == name && n["showing"].toBool()) return n;
    }
    return {};
}

// Starts the bus and the program on it, with accessibility on as a screen reader turns it on.
bool StartOnBus(SessionBus& bus, harness::Program& program, harness::MidiDump& dump,
                QString& error) {
    if (!QFile::exists(Python) || !QFile::exists("/usr/libexec/at-spi-bus-launcher")) {
        error = "needs /usr/bin/python3 with pyatspi and at-spi2-core (scripts/install-deps.sh "
                "--test)";
        return false;
    }
    if (!bus.start()) return error = bus.error(), false;
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toLocal8Bit());
    // The reader pinned to this bus's accessibility bus, whatever an earlier run left on the
    // display's root window. (Qt 6.4 given AT_SPI_BUS_ADDRESS never shows up on the bus: the
    // program finds it through the session bus, as on a desktop.)
    QProcess ask;
    ask.start("dbus-send", {"--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                            "/org/a11y/bus", "org.a11y.Bus.GetAddress"});
    ask.waitForFinished(10000);
    const QByteArray a11y = ask.readAllStandardOutput().trimmed();
    if (a11y.isEmpty()) return error = "no accessibility bus: " + ask.readAllStandardError(), false;
    bus.setAccessibilityAddress(QString::fromLocal8Bit(a11y));
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    if (!dump.start()) return error = dump.error(), false;
    if (!program.start({"--midi-mapper", dump.clientName()})) return error = program.error(), false;
    dump.waitForMessages(4, 3000); // the switch-on's program and pan, the selector's choice
    QTest::qWait(300);
    dump.clear();
    return true;
}

} // namespace

class TestAccessibilityBus : public QObject {
    Q_OBJECT
private slots:
    void everyControlHasARoleAndAName() {
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        SessionBus bus;
        harness::Program program;
        harness::MidiDump dump;
        QString error;
        QVERIFY2(StartOnBus(bus, program, dump, error), qPrintable(error));
        // The tree as it starts, then the names an octave up and with the keys moving, as the
        // reader keeps them.
        const Reading reading = Read(bus, program,
                                     {"press:push button:Octave up",
                                      "press:push button:Keyboard play", "wait:300", "names"});
        QVERIFY(program.stop(SIGTERM));
        QVERIFY2(reading.errors.isEmpty(), qPrintable(reading.errors.join("; ")));

        const QList<QPair<QString, QString>> expected{
            {"push button", "Prev device"},
            {"push button", "Octave up"},
            {"push button", "Speaker left"},
            {"push button", "Close"},
            {"push button", "On top"}, // built from the state: not on top yet
            {"push button", "Key style change"},
            {"push button", "Tempo up"},
            {"push button", "C3"}, // key 0 at the base octave
            {"push button", "C#4"},
            {"push button", "C4"}, // key 12, middle C
            {"push button", "C7"}, // key 48
            {"slider", "Piano volume"},
            {"slider", "Midi volume"},
            {"slider", "Bender"},
            {"label", "MIDI MAPPER"},
            {"label", "BASE"},
            {"label", "120"},
            {"label", "Device"}, // a hot area over a legend, named by its tip
            {"label", "Tempo"},
            {"status bar", "Ready"},
            {"list", "Jukebox list"},
            {"panel", "Piano keyboard"},
        };
        for (const auto& [role, name] : expected)
            QVERIFY2(!Find(reading.nodes, role, name).isEmpty(),
                     qPrintable(QString("no showing %1 named \"%2\"").arg(role, name)));

        int keys = 0, unnamed = 0;
        for (const QJsonValue& v : reading.nodes) {
            const QJsonObject n = v.toObject();
            if (!n["showing"].toBool()) continue;
            if (n["role"] == "push button") {
                unnamed += n["name"].toString().isEmpty();
                QVERIFY2(n["actions"].toArray().contains("Press"),
                         qPrintable(n["name"].toString()));
                keys += QRegularExpression("^[A-G]#?[0-9]$").match(n["name"].toString()).hasMatch();
            }
        }
        QCOMPARE(keys, 49); // one key set shows
        QCOMPARE(unnamed, 0);

        QVERIFY2(reading.names.contains("C8") && reading.names.contains("C4") &&
                     !reading.names.contains("C3"),
                 qPrintable(reading.names.join(' ')));
        QVERIFY(reading.names.contains("Keyboard stop"));

        const QJsonObject velocity = Find(reading.nodes, "slider", "Piano volume");
        QCOMPARE(velocity["minimum"].toDouble(), 0.0);
        QCOMPARE(velocity["maximum"].toDouble(), 127.0);
        QCOMPARE(velocity["value"].toDouble(), 65.0); // the bar's start position
        QCOMPARE(Find(reading.nodes, "slider", "Midi volume")["maximum"].toDouble(), 12.0);
        QCOMPARE(Find(reading.nodes, "slider", "Bender")["value"].toDouble(), 65.0);
    }

    // The velocity bar set to 100 shows its nearest step (99, "78%" in the tip bar, which says
    // so on the bus); C4 pressed plays note 60 at that velocity and lets it go; Speaker left
    // pans hard left.
    void actionsPlayAsTheMouseDoes() {
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        SessionBus bus;
        harness::Program program;
        harness::MidiDump dump;
        QString error;
        QVERIFY2(StartOnBus(bus, program, dump, error), qPrintable(error));
        const Reading reading = Read(bus, program,
                                     {"value:Piano volume:100", "press:push button:C4", "wait:600",
                                      "press:push button:Speaker left", "wait:300"});
        const QStringList sent = harness::HexMessages(dump.waitForMessages(4));
        QVERIFY(program.stop(SIGTERM));
        QVERIFY2(reading.errors.isEmpty(), qPrintable(reading.errors.join("; ")));

        QCOMPARE(sent, (QStringList{"90 3c 63", "a0 3c 63", "80 3c 00", "b0 0a 00"}));
        bool announced = false, valueChanged = false;
        for (const QJsonValue& v : reading.events) {
            const QJsonObject e = v.toObject();
            announced |= e["role"] == "status bar" && e["name"] == "78%";
            valueChanged |= e["role"] == "slider" && e["name"] == "Piano volume";
        }
        QVERIFY2(announced, qPrintable(QJsonDocument(reading.events).toJson()));
        QVERIFY(valueChanged);
    }

    // The popup menu's "Jukebox" (Down, Down, Return after a right click on the skin) brings
    // the jukebox's buttons out from under the keys, and the reader learns it as it happens.
    void jukeboxModeShowsItsControls() {
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        SessionBus bus;
        harness::Program program;
        harness::MidiDump dump;
        QString error;
        QVERIFY2(StartOnBus(bus, program, dump, error), qPrintable(error));
        const Reading reading =
            Read(bus, program,
                 {"names", "xdotool:mousemove --window " + program.windowId() + " 60 50 click 3",
                  "wait:400", "xdotool:key Down Down Return", "wait:600", "names"});
        QVERIFY(program.stop(SIGTERM));
        QVERIFY2(reading.errors.isEmpty(), qPrintable(reading.errors.join("; ")));
        QVERIFY(Find(reading.nodes, "push button", "Play").isEmpty()); // under the keys
        QVERIFY2(reading.names.contains("Play") && reading.names.contains("Open") &&
                     !reading.names.contains("C4"),
                 qPrintable(reading.names.join(' ')));
    }
};

QTEST_GUILESS_MAIN(TestAccessibilityBus)
#include "tst_accessibilitybus.moc"
