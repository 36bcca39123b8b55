// Ctrl+R in the main window on recording services: the tip bar while a recording runs and
// after it, the file it writes, and the ends that write it (jukebox mode, the close).

#include "Keys.h"
#include "MainWindowRig.h"
#include "keyboard/KeyboardInstrument.h"
#include "keyboard/Klavora.h"
#include "keyboard/Recorder.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr int CtrlOnly = 2;
}

class TestRecordWindow : public QObject, MainWindowRig {
    Q_OBJECT

    QTemporaryDir music;

    QString tip() const { return window().label(StatusLabel::TipBar)->text(); }
    void ctrlR() { w->strip().Form_KeyUp('R', CtrlOnly); }
    void playANote() {
        keys::Press(window().keyboard(), Qt::Key_Z);
        keys::Release(window().keyboard(), Qt::Key_Z);
    }
    QStringList recordings() const {
        return QDir(music.filePath("Melotrix")).entryList(QDir::Files | QDir::Hidden);
    }

private slots:
    void initTestCase() { qputenv("XDG_MUSIC_DIR", music.path().toUtf8()); }
    void init() {
        QDir(music.filePath("Melotrix")).removeRecursively();
        start();
    }
    void cleanup() { w.reset(); }

    // The time each second, the CD's status held back meanwhile, the file named at the stop.
    void theTipBarFollowsARecording() {
        ctrlR();
        QCOMPARE(tip(), QString("Recording 00:00"));
        playANote();
        QTRY_COMPARE_WITH_TIMEOUT(tip(), QString("Recording 00:01"), 2000);
        emit window().option()->TipText("CD Playing - track 01 [00:03]");
        QCOMPARE(tip(), QString("Recording 00:01"));
        ctrlR();
        const QStringList files = recordings();
        QCOMPARE(files.size(), 1);
        QVERIFY2(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.mid$)")
                     .match(files[0])
                     .hasMatch(),
                 qPrintable(files[0]));
        QCOMPARE(tip(), "Saved " + files[0]);
        emit window().option()->TipText("CD Playing - track 01 [00:04]");
        QCOMPARE(tip(), QString("CD Playing - track 01 [00:04]"));
    }

    void aRecordingWithoutANoteWritesNothing() {
        ctrlR();
        window().keyboard()->instrument().ChangeBender(100);
        ctrlR();
        QCOMPARE(tip(), QString("Nothing recorded"));
        QVERIFY(!QFileInfo::exists(music.filePath("Melotrix")));
    }

    // Leaving the keyboard for the jukebox, and closing, write the recording that runs.
    void theEndsOfTheKeyboardWriteIt_data() {
        QTest::addColumn<bool>("close");
        QTest::newRow("jukebox mode") << false;
        QTest::newRow("close") << true;
    }
    void theEndsOfTheKeyboardWriteIt() {
        QFETCH(bool, close);
        ctrlR();
        playANote();
        if (close)
            w->strip().Form_KeyDown(27, 0); // Esc
        else
            window().jukeboxMenu()->trigger();
        QCOMPARE(recordings().size(), 1);
        ctrlR(); // in jukebox mode, or closed: no new recording
        QVERIFY(!window().keyboard()->instrument().recorder().recording());
    }

    // A folder that cannot be made: the user is told why, in the tip bar and a message.
    void aRecordingThatCannotBeSavedSaysWhy() {
        QFile blocker(music.filePath("Melotrix"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ctrlR();
        playANote();
        ctrlR();
        QCOMPARE(tip(), QString("Recording not saved"));
        QCOMPARE(t->alerts->messages.size(), 1);
        QVERIFY2(t->alerts->messages[0].text.startsWith("The recording was not saved: the folder"),
                 qPrintable(t->alerts->messages[0].text));
        QFile::remove(music.filePath("Melotrix"));
    }

    // A small file system as the music folder: the take says at its start that room is short,
    // and once it is full the save says so, in the tip bar and with the reason in a message,
    // and leaves no file under the recording's name.
    void aFullDiskSaysSoAndLeavesNoFile() {
        const QString folder = music.filePath("Melotrix");
        QVERIFY(QDir().mkpath(folder));
        QProcess mount;
        mount.setProcessChannelMode(QProcess::ForwardedChannels);
        mount.start("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", folder});
        QVERIFY2(mount.waitForFinished(10000) && mount.exitCode() == 0,
                 "mount -t tmpfs failed: this test makes a full disk of its own as root");
        const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {"-l", folder}); });
        ctrlR();
        QCOMPARE(tip(), QString("Recording 00:00 - disk almost full"));
        playANote();
        QFile filler(QDir(folder).filePath("filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        while (filler.write(QByteArray(4096, 'f')) > 0 && filler.flush()) {
        }
        filler.close();
        ctrlR();
        QCOMPARE(tip(), QString("Recording not saved: disk full"));
        QCOMPARE(t->alerts->messages.size(), 1);
        QVERIFY2(t->alerts->messages[0].text.contains("No space left on device"),
                 qPrintable(t->alerts->messages[0].text));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"filler"});
    }
};

QTEST_MAIN(TestRecordWindow)
#include "tst_recordwindow.moc"
