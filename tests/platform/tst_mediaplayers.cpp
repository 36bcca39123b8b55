// The real media devices with files the test writes: the contract, broken files, the sound
// at the harness's null sink, and MIDI files on the MIDI mapper's port.

#include "Doubles.h"
#include "Harness.h"
#include "MediaContract.h"
#include "MediaDoubles.h"
#include "platform/media/MediaDevice.h"
#include "platform/media/SequencerDevice.h"
#include "platform/midi/MidiFile.h"

#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <mutex>

namespace {

// Two seconds of one held C, at 192 ticks a second.
const QList<doubles::MidiNote> HeldC{{60, 0, 384}};

// A MIDI output that notes when each note on came, from whatever thread it is sent on.
class TimedNotes : public doubles::MidiRecorder {
public:
    void shortMsg(std::uint32_t message) override {
        const std::lock_guard lock(mutex_);
        if ((message & 0xF0) == 0x90 && (message >> 16) != 0)
            times_.push_back(std::chrono::steady_clock::now());
    }
    // Milliseconds from the first note on to each.
    QList<double> offsets() {
        const std::lock_guard lock(mutex_);
        QList<double> ms;
        for (const auto& t : times_)
            ms << std::chrono::duration<double, std::milli>(t - times_.front()).count();
        return ms;
    }

private:
    std::mutex mutex_;
    std::vector<std::chrono::steady_clock::time_point> times_;
};

} // namespace

