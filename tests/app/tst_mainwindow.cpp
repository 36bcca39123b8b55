// The main window on recording services: start-up, the control strip's commands, the
// selector following the channel, tips.

#include "Keys.h"
#include "KlavoraTestAccess.h"
#include "MainWindowRig.h"
#include "app/GlyphButton.h"
#include "keyboard/Klavora.h"
#include "platform/input/MouseCodes.h"

#include "media/frmOption.h"
#include "platform/audio/OutputDiagnostics.h"
#include "volume/VolumeBar.h"
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QToolTip>
#include <QtTest>
#include <new>

using doubles::MessageTexts;
namespace B = StripButton;
namespace L = StatusLabel;

namespace {
// A recording output whose sends can run out of memory, as any allocation might.
class OutOfMemoryMidi : public doubles::MidiRecorder {
public:
    // Throws before the base call, so a message that fails is missing from `sent`.
    void shortMsg(std::uint32_t message) override {
        if (outOfMemory) throw std::bad_alloc();
        MidiRecorder::shortMsg(message);
    }
    // Starts false so that a window can load normally; the test turns it on afterwards.
    bool outOfMemory = false;
};
} // namespace

class TestMainWindow : public QObject, MainWindowRig {
    Q_OBJECT

    GlyphButton* button(int index) const { return window().button(index); }
    QString text(int label) const { return window().label(label)->text(); }
    QComboBox* selector() const { return window().selector(); }
    Klavora* keyboard() const { return window().keyboard(); }
    void click(int index) { QTest::mouseClick(button(index), Qt::LeftButton, {}, QPoint(3, 3)); }
    void hover(int index) { QTest::mouseMove(button(index), QPoint(4, 4)); }
    QString tip() const { return text(L::TipBar); }
    // The window in front with the keyboard's focus, as the keys find it.
    void activate() {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QVERIFY(keyboard()->hasFocus());
    }

private slots:
    void init() { start(); }
    void cleanup() { w.reset(); }

    void startUpState() {
        QCOMPARE(tip(), QString("Ready"));
        QCOMPARE(button(B::KeyPlay)->text(), QString("Play")); // a new file keeps keys still
        QCOMPARE(text(L::TempoNumber), QString("120"));
        QCOMPARE(button(B::Time)->text(), QString("4"));
        QCOMPARE(selector()->currentText(), QString("1:Acoustic Grand Piano"));
        // Entries 1 to 128 are the instruments and entry 129, at index 128, is the drum set. The
        // index is thus one less than the number shown.
        QCOMPARE(selector()->count(), 129);
        QVERIFY(!keyboard()->KeyPlaying());
    }

