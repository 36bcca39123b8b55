// The main window on recording services: start-up, the control strip's commands, the
// selector following the channel, tips.

#include "Doubles.h"
#include "KlavoraTestAccess.h"
#include "app/GlyphButton.h"
#include "app/frmMain.h"
#include "keyboard/Klavora.h"

#include <QAction>
#include <QComboBox>
#include "media/frmOption.h"
#include "volume/VolumeBar.h"
#include <QLabel>
#include <QtTest>
#include <new>

using doubles::MessageTexts;

namespace {
// A recording output whose sends can run out of memory, as any allocation might.
class OutOfMemoryMidi : public doubles::MidiRecorder {
public:
    void shortMsg(std::uint32_t message) override {
        if (outOfMemory) throw std::bad_alloc();
        MidiRecorder::shortMsg(message);
    }
    bool outOfMemory = false;
};
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<doubles::TestServices> t;
    std::unique_ptr<frmMain> w;

    void click(int button) {
        QTest::mouseClick(w->lblButton[button], Qt::LeftButton, {}, QPoint(3, 3));
    }
    void hover(int button) { QTest::mouseMove(w->lblButton[button], QPoint(4, 4)); }
    QString tip() const { return w->lblpiano[12]->text(); }

private slots:
    void init() {
        t = std::make_unique<doubles::TestServices>();
        w = std::make_unique<frmMain>(t->services);
        w->Form_Load();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        t->midi->sent.clear();
    }
    void cleanup() { w.reset(); }

    void startUpState() {
        QCOMPARE(tip(), QString("Ready"));
        QCOMPARE(w->lblButton[13]->text(), QString("Play")); // a new file keeps keys still
        QCOMPARE(w->lblpiano[15]->text(), QString("120"));
        QCOMPARE(w->lblButton[17]->text(), QString("4"));
        QCOMPARE(w->cboMusical->currentText(), QString("1:Acoustic Grand Piano"));
        QCOMPARE(w->cboMusical->count(), 129);
        QVERIFY(!w->Klavora1->KeyPlaying());
    }

    void channelTenShowsTheDrumSet() {
        w->Klavora1->setChannelMusical(1);
        for (int i = 0; i < 8; ++i) click(3);
        QCOMPARE(w->lblpiano[4]->text(), QString("9"));
        w->Klavora1->ChangeMusical(41); // channel 9 plays a violin
        t->midi->sent.clear();
        click(3);
        QCOMPARE(w->lblpiano[4]->text(), QString("10"));
        QCOMPARE(w->cboMusical->currentText(), QString("129:Drum Set"));
        for (const QString& m : MessageTexts(t->midi->sent))
            QVERIFY2(!m.startsWith('c'), qPrintable("program change on channel 10: " + m));
        t->midi->sent.clear();
        click(2);
        QCOMPARE(w->cboMusical->currentText(), QString("41:Violin"));
        QVERIFY(MessageTexts(t->midi->sent).contains("c8 28"));
    }

    void anyChoiceOnChannelTenSnapsToTheDrumSet() {
        w->Klavora1->ChangeChannel(9);
        w->cboMusical->setCurrentIndex(40);
        QCOMPARE(w->cboMusical->currentText(), QString("129:Drum Set"));
        QCOMPARE(w->Klavora1->ChannelMusical(), 1);
        w->Klavora1->ChangeChannel(10); // on to channel 11, with its own instrument
        w->Klavora1->setChannelMusical(57);
        w->Klavora1->ChangeChannel(9);
        click(3);
        QCOMPARE(w->lblpiano[4]->text(), QString("11"));
        QCOMPARE(w->cboMusical->currentText(), QString("57:Trumpet"));
    }

    void selectorSnapsBack() {
        click(3);
        click(3); // channel 3
        w->cboMusical->setCurrentIndex(128);
        QCOMPARE(w->cboMusical->currentIndex(), w->Klavora1->ChannelMusical() - 1);
        QCOMPARE(w->Klavora1->ChannelMusical(), 1);
    }

    void octaveButtonsBeepAtTheEnds() {
        click(4);
        click(4);
        QCOMPARE(w->lblpiano[5]->text(), QString("2 DOWN"));
        QCOMPARE(t->alerts->beeps, 0);
        click(4);
        QCOMPARE(t->alerts->beeps, 1);
        for (int i = 0; i < 5; ++i) click(5);
        QCOMPARE(w->lblpiano[5]->text(), QString("2 UP"));
        QCOMPARE(t->alerts->beeps, 2);
    }

    void keyStyleSwapsTheKeySetsAndCaption() {
        QCOMPARE(w->lblButton[12]->text(), QString("Digital"));
        click(12);
        QCOMPARE(w->lblButton[12]->text(), QString("Normal"));
        const KeyView& keys = KlavoraTestAccess::View(*w->Klavora1);
        QVERIFY(keys.KeyBack(KeyLooks::PictureKeys)->isVisible());
        QVERIFY(!keys.KeyBack(KeyLooks::CheckBoxKeys)->isVisible());
        click(12);
        QCOMPARE(w->lblButton[12]->text(), QString("Digital"));
        QVERIFY(keys.KeyBack(KeyLooks::CheckBoxKeys)->isVisible());
    }

