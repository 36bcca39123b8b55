// What every MIDI input promises the keyboard, checked by one body against the test double and
// against the real input over the lasting clients, with a JACK peer of the test's own playing
// into "MIDI in" on the harness's server.

#include "Doubles.h"
#include "Harness.h"
#include "JackPeer.h"
#include "platform/midi/LastingClient.h"
#include "platform/midi/MidiInput.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

using platform::MidiInput;

namespace {

const QByteArray NoteOn("\x94\x3c\x50", 3);
constexpr quint32 PackedNoteOn = 0x503C94;

// One input under test and how a source plays into it. The peer and the clients outlive the
// input, so what is played after its end still reaches the clients.
struct Subject {
    std::unique_ptr<harness::JackPeer> source;
    std::shared_ptr<platform::MidiClients> clients;
    std::unique_ptr<MidiInput> in;
    std::function<void(const QByteArray&)> play;
};

// Whether the clients connected the peer's "out" to their "MIDI in" (on their own thread).
bool ConnectedToMidiIn(const harness::JackPeer& source) {
    const QStringList connections = harness::jackConnections(source.outPort());
    for (const QString& port : connections)
        if (port.endsWith(QStringLiteral(":MIDI in"))) return true;
    return false;
}

// The "MIDI in" port the peer's "out" is connected to.
QString MidiInPortOf(const harness::JackPeer& source) {
    for (const QString& port : harness::jackConnections(source.outPort()))
        if (port.endsWith(QStringLiteral(":MIDI in"))) return port;
    return {};
}

} // namespace

class TestMidiInputContract : public QObject {
    Q_OBJECT

    // The subject of a data row, or null with the test failed when its service is missing.
    static std::unique_ptr<Subject> make(const QString& name) {
        auto s = std::make_unique<Subject>();
        if (name == "double") {
            auto input = std::make_unique<doubles::MidiInputDouble>();
            QPointer<doubles::MidiInputDouble> d = input.get();
            s->in = std::move(input);
            s->play = [d](const QByteArray& bytes) {
                const auto* raw = reinterpret_cast<const unsigned char*>(bytes.constData());
                if (d) d->inject(*platform::InputMessage(raw, std::size_t(bytes.size())));
            };
            return s;
        }
        if (harness::requireService("JACK_DEFAULT_SERVER").isEmpty()) return nullptr;
        s->source = std::make_unique<harness::JackPeer>(
            QStringLiteral("input-source-%1").arg(QCoreApplication::applicationPid()));
        if (!s->source->start()) {
            QTest::qFail("the JACK peer does not start", __FILE__, __LINE__);
            return nullptr;
        }
        s->clients =
            platform::MidiClients::create(platform::MidiInputRule::parse(s->source->outPort()));
        s->in = platform::CreateMidiInput(s->clients);
        harness::JackPeer* source = s->source.get();
        if (!QTest::qWaitFor([source] { return ConnectedToMidiIn(*source); }, 5000)) {
            QTest::qFail("the peer is not connected to \"MIDI in\"", __FILE__, __LINE__);
            return nullptr;
        }
        s->play = [source](const QByteArray& bytes) { source->send(bytes); };
        return s;
    }

private slots:
    void keepsItsPromises_data() {
        QTest::addColumn<QString>("subject");
        for (const char* name : {"double", "lasting JACK client"})
            QTest::newRow(name) << QString(name);
    }
    void keepsItsPromises() {
        QFETCH(QString, subject);
        const std::unique_ptr<Subject> s = make(subject);
        if (!s) return;
        QSignalSpy received(s->in.get(), &MidiInput::received);

        // A note on arrives as its packed message, once.
        s->play(NoteOn);
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first().value<quint32>(), PackedNoteOn);
        QTest::qWait(300); // time for a second copy to show
        QCOMPARE(received.size(), 1);

        // The input goes with a message on its way and more to come: the clients call no
        // handler of it and deliver nothing to it afterwards (a fault here is a crash).
        s->play(NoteOn);
        s->in.reset();
        s->play(NoteOn);
        QTest::qWait(300);
    }

    // A source that goes (here: its connection to "MIDI in") leaves no note sounding: the
    // notes it held end, each on its channel.
    void sourceThatGoesEndsItsNotes() {
        const std::unique_ptr<Subject> s = make("lasting JACK client");
        if (!s) return;
        QSignalSpy received(s->in.get(), &MidiInput::received);
        s->play(NoteOn);
        s->play(QByteArray("\x91\x40\x50", 3));
        QTRY_COMPARE(received.size(), 2);
        QProcess disconnect;
        disconnect.start("jack_disconnect", {s->source->outPort(), MidiInPortOf(*s->source)});
        QVERIFY(disconnect.waitForFinished(5000) && disconnect.exitCode() == 0);
        QTRY_COMPARE(received.size(), 4);
        QList<quint32> offs{received[2].first().value<quint32>(),
                            received[3].first().value<quint32>()};
        std::sort(offs.begin(), offs.end());
        QCOMPARE(offs, (QList<quint32>{0x003C84, 0x004081}));
    }
};

QTEST_GUILESS_MAIN(TestMidiInputContract)
#include "tst_midiinput_contract.moc"
