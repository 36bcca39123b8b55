// The real program records what is played: Ctrl+R, notes typed, Ctrl+R writes a MIDI file
// into $XDG_MUSIC_DIR/Melotrix that the jukebox plays back to a JACK port with the notes'
// spacing; a close during a recording writes it first.

#include "Harness.h"
#include "PrivateJack.h"
#include "Program.h"
#include "platform/midi/MidiFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {
constexpr double FramesPerMs = 48.0; // the JACK servers of the tests run at 48 kHz

// Ctrl+R is taken on the key-up of R with Ctrl held: each key pressed and let go by itself.
// The jukebox plays a file as soon as it opens.
const QByteArray Settings = "[Melotrix]\nLeft=40\nTop=40\n[Jukebox]\nAutoplay=True\n";

void CtrlR() {
    harness::Program::xdotool({"keydown", "ctrl", "keydown", "r", "keyup", "r", "keyup", "ctrl"});
}

// The one recording in the folder, once it is there.
QString WaitForRecording(const QString& folder, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const QStringList files = QDir(folder).entryList({"*.mid"}, QDir::Files);
        if (files.size() == 1) return QDir(folder).filePath(files.first());
        if (clock.elapsed() >= timeoutMs) return {};
        QTest::qWait(50);
    }
}

// The note ons and offs among messages, with the frame each arrived at.
struct Notes {
    QStringList texts;
    QList<qint64> frames;
};
Notes NotesOf(harness::MidiDump& dump) {
    Notes notes;
    const QList<QByteArray> messages = dump.messages();
    const QList<qint64> frames = dump.frames();
    for (int i = 0; i < messages.size(); ++i) {
        const int kind = quint8(messages[i][0]) & 0xF0;
        if (kind != 0x80 && kind != 0x90) continue;
        notes.texts << QString::fromLatin1(messages[i].toHex(' '));
        notes.frames << frames[i];
    }
    return notes;
}

// The harness's JACK server with short cycles for the length of a test: messages reach a JACK
// port at a cycle's start, so 32 frames (2/3 ms) time them closely enough to compare.
class ShortJackCycles {
public:
    ShortJackCycles() : before_(run({}).trimmed()) { ok_ = set("32"); }
    // Put back for certain: the tests after this one share the server.
    ~ShortJackCycles() {
        if (!before_.isEmpty()) set(before_);
    }
    bool ok() const { return ok_; }

private:
    static QByteArray run(const QStringList& arguments) {
        QProcess p;
        p.start("jack_bufsize", arguments);
        p.waitForFinished(5000);
        return p.readAllStandardOutput();
    }
    static bool set(const QByteArray& frames) {
        for (int i = 0; i < 20; ++i, QTest::qWait(100)) {
            if (run({}).trimmed() == frames) return true;
            run({QString::fromLatin1(frames)});
        }
        return false;
    }
    QByteArray before_;
    bool ok_ = false;
};

// A closed terminal's SIGHUP reaches the program even when the test runs under nohup.
void ResetSignals(harness::Program& program) {
    program.process().setChildProcessModifier([] { ::signal(SIGHUP, SIG_DFL); });
}

// The popup menu's "Jukebox", then the open button and the file's path typed into the dialog.
bool OpenInJukebox(harness::Program& program, const QString& file) {
    QTest::qWait(300);
    harness::Program::xdotool({"windowfocus", "--sync", program.windowId()});
    program.clickSkin({60, 50}, "3");
    QTest::qWait(600); // the menu shows late on a loaded machine
    harness::Program::xdotool({"key", "Down", "Down", "Return"});
    QTest::qWait(500);
    program.clickSkin({20, 135});
    return program.typeIntoOpenDialog(file, 10000);
}
} // namespace

class TestRecording : public QObject {
    Q_OBJECT
    QTemporaryDir music;
    harness::EnvironmentOverride musicDir{"XDG_MUSIC_DIR", music.path().toUtf8()};
    const QString folder = music.filePath("Melotrix");

    // Ctrl+R, notes typed with uneven spacing, Ctrl+R, the file opened in the jukebox: what
    // went wrong, or nothing with worst the largest difference between the typed notes'
    // spacing and the played ones', at the monitor.
    QString RecordAndPlayBack(double& worst) {
        harness::MidiDump dump;
        harness::Program program;
        program.writeSettings(Settings);
        if (!harness::StartPlaying(program, dump)) return dump.error() + program.error();
        CtrlR();
        QTest::qWait(200);
        harness::Program::xdotool({"key", "--delay", "90", "z", "c"});
        QTest::qWait(130);
        harness::Program::xdotool({"key", "--delay", "200", "b", "q"});
        QTest::qWait(60);
        harness::Program::xdotool({"key", "e"});
        QTest::qWait(200);
        CtrlR();
        const QString file = WaitForRecording(folder);
        if (file.isEmpty()) return "no recording in the folder";
        const Notes typed = NotesOf(dump);
        if (typed.texts.size() != 10) return "typed: " + typed.texts.join(" | ");

        dump.clear();
        if (!OpenInJukebox(program, file)) return "no open dialog";
        QElapsedTimer clock;
        clock.start();
        Notes played;
        while (played.texts.size() < typed.texts.size() && clock.elapsed() < 8000) {
            dump.waitForMessages(1000, 200);
            played = NotesOf(dump);
        }
        if (played.texts != typed.texts)
            return "typed " + typed.texts.join(" | ") + ", played " + played.texts.join(" | ");
        for (int i = 1; i < typed.frames.size(); ++i) {
            const double was = (typed.frames[i] - typed.frames[i - 1]) / FramesPerMs;
            const double is = (played.frames[i] - played.frames[i - 1]) / FramesPerMs;
            qInfo("%s: typed %.2f ms after the one before, played %.2f ms",
                  qPrintable(typed.texts[i]), was, is);
            worst = std::max(worst, std::abs(is - was));
        }
        if (!program.stop(SIGTERM)) return "the program did not end";
        return {};
    }

private slots:
    void init() { QDir(folder).removeRecursively(); }

