// The jukebox in the main window, on the media double: the transport buttons, the open
// dialog, the list, the bar and the switch back to the keyboard.

#include "MainWindowRig.h"
#include "MediaDoubles.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace B = StripButton;
namespace L = StatusLabel;

namespace {
// Runs `answer` on the open dialog once it is up, inside its modal loop.
void AnswerDialog(std::function<void(QFileDialog&)> answer) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        poll->deleteLater();
        poll->stop();
        answer(*dialog);
    });
    poll->start(10);
}

// The names the dialog lists, once its folder has been read.
QStringList Listed(QFileDialog& dialog) {
    auto* view = dialog.findChild<QListView*>("listView");
    if (!view) return {};
    QStringList names;
    for (int wait = 0; wait < 200 && names.isEmpty(); ++wait) {
        QTest::qWait(10);
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            names << view->model()->index(row, 0, root).data().toString();
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}
} // namespace

class TestJukeboxWindow : public QObject, MainWindowRig {
    Q_OBJECT

    QTemporaryDir dir;
    doubles::MediaFake* fake = nullptr;

    MMedia& media() const { return *window().media(); }
    void click(int index) {
        QTest::mouseClick(window().button(index), Qt::LeftButton, {}, QPoint(3, 3));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QString title() const { return window().jukeboxTitle()->text(); }
    QStringList listed() const {
        QStringList names;
        for (int i = 0; i < window().jukeboxList()->count(); ++i)
            names << window().jukeboxList()->item(i)->text();
        return names;
    }

    void Start(const QByteArray& settings = {}) {
        newServices();
        if (!settings.isEmpty()) t->settings.write(settings);
        auto media = std::make_unique<doubles::MediaFake>();
        fake = media.get();
        t->services.media = std::move(media);
        make();
        load();
    }
    // The open button, answered with a file of the folder (and a filter in the dialog's form).
    void Open(const QString& name, const QString& filter = {}) {
        AnswerDialog([this, name, filter](QFileDialog& dialog) {
            if (!filter.isEmpty()) dialog.selectNameFilter(filter);
            // Typed into the file name box, as a user does
            dialog.findChild<QLineEdit*>("fileNameEdit")->setText(path(name));
            QMetaObject::invokeMethod(&dialog, "accept"); // as the Open button does
        });
        click(B::Open);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        for (const char* name : {"a.mid", "b.mid", "c.mid", "d.wav", "SONG.MID", "notes.txt"})
            doubles::WriteFile(dir.path(), name, "x");
    }
    void init() {
        Start();
        window().jukeboxMenu()->trigger();
    }
    void cleanup() { w.reset(); }

    void transportButtons_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QStringList>("calls"); // %1: the folder
        QTest::addColumn<QString>("title");
        const QStringList none;
        const QStringList openA{"close", "create Sequencer", "open %1/a.mid"};
        const QStringList openC{"close", "create Sequencer", "open %1/c.mid"};
        QTest::newRow("play") << int(B::Play) << true << QStringList{"play"} << "b.mid";
        QTest::newRow("pause") << int(B::Pause) << true << QStringList{"pause"} << "b.mid";
        QTest::newRow("stop") << int(B::Stop) << true << QStringList{"stop", "seek 0"} << "b.mid";
        QTest::newRow("prev file") << int(B::PrevFile) << true << openA << "a.mid";
        QTest::newRow("next file") << int(B::NextFile) << true << openC << "c.mid";
        QTest::newRow("rewind") << int(B::Rewind) << true << none << "b.mid"; // before 0
        QTest::newRow("forward") << int(B::Forward) << true << QStringList{"seek 10"} << "b.mid";
        for (int b = B::Play; b <= B::NextFile; ++b)
            QTest::newRow(qPrintable(QString("not loaded %1").arg(b)))
                << b << false << none << "Jukebox";
    }
    void transportButtons() {
        QFETCH(int, button);
        QFETCH(bool, loaded);
        QFETCH(QStringList, calls);
        QFETCH(QString, title);
        if (loaded) {
            Open("b.mid");
            QCOMPARE(listed(), (QStringList{"a.mid", "b.mid", "c.mid", "SONG.MID"}));
            QCOMPARE(window().jukeboxList()->currentRow(), 1);
        }
        fake->calls.clear();
        click(button);
        QCOMPARE(fake->calls, calls.replaceInStrings("%1", dir.path()));
        QCOMPARE(this->title(), title);
    }

