// The jukebox's playlist, moves, end-of-file rule, steps and bar, on a recording media control.
#include "media/modJukebox.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

// Records what the jukebox asks; plays by the flags a media control keeps.
struct FakeMedia : JukeboxMedia {
    // Open requests go here and the transport actions go into calls, so a test can count the files
    // opened without filtering out plays and stops.
    QStringList opened;
    QStringList calls;
    bool playing = false;
    QString type = "Sequencer";
    float length = 1000, position = 0;
    bool repeat = false, autoplay = false;

    bool fPlay() const override { return playing; }
    QString MediaType() const override { return type; }
    // Opening rewinds, and it plays at once only under autoplay. The type is not taken from the
    // name's ending, so a test that needs another type sets it, and sets position and playing
    // after the open.
    void setFileName(const QString& f) override {
        opened << f;
        position = 0;
        playing = autoplay;
    }
    float Length() override { return length; }
    float Position() override { return position; }
    // Takes the value without clamping. A position that stays inside the file is therefore the
    // jukebox's work, which the seek and hold tests rely on.
    void setPosition(float p) override {
        calls << QString("seek %1").arg(p);
        position = p;
    }
    // The comma runs both parts: first the call is recorded, then the flag changes.
    void mmPlay() override { calls << "play", playing = true; }
    void mmPause() override { calls << "pause", playing = false; }
    // A stop rewinds, while a pause keeps the position.
    void mmStop() override { calls << "stop", playing = false, position = 0; }
    void mmClose() override { calls << "close", playing = false; }
    bool Repeat() const override { return repeat; }
    bool Autoplay() const override { return autoplay; }
};

struct FakeView : JukeboxView {
    QStringList list;
    int selected = -1;
    QString title;
    // The -1 values mean that no bar has been drawn yet.
    float barLength = -1, barPosition = -1;
    bool frozen = false;
    // A hook for one pump: a test puts here what should happen while a load lets events run.
    std::function<void()> onPump;
    void ClearList() override { list.clear(), selected = -1; }
    void FreezeList(bool f) override { frozen = f; }
    void AddEntries(const QStringList& names) override { list += names; }
    void SelectEntry(int i) override { selected = i; }
    int SelectedEntry() const override { return selected; }
    void ShowTitle(const QString& t) override { title = t; }
    void DrawBar(float l, float p) override { barLength = l, barPosition = p; }
    void PumpEvents() override {
        // The hook is emptied before it runs. A hook that opens another file may cause a further
        // pump, which then finds nothing to run instead of starting the same hook again.
        if (auto pump = std::exchange(onPump, nullptr)) pump();
    }
};

// Creates an empty file, since the listing tests need only names. The parent folder must already
// exist. QVERIFY returns from this helper alone, so the calling test runs on, already marked as
// failed.
void Touch(const QString& path) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

// Each test, and each data row, gets a new jukebox between fresh fakes and an empty folder. A
// typical test creates files, lets Open answer the file dialog, triggers one action, then reads
// what the two fakes recorded.
class tst_jukebox : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    FakeMedia media_;
    FakeView view_;
    // Declared after the fakes it works on, so it is destroyed before them.
    std::unique_ptr<modJukebox> jukebox_;

    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Stands in for a user picking a file. The dialog captures name by reference, so it is good
    // only for the call made right below; a test that opens again installs a new one.
    void Open(const QString& name) {
        jukebox_->setOpenDialog([&] {
            // The choice carries the full path and the bare file name. For "My Music/Tune.mid" the
            // second is "Tune.mid", and that part is what ends up as the title.
            return JukeboxChoice{Path(name), QFileInfo(name).fileName()};
        });
        jukebox_->OpenJukeboxFile();
    }
    void Folder(const QStringList& names) {
        for (const QString& n : names)
            Touch(Path(n));
    }