    // On a loaded machine the dummy JACK server's cycles come late, which moves the times the
    // monitor sees, and a popup menu or dialog of the window system may miss its keys: a take
    // may be made again, up to three times, each fault said. The recording must pass once.
    void aRecordingPlaysBackInTheJukebox() {
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        ShortJackCycles cycles;
        QVERIFY2(cycles.ok(), "jack_bufsize did not set 32 frames a cycle");
        QStringList faults;
        for (int take = 1; take <= 3; ++take) {
            QDir(folder).removeRecursively();
            double worst = 0;
            QString fault = RecordAndPlayBack(worst);
            if (fault.isEmpty() && worst > 2.0)
                fault = QString("spacing off by %1 ms").arg(worst, 0, 'f', 2);
            if (fault.isEmpty()) {
                qInfo("take %d: spacing off by %.2f ms at most", take, worst);
                return;
            }
            qWarning("take %d: %s", take, qPrintable(fault));
            faults << fault;
        }
        QFAIL(qPrintable(faults.join("; ")));
    }

    // Every closing signal during a recording: the file is written first, the key still held
    // ended there and at the monitor, the settings saved.
    void aCloseDuringARecordingWritesIt_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGQUIT") << SIGQUIT;
    }
    void aCloseDuringARecordingWritesIt() {
        QFETCH(int, signal);
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        harness::MidiDump dump;
        harness::Program program;
        program.writeSettings(Settings);
        ResetSignals(program);
        QVERIFY2(harness::StartPlaying(program, dump), qPrintable(dump.error() + program.error()));
        CtrlR();
        QTest::qWait(100);
        harness::Program::xdotool({"keydown", "z"});
        harness::Program::xdotool({"windowmove", program.windowId(), "200", "210"}); // to be saved
        QTest::qWait(300);
        dump.clear();
        QVERIFY(program.stop(signal));
        harness::Program::xdotool({"keyup", "z"});
        QCOMPARE(program.process().exitCode(), 0);
        QVERIFY2(harness::HexMessages(dump.waitForMessages(1)).contains("80 30 00"),
                 qPrintable(harness::HexMessages(dump.messages()).join(" | ")));
        QVERIFY2(program.readSettings().contains("Left=200"), program.readSettings().constData());
        const QString file = WaitForRecording(folder, 0);
        QVERIFY2(!file.isEmpty(), "no recording in the folder");
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        std::vector<platform::MidiFileEvent> events;
        QVERIFY(platform::ReadMidiFile(f.readAll(), &events).ok);
        QStringList notes;
        for (const auto& e : events)
            if ((quint8(e.bytes[0]) & 0xE0) == 0x80)
                notes << QString::fromLatin1(e.bytes.toHex(' '));
        QCOMPARE(notes, (QStringList{"90 30 40", "80 30 00"}));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary
    }

    // A full disk under the recordings at the close: it says why the take was not saved, and
    // no file, whole or not, stands under its name.
    void aFullDiskAtTheCloseSavesNothingAndSaysWhy() {
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY2(QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", folder}) ==
                     0,
                 "mount -t tmpfs failed: this test makes a full disk of its own as root");
        const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {"-l", folder}); });
        harness::MidiDump dump;
        harness::Program program;
        program.writeSettings(Settings);
        QVERIFY2(harness::StartPlaying(program, dump), qPrintable(dump.error() + program.error()));
        CtrlR();
        QTest::qWait(100);
        harness::Program::xdotool({"key", "z"});
        QFile filler(QDir(folder).filePath("filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        while (filler.write(QByteArray(4096, 'f')) > 0 && filler.flush()) {
        }
        filler.close();
        QVERIFY(program.stop(SIGTERM));
        QCOMPARE(program.process().exitCode(), 0);
        const QString output = program.output();
        QVERIFY2(output.contains("The recording was not saved") &&
                     output.contains("No space left on device"),
                 qPrintable(output));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"filler"});
    }
};

QTEST_GUILESS_MAIN(TestRecording)
#include "tst_recording.moc"
