// The main window's controls as assistive technologies see them, through Qt's accessibility
// interfaces: roles, names and values, and the actions of a key, a button and a bar, on
// recording services; the About box's labels and buttons.

#include "MainWindowRig.h"
#include "app/Accessibility.h"
#include "app/GlyphButton.h"
#include "keyboard/KeyAccessibility.h"
#include "keyboard/KeyView.h"
#include "keyboard/KeyboardInstrument.h"
#include "keyboard/Klavora.h"
#include "ui/ActvLabel.h"
#include "ui/Label3D.h"
#include "ui/frmAbout.h"
#include "volume/VolumeBar.h"

#include <QAccessible>
#include <QLabel>
#include <QtTest>

using doubles::MessageTexts;
namespace B = StripButton;
namespace L = StatusLabel;

class TestAccessibility : public QObject, MainWindowRig {
    Q_OBJECT

    // The key widget of key index `key` in the set shown.
    QWidget* key(int index) const {
        for (PianoKey* k : window().keyboard()->findChildren<PianoKey*>())
            if (k->Index() == index && k->isVisible()) return k;
        return nullptr;
    }
    QWidget* widget(const QString& kind, int index) const {
        if (kind == "button") return window().button(index);
        if (kind == "bar") return window().volumeBar(index);
        if (kind == "label") return window().label(index);
        return key(index);
    }
    static QAccessibleInterface* face(QWidget* w) {
        return QAccessible::queryAccessibleInterface(w);
    }

private slots:
    void initTestCase() { Accessibility::Install(); }
    void init() { start(); }
    void cleanup() { w.reset(); }

