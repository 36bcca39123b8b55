// Recording what the keyboard sends: a take played on a set clock and read back with the
// program's MIDI file reader; the recordings' folder, names and writing.

#include "KeyboardRig.h"
#include "Keys.h"
#include "keyboard/Recorder.h"
#include "keyboard/Recordings.h"
#include "platform/midi/MidiFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// At 125 quarter notes a minute a tick of 480 a quarter is one millisecond.
constexpr int Tempo = 125;
const QDateTime Started(QDate(2027, 1, 2), QTime(18, 30, 5));

// A keyboard whose recorder runs on a clock the test moves.
struct Take {
    Take() {
        rig.SwitchOn();
        rig.k.instrument().recorder().setClock({[this] { return now; }, [] { return Started; }});
    }
    void at(std::chrono::milliseconds ms) { now = 1'000'000'000s + ms; }
    KeyboardRig rig;
    std::chrono::nanoseconds now = 1'000'000'000s;
};

// "tick: hex bytes" for every event of a file's one track.
QStringList Events(const QByteArray& file) {
    std::vector<platform::MidiFileEvent> events;
    const platform::MidiFileInfo info = platform::ReadMidiFile(file, &events);
    if (!info.ok || info.format != 0 || info.tracks != 1 || info.division != 480)
        return {"unreadable: " + info.error};
    QStringList texts;
    for (const platform::MidiFileEvent& e : events)
        texts << QString("%1: %2").arg(e.tick).arg(QString::fromLatin1(e.bytes.toHex(' ')));
    return texts;
}

void SetEnvironment(const char* name, const QString& value) {
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value.toUtf8());
}
} // namespace

class TestRecorder : public QObject {
    Q_OBJECT

private slots:
    // Notes from the computer keys on two channels, a chord, a bend, a program change, a
    // note still held at the stop; the demo's notes are left out.
    void aTakeReadsBackWithItsTimesAndChannels() {
        Take take;
        Klavora& k = take.rig.k;
        k.instrument().ChangePan(30);
        take.at(0ms);
        k.instrument().recorder().start(k.instrument().state());
        take.at(100ms);
        keys::Press(&k, Qt::Key_Z); // key 0: note 48
        take.at(350ms);
        keys::Release(&k, Qt::Key_Z);
        take.at(400ms);
        KlavoraTestAccess::Menu(k).mnuPianoCode[1]->trigger(); // major chords
        k.instrument().ChordOn(12);                            // C E G from middle C
        take.at(900ms);
        k.instrument().ChordOff(12);
        take.at(1000ms);
        k.instrument().ChangeBender(100);
        take.at(1200ms);
        k.instrument().ChangeMusical(41);
        k.instrument().ChangeChannel(2);
        take.at(1500ms);
        KlavoraTestAccess::SetDemoPlay(k, true);
        keys::Press(&k, Qt::Key_X);
        keys::Release(&k, Qt::Key_X);
        KlavoraTestAccess::SetDemoPlay(k, false);
        keys::Press(&k, Qt::Key_C); // note 52 on channel 3, held
        take.at(2000ms);
        const QByteArray file = k.instrument().recorder().stop(Tempo);
        // Format 0, one track, 480 ticks a quarter; the track opens with the tempo.
        QCOMPARE(file.left(14).toHex(' '), "4d 54 68 64 00 00 00 06 00 00 00 01 01 e0");
        QCOMPARE(file.mid(22, 7).toHex(' '), "00 ff 51 03 07 53 00");
        QCOMPARE(Events(file),
                 (QStringList{
                     "0: ff 51 07 53 00", // 480,000 us a quarter
                     "0: c0 00",          // the channel's sound at the start
                     "0: b0 0a 1e", "100: 90 30 40", "100: a0 60 40", "350: 80 30 00",
                     "400: 90 3c 40", "400: 90 40 40", "400: 90 43 40", "900: 80 3c 00",
                     "900: 80 40 00", "900: 80 43 00", "1000: e0 64 64", "1200: b0 78 7f",
                     "1200: c0 28", "1500: 92 34 40", "1500: a2 60 40",
                     "2000: 82 34 00", // ended at the stop
                 }));
        QVERIFY(!k.instrument().recorder().recording());
    }

    // The start takes the sound as it stands: a bend held, a channel volume that came
    // through, the drum set that has no program.
    void theStartHoldsTheChannelsSound() {
        Take take;
        Klavora& k = take.rig.k;
        k.instrument().ChangeChannel(9);
        k.setChannelMusical(129);
        k.instrument().ChangeBender(0);
        k.instrument().recorder().sent(0x5007B9); // a channel volume of 80 on channel 10
        take.at(0ms);
        k.instrument().recorder().start(k.instrument().state());
        take.at(10ms);
        keys::Press(&k, Qt::Key_Z);
        take.at(20ms);
        QCOMPARE(Events(k.instrument().recorder().stop(Tempo)).mid(1),
                 (QStringList{"0: b9 07 50", "0: b9 0a 40", "0: e9 00 00", "10: 99 30 40",
                              "10: a9 60 40", "20: 89 30 00"}));
    }

