// What every MIDI output promises the keyboard, checked by one body against the test double
// and against the real output: its built-in FluidSynth mapper, and a JACK port of the harness
// (jack_midi_dump as the peer), opened by number and as the mapper.

#include "Doubles.h"
#include "Harness.h"
#include "platform/midi/MidiOutput.h"

#include <QTest>
#include <functional>
#include <memory>

using platform::MidiOutput;

namespace {

constexpr std::uint32_t NoteOn60 = 0x403C90, Pressure60 = 0x403CA0, NoteOff60 = 0x003C80;
constexpr std::uint32_t NoteOn62 = 0x403E90; // sent where it must be lost
constexpr std::uint32_t NoStatusByte = 0x403C10;

// One output under test: the device it opens, and what reached its peer since it was made
// (empty `received` where nothing can be read back, as for the synthesizer).
struct Subject {
    std::unique_ptr<MidiOutput> out;
    int device = -1;
    std::function<QStringList(int expected)> received;
};

} // namespace

class TestMidiOutputContract : public QObject {
    Q_OBJECT

    std::unique_ptr<harness::MidiDump> dump_;

    // The subject of a data row, or null with the test failed when its service is missing.
    std::unique_ptr<Subject> make(const QString& name) {
        auto s = std::make_unique<Subject>();
        if (name == "double") {
            auto recorder = std::make_unique<doubles::MidiRecorder>(2);
            doubles::MidiRecorder* r = recorder.get();
            s->out = std::move(recorder);
            s->device = 1;
            s->received = [r](int) { return doubles::MessageTexts(r->sent); };
            return s;
        }
        if (name == "FluidSynth mapper") {
            if (harness::requireService("PULSE_SERVER").isEmpty()) return nullptr;
            platform::MidiConfig config;
            config.audioDriver = "pulseaudio";
            s->out = platform::CreateSystemMidiOutput(config);
            return s;
        }
        if (harness::requireService("JACK_DEFAULT_SERVER").isEmpty()) return nullptr;
        dump_ = std::make_unique<harness::MidiDump>();
        if (!dump_->start()) {
            QTest::qFail(qPrintable(dump_->error()), __FILE__, __LINE__);
            return nullptr;
        }
        platform::MidiConfig config;
        if (name == "JACK port as mapper") config.mapperPort = dump_->clientName();
        s->out = platform::CreateSystemMidiOutput(config);
        if (name == "JACK port by number") {
            const int count = s->out->deviceCount();
            s->device = -2;
            for (int i = 0; i < count; ++i)
                if (s->out->deviceName(i) == dump_->portName()) s->device = i;
            if (s->device < 0) {
                QTest::qFail("the peer's port is not listed", __FILE__, __LINE__);
                return nullptr;
            }
        }
        harness::MidiDump* dump = dump_.get();
        s->received = [dump](int expected) {
            dump->waitForMessages(expected);
            // A little longer, so a message that should have been lost has time to show.
            return harness::HexMessages(dump->waitForMessages(expected + 1, 300));
        };
        return s;
    }

private slots:
    void cleanup() { dump_.reset(); }

    void keepsItsPromises_data() {
        QTest::addColumn<QString>("subject");
        for (const char* name :
             {"double", "FluidSynth mapper", "JACK port by number", "JACK port as mapper"})
            QTest::newRow(name) << QString(name);
    }
    void keepsItsPromises() {
        QFETCH(QString, subject);
        const std::unique_ptr<Subject> s = make(subject);
        if (!s) return;
        MidiOutput& out = *s->out;

        // Devices 0..n-1 have names; there are none past them.
        const int n = out.deviceCount();
        QVERIFY(n >= 0);
        for (int i = 0; i < n; ++i)
            QVERIFY2(!out.deviceName(i).isEmpty(), qPrintable(QString::number(i)));
        QCOMPARE(out.deviceName(n), QString());
        QCOMPARE(out.deviceName(-2), QString());

        // With nothing open, sends and closes are harmless and lost.
        out.shortMsg(NoteOn62);
        out.close();

        // Devices that are not there are refused, and nothing is open afterwards.
        QVERIFY(!out.open(n));
        QVERIFY(!out.open(-2));
        out.shortMsg(NoteOn62);

        // The subject's device takes messages in order; one with no status byte is lost.
        QVERIFY(out.open(s->device));
        out.shortMsg(NoteOn60);
        out.shortMsg(NoStatusByte);
        out.shortMsg(Pressure60);
        out.close();
        out.shortMsg(NoteOn62); // closed

        // A refused open also closes what was open.
        QVERIFY(out.open(s->device));
        out.shortMsg(NoteOff60);
        QVERIFY(!out.open(n));
        out.shortMsg(NoteOn62);
        out.close();
        out.close();

        if (s->received)
            QCOMPARE(s->received(3), (QStringList{"90 3c 40", "a0 3c 40", "80 3c 00"}));
    }
};

QTEST_GUILESS_MAIN(TestMidiOutputContract)
#include "tst_midioutput_contract.moc"