    void rolesAndNames_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        const int button = QAccessible::Button, text = QAccessible::StaticText;
        QTest::newRow("octave up") << "button" << int(B::OctaveUp) << button << "Octave up";
        QTest::newRow("on top, built") << "button" << int(B::OnTop) << button << "On top";
        QTest::newRow("key play") << "button" << int(B::KeyPlay) << button << "Keyboard play";
        QTest::newRow("auto play") << "button" << int(B::AutoPlay) << button << "Auto play False";
        QTest::newRow("velocity") << "bar" << 0 << int(QAccessible::Slider) << "Piano volume";
        QTest::newRow("MIDI volume") << "bar" << 1 << int(QAccessible::Slider) << "Midi volume";
        QTest::newRow("bender") << "bar" << 2 << int(QAccessible::Slider) << "Bender";
        QTest::newRow("device") << "label" << int(L::DeviceName) << text << "MIDI MAPPER";
        QTest::newRow("legend") << "label" << int(L::DeviceLegend) << text << "Device";
        QTest::newRow("tempo") << "label" << int(L::TempoNumber) << text << "120";
        QTest::newRow("logo")
            << "label" << int(L::Logo) << text
            << QString("MELOTRIX %1.%2").arg(MELOTRIX_VERSION_MAJOR).arg(MELOTRIX_VERSION_MINOR);
        QTest::newRow("tip bar") << "label" << int(L::TipBar) << int(QAccessible::StatusBar)
                                 << "Ready";
        QTest::newRow("lowest key") << "key" << 0 << button << "C3";
        QTest::newRow("middle C") << "key" << 12 << button << "C4";
        QTest::newRow("black key") << "key" << 13 << button << "C#4";
        QTest::newRow("highest key") << "key" << 48 << button << "C7";
    }
    void rolesAndNames() {
        QFETCH(QString, kind);
        QFETCH(int, index);
        QFETCH(int, role);
        QFETCH(QString, name);
        QAccessibleInterface* i = face(widget(kind, index));
        QVERIFY(i);
        QCOMPARE(int(i->role()), role);
        QCOMPARE(i->text(QAccessible::Name), name);
        const bool acts = role == QAccessible::Button;
        QCOMPARE(i->actionInterface() && i->actionInterface()->actionNames().contains(
                                             QAccessibleActionInterface::pressAction()),
                 acts);
    }

    void noteNames_data() {
        QTest::addColumn<int>("note");
        QTest::addColumn<QString>("name");
        QTest::newRow("lowest") << 0 << "C-1";
        QTest::newRow("middle C") << 60 << "C4";
        QTest::newRow("A 440") << 69 << "A4";
        QTest::newRow("B below middle C") << 59 << "B3";
        QTest::newRow("highest") << 127 << "G9";
        QTest::newRow("below") << -1 << "";
        QTest::newRow("above") << 128 << "";
    }
    void noteNames() {
        QFETCH(int, note);
        QFETCH(QString, name);
        QCOMPARE(KeyAccessibility::NoteName(note), name);
    }

    // A value set from outside goes to the bar's nearest step and to the keyboard, and the
    // tip bar says it; a set to a value between two steps still moves the bar one step.
    void barsTakeValues() {
        QAccessibleValueInterface* velocity = face(window().volumeBar(0))->valueInterface();
        QVERIFY(velocity);
        QCOMPARE(velocity->minimumValue().toInt(), 0);
        QCOMPARE(velocity->maximumValue().toInt(), 127);
        QCOMPARE(velocity->currentValue().toInt(), 65);
        velocity->setCurrentValue(100);
        QCOMPARE(velocity->currentValue().toInt(), 99);
        QCOMPARE(window().keyboard()->Volume(), 99);
        QCOMPARE(window().label(L::TipBar)->text(), QString("78%"));
        QCOMPARE(window().volumeBar(0)->active(), false); // applied, as after a release
        velocity->setCurrentValue(100);                   // one more: the next step up
        QCOMPARE(velocity->currentValue().toInt(), 102);
        velocity->setCurrentValue(-5);
        QCOMPARE(velocity->currentValue().toInt(), 0);

        QAccessibleValueInterface* midi = face(window().volumeBar(1))->valueInterface();
        QCOMPARE(midi->maximumValue().toInt(), 12);
        midi->setCurrentValue(6);
        QCOMPARE(midi->currentValue().toInt(), 6);
        QCOMPARE(window().keyboard()->MidiVolume(), 6);

        QAccessibleValueInterface* bender = face(window().volumeBar(2))->valueInterface();
        bender->setCurrentValue(63); // inside the snap window: no bend
        QCOMPARE(bender->currentValue().toInt(), 64);
        QCOMPARE(window().label(L::TipBar)->text(), QString("Base drawing"));
    }

    // Press on a key plays its note and, a moment later, lets it go, as a click does.
    void keyPressPlaysItsNote() {
        QAccessibleInterface* middleC = face(key(12));
        middleC->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(MessageTexts(t->midi->sent), (QStringList{"90 3c 40", "a0 3c 40"}));
        QVERIFY(middleC->state().pressed);
        QTRY_COMPARE(MessageTexts(t->midi->sent),
                     (QStringList{"90 3c 40", "a0 3c 40", "80 3c 00"}));
        QVERIFY(!middleC->state().pressed);
    }

    // A caption in words or digits is the button's description; a symbol's letter is not.
    void wordCaptionsDescribeTheirButtons() {
        QCOMPARE(face(window().button(B::Time))->text(QAccessible::Description), QString("4"));
        QCOMPARE(face(window().button(B::KeyStyle))->text(QAccessible::Description),
                 QString("Digital"));
        QCOMPARE(face(window().button(B::OctaveUp))->text(QAccessible::Description), QString());
    }

    // Press on a button runs its command; the keys' names follow the octave.
    void buttonPressRunsItsCommand() {
        QAccessibleInterface* up = face(window().button(B::OctaveUp));
        up->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(window().label(L::OctaveName)->text(), QString("1 UP"));
        QCOMPARE(face(key(12))->text(QAccessible::Name), QString("C5"));
        QAccessibleInterface* onTop = face(window().button(B::OnTop));
        onTop->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(onTop->text(QAccessible::Name), QString("Off top"));
    }

    // On the drum channel a key's name adds the drum its note strikes.
    void drumKeysNameTheirDrums() {
        window().keyboard()->instrument().ChangeChannel(9); // channel 10
        QCOMPARE(face(key(0))->text(QAccessible::Name), QString("C3 [Hi-Mid Tom]"));
        QCOMPARE(face(key(48))->text(QAccessible::Name), QString("C7")); // note 96: no drum
    }

    // In jukebox mode the keyboard's buttons and the bars are disabled: they take nothing.
    void disabledControlsTakeNothing() {
        w->jukeboxCommands().mnuJukebox_Click();
        QAccessibleInterface* up = face(window().button(B::OctaveUp));
        QVERIFY(up->state().disabled);
        QVERIFY(!up->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        QAccessibleValueInterface* velocity = face(window().volumeBar(0))->valueInterface();
        const int before = velocity->currentValue().toInt();
        velocity->setCurrentValue(0);
        QCOMPARE(velocity->currentValue().toInt(), before);
    }

    // The jukebox's controls lie under the keyboard in keyboard mode: they do not show there.
    void jukeboxControlsShowInJukeboxModeOnly() {
        const QList<QWidget*> parts{window().button(B::Play), window().jukeboxTitle(),
                                    window().positionBar()};
        for (QWidget* part : parts)
            QVERIFY(face(part)->state().invisible);
        QVERIFY(!face(window().button(B::OctaveUp))->state().invisible);
        w->jukeboxCommands().mnuJukebox_Click();
        for (QWidget* part : parts)
            QVERIFY(!face(part)->state().invisible);
        QCOMPARE(face(window().jukeboxTitle())->text(QAccessible::Name), QString("Jukebox"));
        QAccessibleInterface* position = face(window().positionBar());
        QCOMPARE(int(position->role()), int(QAccessible::Slider));
        QCOMPARE(position->text(QAccessible::Name), QString("Position"));
        QCOMPARE(position->valueInterface()->maximumValue().toDouble(), 0.0); // nothing loaded
    }

    void aboutBox() {
        doubles::AlertRecorder alerts;
        frmAbout about(alerts, {}, 2, 0);
        about.show();
        QAccessibleInterface* ok = face(about.cmdOK);
        QCOMPARE(int(ok->role()), int(QAccessible::Button));
        QCOMPARE(ok->text(QAccessible::Name), QString("OK"));
        QCOMPARE(face(about.cmdSysInfo)->text(QAccessible::Name), QString("System Info..."));
        QCOMPARE(int(face(about.lblVersion)->role()), int(QAccessible::StaticText));
        QCOMPARE(face(about.lblVersion)->text(QAccessible::Name), QString("Version: 2.0"));
        QCOMPARE(face(about.lblVersion)->childCount(), 0); // its two drawn copies are not controls
        QCOMPARE(int(face(about.lblEmail)->role()), int(QAccessible::StaticText));
        ok->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!about.isVisible());
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