class TestMediaPlayers : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QMap<QString, QString> files_; // type -> a good two-second file
    // Made with a default configuration; the slots that need a particular MIDI output build their
    // own device or factory instead.
    std::unique_ptr<platform::MediaDevices> devices_;

    QString file(const QString& name, const QByteArray& bytes) {
        return doubles::WriteFile(dir_.path(), name, bytes);
    }
    // A file that cannot be opened gives a null array. In brokenFiles null means "do not write the
    // file", so a row built from it would test a missing file instead.
    QByteArray bytesOf(const QString& type) {
        QFile f(files_.value(type));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase() {
        HARNESS_REQUIRE("MELOTRIX_TEST_SINK");
        files_["Sequencer"] = file("held c.mid", doubles::MidiFileBytes(HeldC));
        files_["WaveAudio"] = doubles::WriteWave(dir_.path(), "tone.wav", 2.0);
        files_["AviVideo"] = doubles::WriteAvi(dir_.path(), "bars.avi", 50);
        devices_ = platform::CreateSystemMediaDevices({});
    }

    void contract_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("length");
        // Length and rate are in the device's own unit, and their quotient is two seconds in each
        // row: 384 / 192, 2000 / 1000 and 50 / 25.
        QTest::addColumn<double>("unitsPerSecond");
        QTest::newRow("sequencer, ticks") << "Sequencer" << 384.0 << 192.0;
        QTest::newRow("wave, milliseconds") << "WaveAudio" << 2000.0 << 1000.0;
        QTest::newRow("video, frames") << "AviVideo" << 50.0 << 25.0;
    }
    void contract() {
        QFETCH(QString, type);
        QFETCH(double, length);
        QFETCH(double, unitsPerSecond);
        contract::MediaCase c;
        c.make = [&] { return devices_->create(type); };
        c.file = files_.value(type);
        c.length = length;
        c.unitsPerSecond = unitsPerSecond;
        // Real time has to pass here. qWait keeps the event loop running meanwhile, whereas a
        // plain sleep would hold up timers and queued signals on this thread.
        c.letPlay = [](int ms) { QTest::qWait(ms); };
        contract::RunMediaContract(c);
    }

    void brokenFiles_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // null: the file is not written
        QTest::addColumn<QString>("reason");   // the start of the error text
        const QByteArray random =
            QByteArray::fromHex("5f0e93c2a1d4b7e80c113f6a9d2be4f1") + QByteArray(4000, '\x9c');
        const struct {
            const char* type;
            const char* ext;
            const char* kind;
        } types[] = {{"Sequencer", "mid", "not a MIDI sequence"},
                     {"WaveAudio", "wav", "not a wave sound"},
                     {"AviVideo", "avi", "not an AVI video"}};
        for (const auto& t : types) {
            const QByteArray good = bytesOf(t.type);
            auto row = [&](const char* what) { return &QTest::addRow("%s, %s", t.type, what); };
            *row("missing") << t.type << QString("gone.") + t.ext << QByteArray()
                            << "the file does not exist";
            *row("empty") << t.type << QString("empty.") + t.ext << QByteArray("")
                          << "the file is empty";
            if (t.type != QLatin1String("WaveAudio")) // a cut wave plays what is there
                *row("truncated") << t.type << QString("cut.") + t.ext << good.left(good.size() / 2)
                                  << "the file is truncated";
            *row("random bytes") << t.type << QString("noise.") + t.ext << random
                                 << QString("the file is ") + t.kind;
            const QString other = t.type == QLatin1String("WaveAudio") ? "Sequencer" : "WaveAudio";
            *row("another kind's content") << t.type << QString("other.") + t.ext << bytesOf(other)
                                           << QString("the file is ") + t.kind;
        }
        QByteArray badWave = bytesOf("WaveAudio");
        for (qsizetype i = 12; i < badWave.size(); ++i)
            badWave[i] = random[i % random.size()];
        QTest::newRow("WaveAudio, garbage after the header")
            << "WaveAudio"
            << "garbage.wav" << badWave << "the file does not decode";
    }
    void brokenFiles() {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString path = bytes.isNull() ? dir_.filePath(name) : file(name, bytes);
        std::unique_ptr<platform::MediaDevice> device = devices_->create(type);
        QVERIFY(device);
        QVERIFY(!device->open(path));
        QVERIFY2(device->errorText().startsWith(reason), qPrintable(device->errorText()));
        QCOMPARE(device->length(), 0.0);
        device->play(); // refused quietly
        QCOMPARE(device->mode(), QString("not ready"));
    }

    // Half of a two-second wave file: the header's sizes run past the end, and the half that
    // is there plays, to its end.
    void aCutWavePlaysWhatIsThere() {
        const QByteArray good = bytesOf("WaveAudio");
        const QString path = file("cut.wav", good.left(good.size() / 2));
        std::unique_ptr<platform::MediaDevice> device = devices_->create("WaveAudio");
        QVERIFY2(device->open(path), qPrintable(device->errorText()));
        const double length = (good.size() / 2 - good.indexOf("data") - 8) / 4 * 1000 / 48000;
        QCOMPARE(device->length(), length);
        QVERIFY(device->seek(length - 200));
        device->play();
        QTRY_COMPARE_WITH_TIMEOUT(device->mode(), QString("stopped"), 2000);
        QCOMPARE(device->position(), length);
    }

    // A video shows in a window of its own, titled with the file name, from open to close.
    void videoWindow() {
        // Titles of all visible top-level windows are collected, so an unexpected extra window
        // fails the comparison too.
        auto shown = [] {
            QStringList titles;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible()) titles << w->windowTitle();
            return titles;
        };
        std::unique_ptr<platform::MediaDevice> device = devices_->create("AviVideo");
        QVERIFY(device->open(files_.value("AviVideo")));
        QCOMPARE(shown(), QStringList{"bars.avi"});
        device->close();
        // No events are processed between close and this check, so the window must be hidden
        // before close returns.
        QCOMPARE(shown(), QStringList{});
    }

    // Heard while playing, silent at once after a pause.
    void heardAtTheNullSink_data() {
        QTest::addColumn<QString>("type");
        QTest::newRow("sequencer") << "Sequencer";
        QTest::newRow("wave") << "WaveAudio";
    }
    void heardAtTheNullSink() {
        QFETCH(QString, type);
        std::unique_ptr<platform::MediaDevice> device = devices_->create(type);
        QVERIFY2(device->open(files_.value(type)), qPrintable(device->errorText()));
        // Recording starts before playback so the onset is captured; the 900 ms fit well inside
        // the two-second file.
        harness::Recorder playing;
        QVERIFY2(playing.start(), qPrintable(playing.error()));
        device->play();
        playing.recordFor(900);
        const harness::Level heard = playing.stop();
        QVERIFY2(heard.rms > 0.01, qPrintable(QString::number(heard.rms)));

        device->pause();
        QTest::qWait(300); // what was already in the server's buffer plays out
        // A new recorder keeps the earlier sound out of this measurement.
        harness::Recorder paused;
        QVERIFY2(paused.start(), qPrintable(paused.error()));
        paused.recordFor(600);
        const harness::Level quiet = paused.stop();
        // Silence is judged by peak, not by rms as above, because a single short click would
        // hardly move an average.
        QVERIFY2(quiet.peak < 0.002, qPrintable(QString::number(quiet.peak)));
        device->close();
    }

    // The file's events go to the MIDI output; a pause releases the held note.
    void sequencerEventsReachTheOutput() {
        doubles::MidiRecorder midi;
        QVERIFY(midi.open(-1));
        std::unique_ptr<platform::MediaDevice> device = platform::CreateSequencerDevice({}, &midi);
        QVERIFY(device->open(files_.value("Sequencer")));
        QStringList reset = doubles::MessageTexts(midi.sent);
        QCOMPARE(reset.size(), 48); // sound off, controllers reset, piano, on 16 channels
        QCOMPARE(reset.mid(0, 3), (QStringList{"b0 78 00", "b0 79 00", "c0 00"}));
        midi.sent.clear();
        device->play();
        QTRY_VERIFY(doubles::MessageTexts(midi.sent).contains("90 3c 64"));
        device->pause();
        const QStringList after = doubles::MessageTexts(midi.sent);
        const qsizetype on = after.indexOf("90 3c 64");
        QVERIFY(after.indexOf("80 3c 00", on) > on);
        QVERIFY(after.contains("b0 7b 00")); // all notes off
        midi.sent.clear();
        QTest::qWait(200);
        QVERIFY(midi.sent.isEmpty()); // the player is gone
    }

    // Each note leaves at its time: at 125 quarter notes a minute a tick of 480 a quarter is
    // one millisecond, and the notes lie off any grid of whole milliseconds but that.
    void sequencerKeepsTheFilesTimes() {
        const QList<int> due{0, 37, 101, 262, 263, 405, 598};
        std::vector<platform::MidiFileEvent> events{{0, 0, QByteArray("\xFF\x51\x07\x53\x00", 5)}};
        for (int ms : due)
            events.push_back({0, ms, QByteArray("\x90\x3c\x40", 3)});
        const QString tune = file("timed.mid", platform::WriteMidiFile(480, events));
        TimedNotes midi;
        QVERIFY(midi.open(-1));
        std::unique_ptr<platform::MediaDevice> device = platform::CreateSequencerDevice({}, &midi);
        QVERIFY(device->open(tune));
        device->play();
        QTRY_COMPARE(midi.offsets().size(), due.size());
        device->stop();
        const QList<double> offsets = midi.offsets();
        for (int i = 0; i < due.size(); ++i)
            QVERIFY2(
                std::abs(offsets[i] - due[i]) <= 1.0,
                qPrintable(
                    QString("note %1 at %2 ms, due at %3").arg(i).arg(offsets[i]).arg(due[i])));
    }

    // A last track whose length runs past the end of the file plays, as FluidSynth's loader
    // reads it: to its end-of-track event.
    void aLastTrackLongerThanTheFilePlays() {
        QByteArray bytes = doubles::MidiFileBytes(HeldC);
        bytes[18] = char(0x7F);
        doubles::MidiRecorder midi;
        QVERIFY(midi.open(-1));
        std::unique_ptr<platform::MediaDevice> device = platform::CreateSequencerDevice({}, &midi);
        QVERIFY2(device->open(file("long last track.mid", bytes)), qPrintable(device->errorText()));
        QCOMPARE(device->length(), 384.0);
        device->play();
        QTRY_VERIFY(doubles::MessageTexts(midi.sent).contains("90 3c 64"));
        device->close();
    }

    // With the MIDI mapper on a port, MIDI files play on that port.
    void mapperPortGetsTheNotes() {
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        harness::MidiDump dump;
        QVERIFY2(dump.start(), qPrintable(dump.error()));
        platform::MediaConfig config;
        config.midi.mapperPort = dump.clientName();
        auto devices = platform::CreateSystemMediaDevices(config);
        std::unique_ptr<platform::MediaDevice> device = devices->create("Sequencer");
        QVERIFY2(device->open(files_.value("Sequencer")), qPrintable(device->errorText()));
        device->play();
        auto has = [&](const char* hex) {
            for (const QByteArray& m : dump.messages())
                if (m.toHex(' ') == hex) return true;
            return false;
        };
        QTRY_VERIFY(has("90 3c 64"));
        device->close();
        QTRY_VERIFY(has("80 3c 00"));
    }
};

// videoWindow uses QApplication and widgets, so this test needs the full application object rather
// than the guiless main.
QTEST_MAIN(TestMediaPlayers)
#include "tst_mediaplayers.moc"