private slots:
    void init() {
        // A failure here makes Qt Test skip the test function, so no test runs without its folder.
        QVERIFY(dir_.isValid());
        // Assigning a new value drops the flags and records of the previous test, while the object
        // keeps its address.
        media_ = FakeMedia{};
        view_ = FakeView{};
        jukebox_ = std::make_unique<modJukebox>(media_, view_);
    }
    void cleanup() {
        // The jukebox goes first, so none of its timers can act while the folder and the clock are
        // being reset.
        jukebox_.reset();
        // One temporary folder serves the whole run. It is deleted with its contents and made
        // again under the same path, because a leftover file would show up in the next listing.
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
        platform::Clock::setSecondSource({});
    }

    void listsTheFolder_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("same extension only")
            << QStringList{"a.mid", "b.mid", "c.wav"} << "b.mid" << QStringList{"a.mid", "b.mid"};
        // A case-sensitive sort would put SONG.MID first, as capitals come before small letters.
        // The expected order ignores case, and the listed names keep their own spelling.
        QTest::newRow("any case, name order")
            << QStringList{"b.mid", "SONG.MID", "a.Mid"} << "b.mid"
            << QStringList{"a.Mid", "b.mid", "SONG.MID"};
        // If the first dot decided, the three letters after it would be "Int" and x.Int would be
        // listed. The ending has to be "mid".
        QTest::newRow("last dot decides")
            << QStringList{"01.Intro.mid", "02.Outro.mid", "x.Int"} << "01.Intro.mid"
            << QStringList{"01.Intro.mid", "02.Outro.mid"};
        QTest::newRow("spaces, quotes, letters")
            << QStringList{"my \"best\" song.wav", "ÄÖü 音.wav"} << "ÄÖü 音.wav"
            << QStringList{"my \"best\" song.wav", "ÄÖü 音.wav"};
    }
    void listsTheFolder() {
        QFETCH(QStringList, files);
        QFETCH(QString, chosen);
        QFETCH(QStringList, listed);
        // The files must exist before Open, which reads the folder.
        Folder(files);
        Open(chosen);
        QCOMPARE(view_.list, listed);
        // The selected row follows from the sorted list, not from the order of creation: b.mid is
        // row 1 in the first data row.
        QCOMPARE(view_.selected, listed.indexOf(chosen));
        QCOMPARE(view_.title, chosen);
        QCOMPARE(media_.opened, QStringList{Path(chosen)});
        QVERIFY(jukebox_->JukeboxLoaded());
        // Checks the final state: whatever freezing the load did has to be undone by its end.
        QVERIFY(!view_.frozen);
    }

    // Links to files count; folders, broken links and other types do not.
    void acceptsFilesAndTheirLinks() {
        Folder({"a.mid"});
        // This folder's name matches the pattern, so only a check of the entry's kind can keep it
        // out.
        QVERIFY(QDir().mkdir(Path("dir.mid")));
        QVERIFY(QFile::link(Path("a.mid"), Path("link.mid")));
        QVERIFY(QFile::link(Path("gone.mid"), Path("broken.mid")));
        QCOMPARE(modJukebox::ScanJukeboxFolder(dir_.path(), "*.mid"),
                 (QStringList{"a.mid", "link.mid"}));
        // A folder that does not exist gives an empty list rather than an error.
        QCOMPARE(modJukebox::ScanJukeboxFolder(Path("missing"), "*.mid"), QStringList{});
    }

    void folderKeepsItsCase() {
        QVERIFY(QDir().mkdir(Path("My Music")));
        Touch(Path("My Music/Tune.mid"));
        Open("My Music/Tune.mid");
        // The folder ends with a slash, so a list entry can be appended to it directly.
        QCOMPARE(jukebox_->JukeboxFolder(), Path("My Music") + "/");
        // With one file, next wraps from 0 to 0. The second open therefore shows the path as built
        // from the stored folder and the list entry, where a changed case would appear.
        jukebox_->PlayNextFile(false);
        QCOMPARE(media_.opened.last(), Path("My Music/Tune.mid"));
    }

    void cancelChangesNothing() {
        Folder({"a.mid", "b.mid"});
        Open("a.mid");
        // A default-made choice is the answer of a cancelled dialog. The list must stay, and the
        // one recorded open is the first file's.
        jukebox_->setOpenDialog([] { return JukeboxChoice{}; });
        jukebox_->OpenJukeboxFile();
        QCOMPARE(view_.list, (QStringList{"a.mid", "b.mid"}));
        QCOMPARE(media_.opened.size(), 1);
    }

    void moves_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<int>("expected");
        QTest::newRow("next on the last wraps") << 2 << false << 0;
        QTest::newRow("previous on the first wraps") << 0 << true << 2;
        QTest::newRow("next") << 0 << false << 1;
    }
    void moves() {
        QFETCH(int, start);
        QFETCH(bool, previous);
        QFETCH(int, expected);
        Folder({"a.mid", "b.mid", "c.mid"});
        // The names are already in sorted order, so start is also the index in the list.
        Open(QStringList{"a.mid", "b.mid", "c.mid"}[start]);
        jukebox_->PlayNextFile(previous);
        QCOMPARE(jukebox_->JukeboxIndex(), expected);
        QCOMPARE(view_.selected, expected);
        QCOMPARE(media_.opened.last(), Path(view_.list[expected]));
    }

    // The row names are the last digits of the second. From index 3 of 10 files the expected
    // values work out as adding an even digit and subtracting an odd one, wrapped by 9, the last
    // index: 3 + 8 = 11 and 11 - 9 = 2; 3 - 5 = -2 and -2 + 9 = 7; 0 stays on 3.
    void random_data() {
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("expected");
        QTest::newRow("8") << 38 << 2;
        QTest::newRow("5") << 15 << 7;
        QTest::newRow("0") << 0 << 3;
    }
    void random() {
        QFETCH(int, second);
        QFETCH(int, expected);
        QStringList names;
        // Names 0.mid to 9.mid make each name's digit equal to its index.
        for (int i = 0; i < 10; ++i)
            names << QString("%1.mid").arg(i);
        Folder(names);
        Open("3.mid");
        platform::Clock::setSecondSource([second] { return second; });
        jukebox_->PlayRandomFile();
        QCOMPARE(jukebox_->JukeboxIndex(), expected);
    }

    // The end of a file under each mode: what opens next.
    void endOfFile_data() {
        QTest::addColumn<bool>("autoplay");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("random");
        // An index in the list, or -1 when no further file may open.
        QTest::addColumn<int>("opens");
        QTest::newRow("autoplay goes on, last to first") << true << false << false << 0;
        QTest::newRow("repeat wins over the rest") << true << true << true << -1;
        QTest::newRow("random without autoplay") << false << false << true << 1;
        QTest::newRow("no mode: stays stopped") << false << false << false << -1;
    }
    void endOfFile() {
        QFETCH(bool, autoplay);
        QFETCH(bool, repeat);
        QFETCH(bool, random);
        QFETCH(int, opens);
        Folder({"a.mid", "b.mid", "c.mid"});
        Open("c.mid");
        media_.autoplay = autoplay;
        media_.repeat = repeat;
        jukebox_->setJukeboxRandom(random);
        platform::Clock::setSecondSource([] { return 1; }); // odd 1: index 2 -> 1
        // Halfway through the fake's length of 1000, so no mode may act yet.
        jukebox_->Jukebox_PositionChange(500);
        QCOMPARE(media_.opened.size(), 1); // not yet the end
        jukebox_->Jukebox_PositionChange(media_.length);
        // The stop is expected in every mode, also under repeat. There the jukebox opens nothing,
        // and playing again is left to the media control.
        QVERIFY(media_.calls.contains("stop"));
        if (opens < 0)
            QCOMPARE(media_.opened.size(), 1);
        else
            QCOMPARE(media_.opened.last(), Path(view_.list[opens]));
    }

    void emptyListOpensNothing() {
        // Nothing was opened, so the list has no entries. Each way to move on must cope with a
        // count of zero, even with autoplay and random both on.
        media_.autoplay = true;
        jukebox_->setJukeboxRandom(true);
        jukebox_->PlayNextFile(false);
        jukebox_->PlayRandomFile();
        jukebox_->Jukebox_PositionChange(media_.length);
        QVERIFY(media_.opened.isEmpty());
    }

    void seekByTheBar_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<float>("target");
        // The bar is 138 wide, so 69 / 138 * 60000 = 30000. A click outside the bar goes to the
        // nearer end.
        QTest::newRow("middle") << 69.0 << 30000.f;
        QTest::newRow("left of the bar") << -5.0 << 0.f;
        QTest::newRow("right of the bar") << 200.0 << 60000.f;
    }
    void seekByTheBar() {
        QFETCH(double, x);
        QFETCH(float, target);
        media_.length = 60000;
        jukebox_->SeekPositionBar(x, 60000);
        QCOMPARE(media_.position, target);
        // The bar is redrawn by the seek itself, without waiting for a position report.
        QCOMPARE(view_.barPosition, target);
    }

    // A click on forward of a playing wave file: one step, and it plays on.
    void forwardClick() {
        Folder({"a.wav"});
        Open("a.wav");
        media_.type = "WaveAudio";
        media_.length = 60000;
        // Set after Open, which would have put the position back to 0 and the playing flag to off.
        media_.position = 1000;
        media_.playing = true;
        jukebox_->PositionRepeat(modJukebox::ForwardButton, true);
        // The release comes long before the half second of a hold is over, so there is a single
        // step: 1000 + 500 = 1500.
        jukebox_->StepButtonUp(modJukebox::ForwardButton);
        QCOMPARE(media_.position, 1500.f);
        QVERIFY(media_.playing);
        QVERIFY(!jukebox_->tmrPositionFF().isActive());
        // The exact list matters: the file pauses before the seek and resumes once after it.
        QCOMPARE(media_.calls, (QStringList{"pause", "seek 1500", "play"}));
    }

    // Held: nothing for half a second, then a step every 5 ms; a step past an end is refused.
    void forwardHold() {
        Folder({"a.mid"});
        Open("a.mid");
        // Since a step past the end is refused, 100 is reached only if the steps land on it
        // exactly. Keep the length a whole number of steps.
        media_.length = 100;
        jukebox_->PositionRepeat(modJukebox::ForwardButton, true);
        QTest::qWait(300);
        QCOMPARE(media_.position, 0.f);
        QTRY_COMPARE_WITH_TIMEOUT(media_.position, 100.f, 2000);
        QCOMPARE(jukebox_->tmrPositionFF().interval(), 5);
        // Time for about ten more ticks at 5 ms. The fake would accept a position above 100, so
        // only the jukebox can hold it there.
        QTest::qWait(50);
        QCOMPARE(media_.position, 100.f); // refused beyond the end
        jukebox_->StepButtonUp(modJukebox::ForwardButton);
        QVERIFY(!jukebox_->PositionRepeatOn());
    }

    // An open arriving while a load lets events run: the list is the newer folder, whole.
    void loadDuringLoad() {
        Folder({"a.mid", "b.mid"});
        QVERIFY(QDir().mkdir(Path("other")));
        Touch(Path("other/x.wav"));
        // Runs inside the outer Open, at its first pump. After it returns, the older load must
        // notice that it was overtaken and neither add its names nor open a.mid.
        view_.onPump = [&] { Open("other/x.wav"); };
        Open("a.mid");
        QCOMPARE(view_.list, QStringList{"x.wav"});
        QCOMPARE(media_.opened, QStringList{Path("other/x.wav")});
        QCOMPARE(jukebox_->JukeboxTitle(), QString("x.wav"));
    }

    void unloadDuringLoad() {
        Folder({"a.mid"});
        // The interrupted load has to give up here too: filling the list or opening a.mid
        // afterwards would undo the unload.
        view_.onPump = [&] { jukebox_->UnloadJukebox(); };
        Open("a.mid");
        QVERIFY(view_.list.isEmpty());
        QVERIFY(media_.opened.isEmpty());
        QVERIFY(!jukebox_->JukeboxLoaded());
    }

    void bar_data() {
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("position");
        QTest::addColumn<int>("filledTo"); // last filled pixel of row 3, -1 none
        QTest::newRow("half") << 60000.0 << 30000.0 << 69;
        // With no length there is nothing to divide by, so not even pixel 0 is filled. Compare
        // "0.5 to 0", where the fill does reach pixel 0.
        QTest::newRow("no length: scale only") << 0.0 << 0.0 << -1;
        // The position works out at x 138, one past the last column, so the fill ends at 137.
        QTest::newRow("the end") << 100.0 << 100.0 << 137;
        // A length of Width makes the position the bar's x: halves go to the even neighbour.
        const double w = PositionBar::Width;
        QTest::newRow("0.5 to 0") << w << 0.5 << 0;
        QTest::newRow("1.5 to 2") << w << 1.5 << 2;
        QTest::newRow("2.5 to 2") << w << 2.5 << 2;
        QTest::newRow("2.51 to 3") << w << 2.51 << 3;
        // Rounding halves upward would give 69 here, yet would still pass the 69.5 and 1.5 rows.
        // Rows on both sides of an even number are needed to tell the two rules apart.
        QTest::newRow("68.5 to 68") << w << 68.5 << 68;
        QTest::newRow("69.5 to 70") << w << 69.5 << 70;
        QTest::newRow("136.5 to 136") << w << 136.5 << 136;
    }
    void bar() {
        QFETCH(double, length);
        QFETCH(double, position);
        QFETCH(int, filledTo);
        // A new QImage has undefined pixels, so the black ones checked below must be painted by
        // DrawPositionBar too.
        QImage picture(PositionBar::Width, PositionBar::Height, QImage::Format_RGB32);
        PositionBar::DrawPositionBar(picture, length, position);
        const QRgb black = qRgb(0, 0, 0);
        // Stays -1 when row 3 is black all the way.
        int last = -1;
        for (int x = 0; x < PositionBar::Width; ++x)
            if (picture.pixel(x, 3) != black) last = x;
        QCOMPARE(last, filledTo);
        // The scale is checked for every data row, so it must appear with and without a length and
        // must not depend on the fill.
        QVERIFY(picture.pixel(50, 16) != black); // the base line
        QVERIFY(picture.pixel(69, 11) != black); // the middle tick
        QCOMPARE(picture.pixel(69, 10), black);  // which starts at row 11
        QCOMPARE(picture.pixel(50, 12), black);
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(tst_jukebox)
#include "tst_jukebox.moc"