    // A short click steps once and plays on; a hold pauses, steps every 5 ms after half a
    // second and plays on from the release. The metronome rests while the button is held.
    void forwardClickAndHold() {
        w.reset();
        Start();
        click(B::Tempo);
        window().jukeboxMenu()->trigger();
        fake->lengths[path("d.wav")] = 60000;
        Open("d.wav");
        click(B::Play);
        fake->advance(1000);
        click(B::Forward);
        QCOMPARE(media().Position(), 1500.f);
        QCOMPARE(media().Status(), QString("playing"));

        GlyphButton* forward = window().button(B::Forward);
        QTest::mousePress(forward, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(!window().metronome()->tempoTimer().isActive());
        QTest::qWait(300);
        QCOMPARE(media().Position(), 1500.f); // nothing before half a second
        QTRY_VERIFY(media().Position() >= 1500.f + 5 * 500);
        QVERIFY(!media().fPlay()); // paused for the steps
        QTest::mouseRelease(forward, Qt::LeftButton, {}, QPoint(3, 3));
        const float released = media().Position();
        QTest::qWait(50);
        QCOMPARE(media().Position(), released); // the steps end with the release
        QCOMPARE(media().Status(), QString("playing"));
        QVERIFY(window().metronome()->tempoTimer().isActive());
    }

    // A cancelled dialog leaves the list and the playing file; the next dialog starts in the
    // folder and with the filter chosen last.
    void cancelledDialogChangesNothing() {
        Open("b.mid", "Midi files(*.mid) (*.mid)");
        click(B::Play);
        fake->calls.clear();
        QString folder, filter;
        QStringList shown;
        AnswerDialog([&](QFileDialog& dialog) {
            folder = dialog.directory().absolutePath();
            filter = dialog.findChild<QComboBox*>("fileTypeCombo")->currentText(); // as shown
            shown = Listed(dialog);
            dialog.reject();
        });
        click(B::Open);
        QCOMPARE(folder, QDir(dir.path()).absolutePath());
        QCOMPARE(filter, QString("Midi files(*.mid)"));
        QCOMPARE(shown, (QStringList{"a.mid", "b.mid", "c.mid", "SONG.MID"})); // any case
        QVERIFY(fake->calls.isEmpty());
        QCOMPARE(listed(), (QStringList{"a.mid", "b.mid", "c.mid", "SONG.MID"}));
        QCOMPARE(title(), QString("b.mid"));
        QCOMPARE(media().FileName(), path("b.mid"));
        QCOMPARE(media().Status(), QString("playing"));
        QVERIFY(window().jukebox()->JukeboxLoaded());
    }

    void listClickOpensTheEntry() {
        Open("b.mid");
        QListWidget* list = window().jukeboxList();
        const QRect first = list->visualItemRect(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(media().FileName(), path("a.mid"));
        QCOMPARE(title(), QString("a.mid"));
    }

    // The position timer moves the bar; a release on the bar seeks under the pointer.
    void theBarFollowsAndSeeks() {
        fake->lengths[path("d.wav")] = 60000;
        Open("d.wav");
        click(B::Play);
        fake->advance(30000);
        media().tmrPosition_Timer();
        const QImage& bar = window().positionBar()->picture();
        const QRgb ink = platform::SystemColor(platform::SysColor::Window).rgb();
        QCOMPARE(bar.pixel(68, 3), ink);
        QCOMPARE(bar.pixel(72, 3), QColor(Qt::black).rgb());
        fake->calls.clear();
        PositionBarView* view = window().positionBar();
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(103, 8));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(103, 8));
        QCOMPARE(fake->calls.first(), QString("seek 44782"));
        QCOMPARE(media().Status(), QString("playing"));
    }

    void switchBackUnloads() {
        Open("b.mid");
        click(B::Play);
        window().jukeboxMenu()->trigger();
        QVERIFY(!w->shell().JukeboxMode);
        QCOMPARE(window().jukeboxList()->count(), 0);
        QVERIFY(!window().jukebox()->JukeboxLoaded());
        QVERIFY(media().Alias().isEmpty());
        QVERIFY(fake->live.isEmpty());
        QCOMPARE(fake->calls.last(), QString("close"));
        fake->calls.clear();
        click(B::Play);
        QVERIFY(fake->calls.isEmpty());
    }

    // The random mode is read from and written to the settings file, and its tip follows it.
    void randomModeIsStoredAndShown() {
        w.reset();
        Start("[Jukebox]\nRandom=True\n");
        window().jukeboxMenu()->trigger(); // the mode buttons lie under the keyboard
        QTest::mouseMove(window().button(B::RandomPlay), QPoint(4, 4));
        QCOMPARE(window().label(L::TipBar)->text(), QString("Random play True"));
        click(B::RandomPlay);
        QVERIFY(!window().jukebox()->JukeboxRandom());
        w->CloseMainWindow();
        QVERIFY(t->settings.read().contains("Random=False"));
    }
};

QTEST_MAIN(TestJukeboxWindow)
#include "tst_jukeboxwindow.moc"