    // Why a start is silent, which standard error says, is also the tip bar's tool tip for a
    // user who started it from the menu; the bar's text stays the device's state.
    void tipBarTellsWhyTheStartIsSilent() {
        QVERIFY(window().label(L::TipBar)->toolTip().isEmpty()); // a start with nothing to say
        w.reset(); // one window, so that the pointer finds the one below
        doubles::TestServices silent;
        silent.services.report = std::make_unique<platform::OutputReport>([](const QString&) {});
        silent.services.report->report(platform::OutputFailure::NoAudioServer,
                                       platform::OutputDiagnostics::NoAudioServer({"pulseaudio"}));
        frmMain started(silent.services);
        started.Form_Load();
        started.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&started));
        QLabel* tipBar = frmMainTestAccess{started}.label(L::TipBar);
        QCOMPARE(tipBar->text(), QString("Ready"));

        // A reason the sound's own thread finds out after the start shows too.
        silent.services.report->report(platform::OutputFailure::SoundFontUnreadable,
                                       platform::OutputDiagnostics::SoundFontUnreadable("/a.sf2"));
        QTest::mouseMove(tipBar, QPoint(20, 5));
        QTest::mouseMove(tipBar, QPoint(22, 6));
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), silent.services.report->reasons());
        QVERIFY2(QToolTip::text().startsWith("no sound: no audio server"),
                 qPrintable(QToolTip::text()));
        QVERIFY2(QToolTip::text().contains("/a.sf2"), qPrintable(QToolTip::text()));
    }

    void channelTenShowsTheDrumSet() {
        keyboard()->setChannelMusical(1);
        for (int i = 0; i < 8; ++i)
            click(B::NextChannel);
        QCOMPARE(text(L::ChannelNumber), QString("9"));
        keyboard()->instrument().ChangeMusical(41); // channel 9 plays a violin
        t->midi->sent.clear();
        click(B::NextChannel);
        QCOMPARE(text(L::ChannelNumber), QString("10"));
        QCOMPARE(selector()->currentText(), QString("129:Drum Set"));
        for (const QString& m : MessageTexts(t->midi->sent))
            QVERIFY2(!m.startsWith('c'), qPrintable("program change on channel 10: " + m));
        t->midi->sent.clear();
        click(B::PrevChannel);
        QCOMPARE(selector()->currentText(), QString("41:Violin"));
        QVERIFY(MessageTexts(t->midi->sent).contains("c8 28"));
    }

    void anyChoiceOnChannelTenSnapsToTheDrumSet() {
        keyboard()->instrument().ChangeChannel(9);
        selector()->setCurrentIndex(40);
        QCOMPARE(selector()->currentText(), QString("129:Drum Set"));
        QCOMPARE(keyboard()->ChannelMusical(), 1);
        keyboard()->instrument().ChangeChannel(10); // on to channel 11, with its own instrument
        keyboard()->setChannelMusical(57);
        keyboard()->instrument().ChangeChannel(9);
        click(B::NextChannel);
        QCOMPARE(text(L::ChannelNumber), QString("11"));
        QCOMPARE(selector()->currentText(), QString("57:Trumpet"));
    }

    void selectorSnapsBack() {
        click(B::NextChannel);
        click(B::NextChannel); // channel 3
        // Index 128 is the drum set, which a channel other than 10 refuses. The box returns to the
        // channel's own instrument, here 1 at index 0.
        selector()->setCurrentIndex(128);
        QCOMPARE(selector()->currentIndex(), keyboard()->ChannelMusical() - 1);
        QCOMPARE(keyboard()->ChannelMusical(), 1);
    }

    void selectorListDropsDownUnderTheBoxSixteenRowsHigh() {
        selector()->setCurrentIndex(39);
        selector()->showPopup();
        QAbstractItemView* list = selector()->view();
        QWidget* popup = list->window();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        const QRect box(selector()->mapToGlobal(QPoint(0, 0)), selector()->size());
        // Right under the box (Qt lets the list's frame share the box's last pixel row).
        QVERIFY2(popup->geometry().top() >= box.bottom() &&
                     popup->geometry().top() <= box.bottom() + 2,
                 qPrintable(QString("list at %1, box ends at %2")
                                .arg(popup->geometry().top())
                                .arg(box.bottom())));
        QVERIFY(popup->geometry().left() <= box.left());
        // Rows 0 to 15 of the shown part, the chosen entry among them.
        const QModelIndex top = list->indexAt(QPoint(2, 2));
        const QModelIndex bottom = list->indexAt(QPoint(2, list->viewport()->height() - 2));
        QCOMPARE(bottom.row() - top.row() + 1, 16);
        QVERIFY(top.row() <= 39 && 39 <= bottom.row());
        selector()->hidePopup();
    }

    // A close while the window flies in ends the program there: the keyboard is never
    // switched on, so nothing reaches the MIDI device, and the settings are written.
    void closeDuringTheOpeningAnimationEndsStartUp_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("close button") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("SIGTERM") << 2; // what the signal handler calls
    }
    void closeDuringTheOpeningAnimationEndsStartUp() {
        QFETCH(int, way);
        newServices();
        frmMain* form = &make();
        bool during = false;
        QTimer::singleShot(20, form, [&, form] {
            during = !form->isVisible(); // the animation is still running
            if (way == 0) {
                form->strip().lblButton_MouseDown(B::Close, platform::LeftButton);
                form->strip().lblButton_MouseUp(B::Close, platform::LeftButton);
            } else if (way == 1) {
                form->strip().Form_KeyDown(27, 0);
            } else {
                form->CloseMainWindow();
            }
        });
        form->Form_Load();
        QVERIFY(during);
        QVERIFY(form->unloaded());
        QVERIFY(!form->isVisible());
        QVERIFY2(t->midi->sent.isEmpty(), qPrintable(MessageTexts(t->midi->sent).join(" | ")));
        QVERIFY(t->midi->opens.isEmpty());
        QCOMPARE(tip(), QString("Reading")); // start-up went no further
        QVERIFY(QFile::exists(t->settings.path()));
    }

    // The same for a close while the keyboard's message says the device did not open.
    void closeDuringTheDeviceMessageEndsStartUp() {
        struct ClosingAlerts : doubles::AlertRecorder {
            frmMain* form = nullptr;
            void message(const QString& text, const QString& title,
                         platform::AlertIcon icon) override {
                AlertRecorder::message(text, title, icon);
                if (form) form->CloseMainWindow(); // SIGTERM while the box is up
            }
        };
        newServices();
        auto alerts = std::make_unique<ClosingAlerts>();
        ClosingAlerts* closing = alerts.get();
        t->services.alerts = std::move(alerts);
        t->midi->failing << -1; // the mapper does not open
        closing->form = &make();
        w->Form_Load();
        QCOMPARE(closing->messages.size(), 1);
        QVERIFY(w->unloaded());
        QCOMPARE(tip(), QString("Reading"));      // start-up went no further
        QCOMPARE(selector()->currentIndex(), -1); // the list was never filled in
    }

    void octaveButtonsBeepAtTheEnds() {
        click(B::OctaveDown);
        click(B::OctaveDown);
        QCOMPARE(text(L::OctaveName), QString("2 DOWN"));
        QCOMPARE(t->alerts->beeps, 0);
        click(B::OctaveDown);
        QCOMPARE(t->alerts->beeps, 1);
        // From 2 DOWN, four clicks reach 2 UP and the fifth goes past the end, which adds the
        // second beep.
        for (int i = 0; i < 5; ++i)
            click(B::OctaveUp);
        QCOMPARE(text(L::OctaveName), QString("2 UP"));
        QCOMPARE(t->alerts->beeps, 2);
    }

    void keyStyleSwapsTheKeySetsAndCaption() {
        QCOMPARE(button(B::KeyStyle)->text(), QString("Digital"));
        click(B::KeyStyle);
        QCOMPARE(button(B::KeyStyle)->text(), QString("Normal"));
        const KeyView& keys = KlavoraTestAccess::View(*keyboard());
        QVERIFY(keys.keyBack(KeyLooks::PictureKeys)->isVisible());
        QVERIFY(!keys.keyBack(KeyLooks::CheckBoxKeys)->isVisible());
        click(B::KeyStyle);
        QCOMPARE(button(B::KeyStyle)->text(), QString("Digital"));
        QVERIFY(keys.keyBack(KeyLooks::CheckBoxKeys)->isVisible());
    }

    void onTopTipFollowsTheState() {
        hover(B::OnTop);
        QCOMPARE(tip(), QString("On top"));
        click(B::OnTop);
        // Leaves the button so that the next hover enters it again and reads the new state.
        hover(B::Icon);
        hover(B::OnTop);
        QCOMPARE(tip(), QString("Off top"));
        QCOMPARE(button(B::OnTop)->text(), QString("1"));
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        // Qt hides a window when its flags are changed, so it has to be shown again after the
        // switch.
        QVERIFY(w->isVisible());
    }

    void beatsWrapAtTwelve() {
        // From the 4 at start-up, eight clicks reach 12; the next one wraps to 2, not to 1.
        for (int i = 0; i < 8; ++i)
            click(B::Time);
        QCOMPARE(button(B::Time)->text(), QString("12"));
        click(B::Time);
        QCOMPARE(button(B::Time)->text(), QString("2"));
    }

    void jukeboxFlagsToggleTheirTips() {
        keyboard()->hide(); // the jukebox buttons lie under the keyboard
        hover(B::AutoPlay);
        QCOMPARE(tip(), QString("Auto play False"));
        click(B::AutoPlay);
        hover(B::Open);
        hover(B::AutoPlay);
        QCOMPARE(tip(), QString("Auto play True"));
        click(B::RandomPlay);
        hover(B::RandomPlay);
        QCOMPARE(tip(), QString("Random play True"));
    }

    void escapeClosesAndWritesTheSettings() {
        // Sent to the keyboard widget rather than the window, so the key has to find its way to
        // the window's close from there.
        QTest::keyClick(keyboard(), Qt::Key_Escape);
        QVERIFY(w->unloaded());
        QVERIFY(t->settings.read().contains("Tempo=120"));
    }

    void jukeboxModeTurnsTheCommandKeysOff() {
        window().jukeboxMenu()->trigger();
        QVERIFY(w->shell().JukeboxMode);
        QVERIFY(!keyboard()->isVisible());
        QCOMPARE(window().jukeboxMenu()->text(), QString("Piano"));
        // The window buttons and the jukebox's stay usable; the keyboard's rest.
        for (int i = 0; i < B::Count; ++i) {
            const bool usable = (i >= B::Close && i <= B::Icon) || i >= B::Play;
            QVERIFY2(button(i)->isEnabled() == usable, qPrintable(button(i)->objectName()));
        }
        QVERIFY(!window().volumeBar(1)->isEnabled());
        t->midi->sent.clear();
        const int digitThree = '3', keypad2 = 98, space = 32, esc = 27, f1 = 112;
        for (int key : {esc, space, keypad2, f1})
            w->strip().Form_KeyDown(key, 0);
        w->strip().Form_KeyDown(digitThree, 1);
        w->strip().Form_KeyUp(digitThree, 1);
        w->strip().Form_KeyUp('K', 2);
        QVERIFY(!w->unloaded());
        QCOMPARE(selector()->currentIndex(), 0);
        QCOMPARE(button(B::KeyStyle)->text(), QString("Digital"));
        QVERIFY(t->midi->sent.isEmpty());
        w->strip().Form_KeyDown(115, 4); // Alt+F4
        QVERIFY(w->unloaded());
    }

    void leavingJukeboxModeSwitchesTheKeyboardOn() {
        window().jukeboxMenu()->trigger();
        window().jukeboxMenu()->trigger();
        QVERIFY(!w->shell().JukeboxMode);
        QVERIFY(keyboard()->isVisible());
        QVERIFY(button(B::NextChannel)->isEnabled());
        QCOMPARE(text(L::DeviceName), QString("MIDI MAPPER"));
        QCOMPARE(window().jukeboxMenu()->text(), QString("Jukebox"));
        // One opening is from start-up, which init does not clear, and one from the return to the
        // keyboard.
        QCOMPARE(t->midi->opens.size(), 2); // switched on again
    }

    void shiftDigitChoosesOnRelease() {
        t->midi->sent.clear();
        const int three = '3';
        w->strip().Form_KeyDown(three, 1);
        w->strip().Form_KeyDown(three, 1); // auto-repeat moves the selector on
        QCOMPARE(selector()->currentIndex(), 12);
        QVERIFY(t->midi->sent.isEmpty()); // the sound changes on release only
        w->strip().Form_KeyUp(three, 0);  // Shift let go first
        QCOMPARE(keyboard()->ChannelMusical(), 13);
        QCOMPARE(MessageTexts(t->midi->sent), (QStringList{"b0 78 7f", "c0 0c"}));
    }

    void keypadStepsTheInstrument() {
        w->strip().Form_KeyDown(102, 0); // keypad 6
        QCOMPARE(selector()->currentText(), QString("2:Bright Acoustic Piano"));
        w->strip().Form_KeyDown(100, 0); // keypad 4
        QCOMPARE(keyboard()->ChannelMusical(), 1);
    }

    // A command that fails half-way (here it runs out of memory while sending) is reported
    // and closes the window. The layers themselves never throw; they report by their results.
    void failingCommandIsReportedAndCloses() {
        newServices();
        auto midi = std::make_unique<OutOfMemoryMidi>();
        OutOfMemoryMidi* failing = midi.get();
        t->services.midi = std::move(midi);
        t->midi = nullptr;
        make();
        load();
        failing->outOfMemory = true;
        click(B::SpeakerLeft);
        QCOMPARE(t->alerts->messages.size(), 1);
        QCOMPARE(t->alerts->messages[0].text,
                 QString("Error 5: %1\r\n").arg(std::bad_alloc().what()));
        QCOMPARE(t->alerts->messages[0].icon, platform::AlertIcon::Critical);
        failing->outOfMemory = false;
        QVERIFY(w->unloaded());
    }

    void speakerButtonsPan() {
        click(B::SpeakerLeft);
        click(B::SpeakerRight);
        click(B::SpeakerCenter);
        // Controller 0a is pan on channel 1: 0 is far left, 7f (127) far right and 40 (64) the
        // centre.
        QCOMPARE(MessageTexts(t->midi->sent), (QStringList{"b0 0a 00", "b0 0a 7f", "b0 0a 40"}));
    }

    // The window's keys as X sends them, held with auto-repeat: a command key runs again on
    // each repeat's press, its key-up once, at the real release; a note sounds once.
    void heldKeysReachTheCommandsAndTheNotesOnce() {
        activate();
        Klavora* k = keyboard();
        using keys::Press;
        using keys::Release;
        Press(k, Qt::Key_Control, Qt::ControlModifier);
        Press(k, Qt::Key_K, Qt::ControlModifier);
        for (int i = 0; i < 3; ++i) {
            Release(k, Qt::Key_K, Qt::ControlModifier, true);
            Press(k, Qt::Key_K, Qt::ControlModifier, true);
        }
        QCOMPARE(button(B::KeyStyle)->text(), QString("Digital")); // Ctrl+K acts on its key-up
        Release(k, Qt::Key_K, Qt::ControlModifier);
        Release(k, Qt::Key_Control);
        QCOMPARE(button(B::KeyStyle)->text(), QString("Normal"));
        t->midi->sent.clear();
        Press(k, Qt::Key_5, Qt::KeypadModifier); // octave up, and up again on its repeat
        Release(k, Qt::Key_5, Qt::KeypadModifier, true);
        Press(k, Qt::Key_5, Qt::KeypadModifier, true);
        Release(k, Qt::Key_5, Qt::KeypadModifier);
        QCOMPARE(text(L::OctaveName), QString("2 UP"));
        t->midi->sent.clear();
        Press(k, Qt::Key_Z); // at "2 UP" note 72, with the key pressure of its own note
        Release(k, Qt::Key_Z, {}, true);
        Press(k, Qt::Key_Z, {}, true);
        Release(k, Qt::Key_Z);
        QCOMPARE(MessageTexts(t->midi->sent),
                 (QStringList{"90 48 40", "a0 48 40", "a0 48 40", "80 48 00"}));
    }

    // A key of the window while another of its widgets has the focus runs its command there
    // and plays no note; the command keys give the keyboard the focus back.
    void keysElsewhereInTheWindowPlayNoNote() {
        activate();
        window().jukeboxList()->setFocus();
        QVERIFY(!keyboard()->hasFocus());
        t->midi->sent.clear();
        QTest::keyClick(window().jukeboxList(), Qt::Key_Z);
        QVERIFY2(t->midi->sent.isEmpty(), qPrintable(MessageTexts(t->midi->sent).join(" | ")));
        QTest::keyClick(window().jukeboxList(), Qt::Key_5, Qt::KeypadModifier);
        QCOMPARE(text(L::OctaveName), QString("1 UP"));
        QVERIFY(keyboard()->hasFocus());
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the tests of the class.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
