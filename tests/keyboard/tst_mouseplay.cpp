// Playing the on-screen keys with the mouse: the drag from key to key, the drop, chords, key
// tips, the host's mouse events and the key menu. Mouse events go through the window, so the
// toolkit's own pointer grab and hit-testing take part.

#include "KeyboardRig.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using doubles::NoteOff;
using doubles::NoteOn;
using doubles::Pressure;
using Access = KlavoraTestAccess;

namespace {

// Points in the keyboard: the lower half of a white key, the middle of a black key.
QPoint LowerHalf(int whiteNumber) {
    return {16 * whiteNumber + 8, 60};
}
QPoint BlackKeyAfter(int whiteNumber) {
    return {16 * whiteNumber + 15, 20};
}
const QPoint Outside{120, 73}; // below the white keys, inside the keyboard

} // namespace

class TestMousePlay : public QObject {
    Q_OBJECT

    struct Fixture : KeyboardRig {
        explicit Fixture(int style = 0) {
            Show(style);
            SwitchOn();
            // The pointer starts off the keys; a move to where it already is would be dropped.
            move({465, 73});
            t.midi->sent.clear();
        }
        QWindow* window() { return k.windowHandle(); }
        void press(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
            QTest::mousePress(window(), b, {}, p);
        }
        void move(QPoint p) { QTest::mouseMove(window(), p); }
        void release(QPoint p, Qt::MouseButton b = Qt::LeftButton) {
            QTest::mouseRelease(window(), b, {}, p);
        }
    };

private slots:
    void pressAndRelease_data() {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("key");
        QTest::newRow("white key 12") << LowerHalf(7) << 12;
        QTest::newRow("white key 12 beside the black key") << QPoint(114, 20) << 12;
        QTest::newRow("black key 13 over the white keys") << BlackKeyAfter(7) << 13;
        QTest::newRow("key 0") << LowerHalf(0) << 0;
        QTest::newRow("key 48") << LowerHalf(28) << 48;
    }
    // A press sounds the key and sends its key pressure; moving within the key repeats only the
    // key pressure; the release over it stops the note.
    void pressAndRelease() {
        QFETCH(QPoint, point);
        QFETCH(int, key);
        Fixture f;
        const int note = 48 + key;
        f.press(point);
        QCOMPARE(f.sent(), (QStringList{NoteOn(note), Pressure(note)}));
        QCOMPARE(f.key(key)->value(), 1);
        f.move(point + QPoint(1, 1));
        QCOMPARE(f.sent(), QStringList{Pressure(note)});
        f.release(point + QPoint(1, 1));
        QCOMPARE(f.sent(), QStringList{NoteOff(note)});
        QCOMPARE(f.key(key)->value(), 0);
        QVERIFY(!f.down(key));
    }

    void slideFromKey12To14_data() {
        QTest::addColumn<int>("style");
        QTest::newRow("check-box keys") << 0;
        QTest::newRow("picture keys") << 1;
    }
    void slideFromKey12To14() {
        QFETCH(int, style);
        Fixture f(style);
        f.press(LowerHalf(7));
        f.move(LowerHalf(7) + QPoint(2, 0));
        f.move(LowerHalf(8));
        // The leave of key 12 is one more drag-over there, with its key pressure.
        QCOMPARE(f.sent(), (QStringList{NoteOn(60), Pressure(60), Pressure(60), Pressure(60),
                                        NoteOff(60), NoteOn(62), Pressure(62)}));
        QVERIFY(!f.down(12));
        QVERIFY(f.down(14));
        if (style == 0) {
            QCOMPARE(f.key(12)->value(), 0);
            QCOMPARE(f.key(14)->value(), 1);
        } else {
            QCOMPARE(f.key(12)->y(), 0);
            QCOMPARE(f.key(14)->y(), 2);
        }
        f.release(LowerHalf(8));
        QCOMPARE(f.sent(), QStringList{NoteOff(62)});
        QVERIFY(!f.down(14));
    }

    // No drop outside the keys: the last key stays down and sounding until the next press.
    void releaseOutsideTheKeys() {
        Fixture f;
        f.press(LowerHalf(7));
        f.move(Outside);
        f.release(Outside);
        QCOMPARE(f.sent(), (QStringList{NoteOn(60), Pressure(60), Pressure(60)}));
        QVERIFY(f.down(12));
        f.press(LowerHalf(19));
        QCOMPARE(f.sent(), (QStringList{NoteOff(60), NoteOn(48 + 33), Pressure(48 + 33)}));
        QVERIFY(!f.down(12));
        f.release(LowerHalf(19));
    }

    // A drag takes the keys held from the computer keyboard off too.
    void dragReleasesComputerKeys() {
        Fixture f;
        f.k.setFocus();
        QTest::keyPress(&f.k, Qt::Key_Z);
        f.sent();
        f.press(LowerHalf(7));
        QCOMPARE(f.sent(), (QStringList{NoteOff(48), NoteOn(60), Pressure(60)}));
        f.release(LowerHalf(7));
    }