    // A take with no note writes nothing; a note let go after the start that began before it
    // has no place in the file.
    void aTakeWithoutANoteIsEmpty() {
        Take take;
        Klavora& k = take.rig.k;
        keys::Press(&k, Qt::Key_Z);
        k.instrument().recorder().start(k.instrument().state());
        keys::Release(&k, Qt::Key_Z);
        k.instrument().ChangeBender(90);
        k.instrument().ChangePan(0);
        QCOMPARE(k.instrument().recorder().stop(Tempo), QByteArray());
        QVERIFY(!k.instrument().recorder().recording());
        QCOMPARE(k.instrument().recorder().stop(Tempo),
                 QByteArray()); // nothing runs: nothing to stop
    }

    void theTimeShown() {
        Take take;
        Klavora& k = take.rig.k;
        QCOMPARE(k.instrument().recorder().elapsed(), 0ms);
        take.at(0ms);
        k.instrument().recorder().start(k.instrument().state());
        take.at(61'250ms);
        QCOMPARE(k.instrument().recorder().elapsed(), 61'250ms);
        QCOMPARE(k.instrument().recorder().startedAt(), Started);
    }

    void theFolder_data() {
        QTest::addColumn<QString>("music");
        QTest::addColumn<QString>("folder");
        QTest::newRow("XDG_MUSIC_DIR") << "/srv/tunes"
                                       << "/srv/tunes/Melotrix";
        QTest::newRow("unset") << QString() << "HOME/Music/Melotrix";
        QTest::newRow("relative") << "tunes"
                                  << "HOME/Music/Melotrix";
    }
    void theFolder() {
        QFETCH(QString, music);
        QFETCH(QString, folder);
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        const QString oldMusic = qEnvironmentVariable("XDG_MUSIC_DIR");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        SetEnvironment("XDG_MUSIC_DIR", music);
        const QString got = Recordings::Folder();
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
        SetEnvironment("XDG_MUSIC_DIR", oldMusic.isEmpty() ? QString() : oldMusic);
        QCOMPARE(got, QString(folder).replace("HOME", home.path()));
    }

    // Without the variable, the desktop's own music folder (user-dirs.dirs) is the one.
    void theDesktopsMusicFolder() {
        QTemporaryDir home;
        QDir(home.path()).mkpath(".config");
        QFile dirs(home.path() + "/.config/user-dirs.dirs");
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_MUSIC_DIR=\"$HOME/Musik\"\n");
        dirs.close();
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        const QString oldMusic = qEnvironmentVariable("XDG_MUSIC_DIR");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
        qunsetenv("XDG_MUSIC_DIR");
        const QString got = Recordings::Folder();
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
        SetEnvironment("XDG_MUSIC_DIR", oldMusic.isEmpty() ? QString() : oldMusic);
        QCOMPARE(got, home.path() + "/Musik/Melotrix");
    }

    // Written whole into a folder made for it, named by the start; a recording of the same
    // second keeps the first; nothing else is left in the folder.
    void savingNamesAndKeeps() {
        QTemporaryDir music;
        const QString folder = music.filePath("Melotrix");
        QCOMPARE(Recordings::FileName(Started), QString("2027-01-02 18-30-05.mid"));
        const Recordings::Saved first = Recordings::Save(folder, Started, "first");
        QVERIFY2(first.ok(), qPrintable(first.error));
        QCOMPARE(first.path, folder + "/2027-01-02 18-30-05.mid");
        const Recordings::Saved second = Recordings::Save(folder, Started, "second");
        QCOMPARE(second.path, folder + "/2027-01-02 18-30-05 (2).mid");
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"2027-01-02 18-30-05 (2).mid", "2027-01-02 18-30-05.mid"}));
        QFile file(first.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("first"));
    }

    // A folder that cannot be made says why and writes nothing.
    void aSaveThatCannotWriteSaysWhy() {
        QTemporaryDir music;
        QFile blocker(music.filePath("Melotrix"));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        const Recordings::Saved saved =
            Recordings::Save(music.filePath("Melotrix"), Started, "take");
        QVERIFY(!saved.ok());
        QVERIFY2(saved.error.contains("Melotrix"), qPrintable(saved.error));
        QCOMPARE(QDir(music.path()).entryList(QDir::Files), QStringList{"Melotrix"});
    }
};

QTEST_MAIN(TestRecorder)
#include "tst_recorder.moc"
