// The media player control on the media layer's double, with the clock's minute set.

#include "Doubles.h"
#include "MediaDoubles.h"
#include "media/MMedia.h"
#include "platform/Clock.h"

#include <QSignalSpy>
#include <QtTest>

// Each test builds its own Fixture, so no device or alert carries over. The control works on a
// fake device whose playing time moves only through advance, and the tests compare the calls that
// reached the device with the state the control reports.
class TestMMedia : public QObject {
    Q_OBJECT

    struct Fixture {
        doubles::MediaFake fake;
        doubles::AlertRecorder alerts;
        // Declared last, so it is destroyed first and can still close its file through the fake.
        MMedia media{&fake, &alerts};
    };

private slots:
    void init() {
        // An alias ends in the clock's minute. Fixing it at 7 makes names such as "mid7"
        // predictable.
        platform::Clock::setMinuteSource([] { return 7; });
    }
    void cleanup() { platform::Clock::setMinuteSource({}); }

    void openByEnding_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("alias");
        // The ending is matched in any case but enters the alias as written: "MID" and minute 7
        // give "MID7".
        QTest::newRow("upper-case MID") << "/m/song.MID"
                                        << "Sequencer"
                                        << "MID7";
        QTest::newRow("mixed case keeps its case") << "/m/song.Mid"
                                                   << "Sequencer"
                                                   << "Mid7";
        QTest::newRow("wave") << "/m/a.wav"
                              << "WaveAudio"
                              << "wav7";
        QTest::newRow("video") << "/m/clip.AVI"
                               << "AviVideo"
                               << "AVI7";
        // An unknown ending opens nothing and leaves the alias empty. The type is still
        // "Sequencer" because the test opened a .mid file first.
        QTest::newRow("mp3: nothing") << "/m/x.mp3"
                                      << "Sequencer"
                                      << "";
        // The whole ending has to match; starting with "mid" is not enough.
        QTest::newRow("midi, long ending") << "/m/x.midi"
                                           << "Sequencer"
                                           << "";
    }
    void openByEnding() {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, alias);
        Fixture f;
        f.media.mmOpen("/m/first.mid");
        // Drops the calls of the first open, so that entry 0 below is the first effect of the new
        // name.
        f.fake.calls.clear();
        f.media.setFileName(name);
        QCOMPARE(f.media.MediaType(), type);
        QCOMPARE(f.media.Alias(), alias);
        QCOMPARE(f.fake.calls.value(0), QString("close")); // the first file closes either way
        // An empty alias in the data row means that the device must not be asked to open the name.
        QCOMPARE(f.fake.calls.contains("open " + name), !alias.isEmpty());
        QCOMPARE(f.media.FileName(), name); // the name just assigned stays
    }

    // No command text is built from a name, so spaces and quotes reach the device as they are.
    void namesGoAsTheyAre() {
        Fixture f;
        const QString name = "/home/u/My Music/it's \"ours\".mid";
        f.media.mmOpen(name);
        QVERIFY(f.fake.calls.contains("open " + name));
        QCOMPARE(f.media.Status(), QString("stopped"));
    }

    void secondOpenClosesTheFirst() {
        Fixture f;
        f.media.setFileName("/m/a.mid");
        f.media.setFileName("/m/b.wav");
        // The order counts: the old device is closed before the new one is created, so there are
        // never two at once.
        QCOMPARE(f.fake.calls, (QStringList{"create Sequencer", "open /m/a.mid", "close",
                                            "create WaveAudio", "open /m/b.wav"}));
        QCOMPARE(f.media.FileName(), QString("/m/b.wav"));
        QCOMPARE(f.fake.live.size(), 1);
        f.media.mmOpen("/m/c.mid");
        QCOMPARE(f.media.FileName(), QString()); // an mmOpen is no assignment
    }

    void stopRewinds() {
        Fixture f;
        f.media.mmOpen("/m/a.mid");
        f.media.mmPlay();
        f.fake.advance(300);
        f.media.mmStop();
        // mmStop goes back to the start, unlike the plain "stop" command tested further down,
        // which stays where it was.
        QCOMPARE(f.media.Position(), 0.0f);
        QVERIFY(!f.media.fPlay());
        // Playing after a stop needs no second open and begins at 0.
        f.media.mmPlay();
        QCOMPARE(f.media.Status(), QString("playing"));
        QCOMPARE(f.media.Position(), 0.0f);
    }

    void settingPosition_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("playing plays on") << "play"
                                          << "playing";
        // Moving a paused file leaves it reporting "stopped", not "paused", and it does not start
        // to play.
        QTest::newRow("paused only moves") << "pause"
                                           << "stopped";
        QTest::newRow("stopped only moves") << "stop"
                                            << "stopped";
    }
    void settingPosition() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        Fixture f;
        f.media.mmOpen("/m/a.wav");
        f.media.mmPlay();
        if (before == "pause") f.media.mmPause();
        if (before == "stop") f.media.mmStop();
        // A seek alone leaves the device stopped, as the "seek to 300" command shows. For the
        // first row to pass, setPosition has to start a playing file again after the move.
        f.media.setPosition(600);
        QCOMPARE(f.media.Position(), 600.0f);
        QCOMPARE(f.media.Status(), after);
    }

    void nothingOpen() {
        Fixture f;
        f.media.mmOpen("/m/a.mid");
        f.media.mmClose();
        // Removes the close itself, so any call still recorded at the end comes from acting on
        // nothing.
        f.fake.calls.clear();
        QCOMPARE(f.media.Length(), 0.0f);
        QCOMPARE(f.media.Position(), 0.0f);
        QCOMPARE(f.media.Status(), QString());
        f.media.mmPlay();
        f.media.mmPause();
        f.media.mmStop();
        f.media.mmClose();
        f.media.mmSeek(10);
        // Commands and timer ticks obey the same rule as the methods: with no open file they do
        // not touch the device.
        f.media.setCommand("play");
        f.media.tmrPosition_Timer();
        QCOMPARE(f.fake.calls, QStringList{});
        QVERIFY(!f.media.fPlay());
        QCOMPARE(f.media.FileName(), QString());
        QCOMPARE(f.media.MediaType(), QString("Sequencer")); // kept after a close
    }

    // Autoplay follows every open, also a failed one, whose message comes first.
    void autoplayAfterEveryOpen_data() {
        QTest::addColumn<bool>("fails");
        QTest::newRow("opened") << false;
        QTest::newRow("failed") << true;
    }
    void autoplayAfterEveryOpen() {
        QFETCH(bool, fails);
        Fixture f;
        // The fake fails to open this name and gives this text, which must reach the user behind
        // the "Error opening file: " prefix.
        if (fails) f.fake.failing["/m/bad.mid"] = "the file is truncated";
        f.media.setAutoplay(true);
        f.media.setFileName("/m/bad.mid");
        // The play flag is set even when the open failed, while the device's status stays empty.
        // The two must not be taken for the same thing.
        QVERIFY(f.media.fPlay());
        QCOMPARE(f.media.Alias(), QString("mid7")); // counts as open either way
        QCOMPARE(f.media.Status(), fails ? QString() : QString("playing"));
        // One message only: the play that autoplay attempts on the failed file must not add a
        // second one.
        QCOMPARE(f.alerts.events,
                 fails ? QStringList{"message:Error opening file: the file is truncated"}
                       : QStringList{});
        if (fails) {
            f.media.mmSeek(5); // refused quietly
            QCOMPARE(f.media.Length(), 0.0f);
        }
    }

    void positionTimer() {
        Fixture f;
        QSignalSpy changes(&f.media, &MMedia::PositionChange);
        f.media.mmOpen("/m/a.mid");
        f.media.mmPlay();
        // The tick is called by hand and no event loop runs in this test, so the number of ticks,
        // and with it the number of reports, is exact.
        f.media.tmrPosition_Timer();
        QCOMPARE(changes.size(), 0); // still at 0
        f.fake.advance(250);
        f.media.tmrPosition_Timer();
        // The second tick finds the position still at 250 and must not report it again.
        f.media.tmrPosition_Timer();
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).toFloat(), 250.0f);
        // The last position survives a close; a new file at 0 reports its 0.
        f.media.mmClose();
        QCOMPARE(f.media.LastPosition(), 250.0f);
        f.media.mmOpen("/m/b.mid");
        f.media.tmrPosition_Timer();
        // The step from the remembered 250 to 0 counts as a change, although the new file has not
        // moved.
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.at(1).at(0).toFloat(), 0.0f);
    }

    // The handler of the change runs before the repeat test: stopping at the end (which
    // rewinds) lets the repeat play the file again from its beginning.
    void repeatAfterTheHandlerStops_data() {
        QTest::addColumn<bool>("repeat");
        QTest::newRow("repeat") << true;
        QTest::newRow("no repeat") << false;
    }
    void repeatAfterTheHandlerStops() {
        QFETCH(bool, repeat);
        Fixture f;
        // Set before the open, so that the file gets this length.
        f.fake.defaultLength = 400;
        f.media.setRepeat(repeat);
        QStringList seen;
        // Sender and receiver share a thread, so the handler runs inside the tick, before the tick
        // goes on to its repeat test.
        connect(&f.media, &MMedia::PositionChange, this, [&](float position) {
            seen << f.media.Status();
            if (position == f.media.Length()) f.media.mmStop();
        });
        f.media.mmOpen("/m/a.mid");
        f.media.mmPlay();
        f.fake.advance(400);
        f.media.tmrPosition_Timer();
        // At the end the device has already stopped by itself when the handler is called, and the
        // handler is called once.
        QCOMPARE(seen, QStringList{"stopped"});
        QCOMPARE(f.media.Position(), 0.0f);
        // One tick does it all: it reports 400, the handler stops and rewinds, and the repeat then
        // plays from 0.
        QCOMPARE(f.media.Status(), repeat ? QString("playing") : QString("stopped"));
        QCOMPARE(f.media.fPlay(), repeat);
    }

    void commands_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("status");
        QTest::addColumn<float>("position");
        QTest::newRow("play") << "PLAY"
                              << "playing" << 100.0f;
        QTest::newRow("pause") << "pause"
                               << "paused" << 100.0f;
        // The command stops at 100 without rewinding, and its word is accepted in any case.
        QTest::newRow("stop") << "Stop"
                              << "stopped" << 100.0f;
        QTest::newRow("seek") << "seek to 300"
                              << "stopped" << 300.0f;
        // The fake's usual length is 1000, so 5000 is refused and the file plays on as if nothing
        // had been asked.
        QTest::newRow("seek beyond the end") << "seek to 5000"
                                             << "playing" << 100.0f;
        QTest::newRow("close") << "close"
                               << "" << 0.0f;
        QTest::newRow("unknown word") << "record"
                                      << "playing" << 100.0f;
        // The open file's alias is mid7. A command that names another alias must not act on it.
        QTest::newRow("another alias") << "pause wav3"
                                       << "playing" << 100.0f;
        // The text is taken as a whole: beginning with "stop" does not make it a stop.
        QTest::newRow("shell text") << "stop; rm -f x"
                                    << "playing" << 100.0f;
    }
    void commands() {
        QFETCH(QString, command);
        QFETCH(QString, status);
        QFETCH(float, position);
        Fixture f;
        f.media.mmOpen("/m/a.mid");
        f.media.mmPlay();
        f.fake.advance(100);
        QSignalSpy reports(&f.media, &MMedia::PropertyChanged);
        f.media.setCommand(command);
        QCOMPARE(f.media.Status(), status);
        QCOMPARE(f.media.Position(), position);
        // Setting a command is no property change, whatever the command does.
        QCOMPARE(reports.size(), 0);
        // The alias remains even after the "close" command, although status and position are then
        // empty.
        QCOMPARE(f.media.Alias(), QString("mid7"));
    }

    // A waiting play returns once the media has played to its end.
    void waitingPlay() {
        Fixture f;
        f.media.setWait(true);
        f.media.mmOpen("/m/a.wav");
        // Has to be set up before mmPlay, which does not return until the end. It can fire only if
        // the waiting play lets events run.
        QTimer::singleShot(50, this, [&] { f.fake.advance(1000); });
        f.media.mmPlay();
        QCOMPARE(f.media.Status(), QString("stopped"));
        QCOMPARE(f.media.Position(), 1000.0f);
    }

    void propertyBag() {
        Fixture f;
        QSignalSpy reports(&f.media, &MMedia::PropertyChanged);
        f.media.setFileName("/m/a.mid");
        f.media.setWait(true);
        f.media.setRepeat(true);
        // Autoplay was already false, yet setting it still reports, hence four reports for four
        // setters.
        f.media.setAutoplay(false);
        QCOMPARE(reports.size(), 4);
        QStringList keys;
        for (const auto& r : reports)
            keys << r.at(0).toString();
        QCOMPARE(keys, (QStringList{"Filename", "Wait", "Repeat", "Autoplay"}));

        platform::PropertyBag written;
        f.media.WriteProperties(written);
        // Autoplay is missing because it holds its default, false. The keys come back in
        // alphabetical order, not in the order of setting.
        QCOMPARE(written.values().keys(), (QStringList{"Filename", "Repeat", "Wait"}));

        Fixture g;
        // The keys are matched in any case, and the properties absent here keep their default of
        // false.
        g.media.ReadProperties(platform::PropertyBag(
            {{"FILENAME", "/m/z.mid"}, {"position", 12.5f}, {"autoPlay", true}}));
        QCOMPARE(g.media.FileName(), QString("/m/z.mid"));
        QCOMPARE(g.media.StoredPosition(), 12.5f);
        QVERIFY(g.media.Autoplay());
        QVERIFY(!g.media.Repeat() && !g.media.Wait());
        QCOMPARE(g.fake.calls, QStringList{}); // loading opens nothing
        QCOMPARE(g.media.Position(), 0.0f);    // nor is the stored position applied
    }

    void closesWhenDestroyed() {
        // Lives outside the block so that it can be inspected after the control is gone.
        doubles::MediaFake fake;
        {
            // A control without an alert receiver is allowed; nothing fails here, so no message is
            // needed.
            MMedia media(&fake, nullptr);
            media.mmOpen("/m/a.mid");
        }
        QCOMPARE(fake.calls.last(), QString("close"));
        QCOMPARE(fake.live.size(), 0);
    }
};

QTEST_MAIN(TestMMedia)
#include "tst_mmedia.moc"