    void chords_data() {
        QTest::addColumn<int>("chord");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QList<int>>("notes");
        QTest::newRow("Minor on key 12") << 6 << LowerHalf(7) << QList<int>{60, 63, 67};
        QTest::newRow("Major on key 12") << 1 << LowerHalf(7) << QList<int>{60, 64, 67};
        // Keys 50 and 54 do not exist: nothing for them, the other tones still sound.
        QTest::newRow("9th on key 40") << 5 << LowerHalf(23) << QList<int>{88, 92, 95};
    }
    // The chord is pressed and released tone by tone in interval order, shown on the keys, and
    // sends no key pressure.
    void chords() {
        QFETCH(int, chord);
        QFETCH(QPoint, point);
        QFETCH(QList<int>, notes);
        Fixture f;
        Access::Menu(f.k).mnuPianoCode[chord]->trigger();
        QStringList ons, offs;
        for (int n : notes)
            ons << NoteOn(n), offs << NoteOff(n);
        f.press(point);
        QCOMPARE(f.sent(), ons);
        for (int n : notes)
            QVERIFY(f.down(n - 48));
        f.move(point + QPoint(1, 0)); // the chord is down already: nothing new
        QCOMPARE(f.sent(), QStringList{});
        f.release(point + QPoint(1, 0));
        QCOMPARE(f.sent(), offs);
        for (int n : notes)
            QVERIFY(!f.down(n - 48));
    }

    void slidingAChord() {
        Fixture f;
        Access::Menu(f.k).mnuPianoCode[6]->trigger(); // Minor
        f.press(LowerHalf(0));
        f.sent();
        f.move(LowerHalf(1));
        QCOMPARE(f.sent(), (QStringList{NoteOff(48), NoteOff(51), NoteOff(55), NoteOn(50),
                                        NoteOn(53), NoteOn(57)}));
        f.release(LowerHalf(1));
    }

    // At "2 UP" keys 43 to 48 are disabled: a press there plays nothing, and a drag onto them
    // counts as leaving the keys.
    void topKeysIgnoreTheMouseAtTwoUp() {
        Fixture f;
        f.k.instrument().UpOctave();
        f.k.instrument().UpOctave();
        f.sent();
        QSignalSpy downs(&f.k, &Klavora::MouseDown);
        f.press(LowerHalf(27)); // key 47
        f.release(LowerHalf(27));
        QCOMPARE(f.sent(), QStringList{});
        QCOMPARE(downs.count(), 0);
        f.press(LowerHalf(24)); // key 41
        f.move(LowerHalf(27));
        f.release(LowerHalf(27));
        QCOMPARE(f.sent(), (QStringList{NoteOn(84 + 29), Pressure(84 + 29), Pressure(84 + 29)}));
        QVERIFY(f.down(41));
    }

    void hoverTips_data() {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("chord");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QString>("tip");
        QTest::newRow("key 0") << 0 << 0 << LowerHalf(0) << QString::fromUtf8("키 Z");
        QTest::newRow("key 0, drum channel")
            << 9 << 0 << LowerHalf(0) << QString::fromUtf8("키 Z [Hi-Mid Tom]");
        QTest::newRow("key 3, Minor 7th")
            << 0 << 8 << BlackKeyAfter(1) << QString::fromUtf8("D#=Ebm7 (단 7화음)");
    }
    void hoverTips() {
        QFETCH(int, channel);
        QFETCH(int, chord);
        QFETCH(QPoint, point);
        QFETCH(QString, tip);
        Fixture f;
        f.k.instrument().ChangeChannel(channel);
        Access::Menu(f.k).mnuPianoCode[chord]->trigger();
        QSignalSpy moves(&f.k, &Klavora::MouseMove);
        f.move(point);
        QCOMPARE(f.k.KeyTip(), tip);
        QVERIFY(!moves.isEmpty());
        QCOMPARE(moves.last().at(1).value<std::int16_t>(), 0); // no button
        QCOMPARE(f.sent(), QStringList{});
    }

    // A right click pops up the key menu with its two visible entries; the host gets MouseUp
    // with button 2 once the menu has closed.
    void rightClickOpensTheKeyMenu() {
        Fixture f;
        QSignalSpy downs(&f.k, &Klavora::MouseDown);
        QSignalSpy ups(&f.k, &Klavora::MouseUp);
        QStringList shown;
        int upsWhileOpen = -1;
        QTimer closer;
        closer.setInterval(0);
        connect(&closer, &QTimer::timeout, [&] {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup) return;
            for (QAction* a : popup->actions())
                if (a->isVisible()) shown << a->text();
            upsWhileOpen = ups.count();
            closer.stop();
            popup->close();
        });
        closer.start();
        f.press(LowerHalf(7), Qt::RightButton);
        f.release(LowerHalf(7), Qt::RightButton);
        QCOMPARE(shown, (QStringList{"Keyboard Layout", "Piano Code"}));
        QCOMPARE(upsWhileOpen, 0);
        QCOMPARE(downs.count(), 1);
        QCOMPARE(downs[0].at(0).value<std::int16_t>(), 12);
        QCOMPARE(downs[0].at(1).value<std::int16_t>(), 2);
        QCOMPARE(ups.count(), 1);
        QCOMPARE(ups[0].at(0).value<std::int16_t>(), 12);
        QCOMPARE(ups[0].at(1).value<std::int16_t>(), 2);
        QCOMPARE(f.sent(), QStringList{});
    }

    // The drag shows the pressing hand wherever the pointer goes, and gives the pointer back
    // at the drop.
    void pressingHandIsTheDragIcon() {
        Fixture f;
        QVERIFY(!QGuiApplication::overrideCursor());
        f.press(LowerHalf(7));
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->pixmap().toImage(),
                 Access::View(f.k).handDown().pixmap().toImage());
        f.release(LowerHalf(7));
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

QTEST_MAIN(TestMousePlay)
#include "tst_mouseplay.moc"