    void onTopTipFollowsTheState() {
        hover(10);
        QCOMPARE(tip(), QString("On top"));
        click(10);
        hover(11);
        hover(10);
        QCOMPARE(tip(), QString("Off top"));
        QCOMPARE(w->lblButton[10]->text(), QString("1"));
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(w->isVisible());
    }

    void beatsWrapAtTwelve() {
        for (int i = 0; i < 8; ++i) click(17);
        QCOMPARE(w->lblButton[17]->text(), QString("12"));
        click(17);
        QCOMPARE(w->lblButton[17]->text(), QString("2"));
    }

    void jukeboxFlagsToggleTheirTips() {
        w->Klavora1->hide(); // the jukebox buttons lie under the keyboard
        hover(26);
        QCOMPARE(tip(), QString("Auto play False"));
        click(26);
        hover(25);
        hover(26);
        QCOMPARE(tip(), QString("Auto play True"));
        click(28);
        hover(28);
        QCOMPARE(tip(), QString("Random play True"));
    }

    void escapeClosesAndWritesTheSettings() {
        QTest::keyClick(w->Klavora1, Qt::Key_Escape);
        QVERIFY(w->unloaded());
        QVERIFY(t->settings.read().contains("Tempo=120"));
    }

    void jukeboxModeTurnsTheCommandKeysOff() {
        w->Option->mnuJukebox->trigger();
        QVERIFY(w->shell().JukeboxMode);
        QVERIFY(!w->Klavora1->isVisible());
        QCOMPARE(w->Option->mnuJukebox->text(), QString("Piano"));
        QVERIFY(!w->lblButton[3]->isEnabled());
        QVERIFY(w->lblButton[9]->isEnabled());
        QVERIFY(!w->picPianoVolume[1]->isEnabled());
        t->midi->sent.clear();
        const int digitThree = '3', keypad2 = 98, space = 32, esc = 27, f1 = 112;
        for (int key : {esc, space, keypad2, f1}) w->Form_KeyDown(key, 0);
        w->Form_KeyDown(digitThree, 1);
        w->Form_KeyUp(digitThree, 1);
        w->Form_KeyUp('K', 2);
        QVERIFY(!w->unloaded());
        QCOMPARE(w->cboMusical->currentIndex(), 0);
        QCOMPARE(w->lblButton[12]->text(), QString("Digital"));
        QVERIFY(t->midi->sent.isEmpty());
        w->Form_KeyDown(115, 4); // Alt+F4
        QVERIFY(w->unloaded());
    }

    void leavingJukeboxModeSwitchesTheKeyboardOn() {
        w->Option->mnuJukebox->trigger();
        w->Option->mnuJukebox->trigger();
        QVERIFY(!w->shell().JukeboxMode);
        QVERIFY(w->Klavora1->isVisible());
        QVERIFY(w->lblButton[3]->isEnabled());
        QCOMPARE(w->lblpiano[3]->text(), QString("MIDI MAPPER"));
        QCOMPARE(w->Option->mnuJukebox->text(), QString("Jukebox"));
        QCOMPARE(t->midi->opens.size(), 2); // switched on again
    }

    void shiftDigitChoosesOnRelease() {
        t->midi->sent.clear();
        const int three = '3';
        w->Form_KeyDown(three, 1);
        w->Form_KeyDown(three, 1); // auto-repeat moves the selector on
        QCOMPARE(w->cboMusical->currentIndex(), 12);
        QVERIFY(t->midi->sent.isEmpty()); // the sound changes on release only
        w->Form_KeyUp(three, 0); // Shift let go first
        QCOMPARE(w->Klavora1->ChannelMusical(), 13);
        QCOMPARE(MessageTexts(t->midi->sent), (QStringList{"b0 78 7f", "c0 0c"}));
    }

    void keypadStepsTheInstrument() {
        w->Form_KeyDown(102, 0); // keypad 6
        QCOMPARE(w->cboMusical->currentText(), QString("2:Bright Acoustic Piano"));
        w->Form_KeyDown(100, 0); // keypad 4
        QCOMPARE(w->Klavora1->ChannelMusical(), 1);
    }

    // A command that fails half-way (here it runs out of memory while sending) is reported
    // and closes the window. The layers themselves never throw; they report by their results.
    void failingCommandIsReportedAndCloses() {
        w.reset();
        t = std::make_unique<doubles::TestServices>();
        auto midi = std::make_unique<OutOfMemoryMidi>();
        OutOfMemoryMidi* failing = midi.get();
        t->services.midi = std::move(midi);
        t->midi = nullptr;
        w = std::make_unique<frmMain>(t->services);
        w->Form_Load();
        failing->outOfMemory = true;
        click(6);
        QCOMPARE(t->alerts->messages.size(), 1);
        QCOMPARE(t->alerts->messages[0].text,
                 QString("Error 5: %1\r\n").arg(std::bad_alloc().what()));
        QCOMPARE(t->alerts->messages[0].icon, platform::AlertIcon::Critical);
        failing->outOfMemory = false;
        QVERIFY(w->unloaded());
    }

    void speakerButtonsPan() {
        click(6);
        click(8);
        click(7);
        QCOMPARE(MessageTexts(t->midi->sent), (QStringList{"b0 0a 00", "b0 0a 7f", "b0 0a 40"}));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
