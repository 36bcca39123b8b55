// The volume bar's picture, and the bars' mouse handling on a keyboard control with a
// recording MIDI output.

#include "Doubles.h"
#include "Keys.h"
#include "app/VolumeBars.h"
#include "app/modClipCousor.h"
#include "keyboard/Klavora.h"
#include "volume/VolumeBar.h"
#include "volume/modVolumeLine.h"
#include "widgets/SystemColors.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QtTest>
#include <memory>

using keys::KeyboardValue;
using keys::SetKeyboardValue;
using namespace modVolumeLine;

namespace {
// Checks single pixels of a rendered bar, then sends mouse events to bars wired to a keyboard
// control and watches the tip text, the cursor, the pointer confinement, the hook calls and the
// keyboard's values. The picture tests use a lone VolumeBar, while the mouse and timer tests each
// build a fresh Window and must call start() before anything else. That call opens the keyboard
// and draws the bars without applying them, so bar 0 holds 65 while the keyboard's velocity is
// still 64. The tests use this gap to tell a drawn value from an applied one.
QColor Pixel(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

// The skin with its three bars, a tip bar and a switched-on keyboard, wired as the main
// window wires them; the hooks write what they were asked into `calls`.
struct Window {
    // Members are destroyed in reverse order, so the services outlive the skin and the keyboard it
    // owns.
    doubles::TestServices t;
    QWidget skin;
    // The keyboard, the tip and the bars are children of the skin, which deletes them; these are
    // plain pointers without ownership.
    Klavora* keyboard = nullptr;
    QLabel* tip = nullptr;
    std::array<VolumeBar*, 3> bars{};
    VolumeLineState values;
    modClipCousor clip;
    QCursor mouseUp{Qt::OpenHandCursor}, mouseDown{Qt::ClosedHandCursor};
    // Starts empty and is never cleared, so comparing the whole list also catches repeated or
    // misplaced calls.
    QStringList calls;
    // Declared last so that it goes first, while the bars, values and clip it was given still
    // exist.
    std::unique_ptr<VolumeBars> volumeBars;

    Window() {
        skin.setGeometry(100, 100, 480, 153);
        keyboard = new Klavora(t.services, &skin);
        keyboard->setGeometry(7, 76, 466, 74);
        // The tests look for this text to tell that nothing wrote to the tip.
        tip = new QLabel("MELOTRIX", &skin);
        tip->setGeometry(124, 32, 236, 14);
        for (int i = 0; i < 3; ++i) {
            bars[i] = new VolumeBar(i, &skin);
            bars[i]->setGeometry(VolumeBars::barGeometry(i));
            bars[i]->setCursor(mouseUp);
        }
        VolumeBars::Hooks hooks;
        // The hooks capture this, so the Window has to stay where it was built.
        hooks.stopRefresh = [this] { calls << "stop refresh"; };
        hooks.startRefresh = [this] { calls << "start refresh"; };
        hooks.showMainMenu = [this] { calls << "main menu"; };
        hooks.clearHoverOutside = [this] { calls << "hover check"; };
        volumeBars = std::make_unique<VolumeBars>(bars, values, *keyboard, tip, clip, mouseUp,
                                                  mouseDown, hooks);
        skin.show();
    }
    // Returns false if the keyboard does not open, which the callers check with QVERIFY. The draws
    // show no text and apply nothing: y 22 gives 65 on bars 0 and 2, and y 2 gives 12 on bar 1.
    bool start() {
        if (!keyboard->OnPiano()) return false;
        volumeBars->SetVolumeBarFromY(0, 22, false, false);
        volumeBars->SetVolumeBarFromY(1, 2, false, false);
        volumeBars->SetVolumeBarFromY(2, 22, false, false);
        return true;
    }
    // Puts the pointer over the bar, as a real press has it.
    void pointAt(int index, int y) {
        // QTest's press goes to the widget without moving the real pointer, so the pointer is
        // placed first and the pending events are handled.
        QCursor::setPos(bars[index]->mapToGlobal(QPoint(4, y)));
        QCoreApplication::processEvents();
    }
};
} // namespace

class TestVolumeBar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Distinct system colours, so each part of the look is told apart.
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Base, QColor(0xf8, 0xf8, 0xe8));   // window background
        palette.setColor(QPalette::Light, QColor(0xe0, 0xff, 0xe0));  // 3D highlight
        palette.setColor(QPalette::Button, QColor(0x80, 0x80, 0x90)); // button face
        // The palette is application-wide and this runs once before the other tests, so every bar
        // they draw uses these colours.
        QApplication::setPalette(palette);
    }

    // The thumb of value 65 on bar 0 lies on row 20: it covers rows 21..23.
    void picture_data() {
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<uint>("color"); // a colour value; 0 is black
        namespace Sys = platform::SysColor;
        const uint red = VolumeBar::TickActiveColor, face = Sys::ButtonFace, window = Sys::Window,
                   light = Sys::Highlight3D, border = Sys::InactiveBorder;
        QTest::newRow("active, background") << true << 4 << 0 << 0u;
        QTest::newRow("active, tick start") << true << 3 << 2 << red;
        // Rows 2 and 42 hold the first and last tick tested; a tick covers columns 3..6, so
        // columns 2 and 7 must stay background.
        QTest::newRow("active, tick end") << true << 6 << 42 << red;
        QTest::newRow("active, after the tick") << true << 7 << 2 << 0u;
        QTest::newRow("active, before the tick") << true << 2 << 7 << 0u;
        QTest::newRow("active, row above the thumb") << true << 4 << 20 << 0u;
        QTest::newRow("active, top edge left") << true << 0 << 21 << light;
        QTest::newRow("active, top edge right") << true << 8 << 21 << light;
        QTest::newRow("active, left edge") << true << 0 << 22 << light;
        // Row 22 has a tick of its own, so this pixel shows that the thumb is painted over the
        // ticks.
        QTest::newRow("active, face over the tick") << true << 4 << 22 << window;
        QTest::newRow("active, face at the right") << true << 8 << 22 << window;
        QTest::newRow("active, bottom edge left") << true << 0 << 23 << border;
        QTest::newRow("active, bottom edge right") << true << 8 << 23 << border;
        QTest::newRow("active, row below the thumb") << true << 4 << 24 << 0u;
        QTest::newRow("inactive, tick") << false << 3 << 2 << face;
        QTest::newRow("inactive, after the tick") << false << 7 << 27 << 0u;
        // The inactive thumb has no light or dark edges: its corners and its middle are all
        // expected in the button face colour.
        QTest::newRow("inactive, thumb top left") << false << 0 << 21 << face;
        QTest::newRow("inactive, thumb over the tick") << false << 4 << 22 << face;
        QTest::newRow("inactive, thumb bottom right") << false << 8 << 23 << face;
        QTest::newRow("inactive, row below the thumb") << false << 4 << 24 << 0u;
    }
    void picture() {
        QFETCH(bool, active);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(uint, color);
        VolumeLineState values;
        VolumeBar bar(PianoVolumeBar);
        SetVolumeBarFromY(values, PianoVolumeBar, 22, bar, nullptr, false, active);
        // Value 65 lies 62 below the top value 127, and 41 * 62 / 127 is 20.01, hence row 20.
        QCOMPARE(bar.thumbRow(), 20);
        const QImage image = bar.grab().toImage();
        // grab() returns device pixels, so this size holds at a screen scale of 1.
        QCOMPARE(image.size(), QSize(VolumeBar::BarWidth, VolumeBar::BarHeight));
        QCOMPARE(Pixel(image, x, y), platform::SystemColor(color));
    }

    // At twice the pixel density each pixel of the bar becomes a plain 2 x 2 block.
    void sharpAtDoubleDensity_data() {
        QTest::addColumn<bool>("active");
        QTest::newRow("active") << true;
        QTest::newRow("inactive") << false;
    }
    void sharpAtDoubleDensity() {
        QFETCH(bool, active);
        VolumeLineState values;
        VolumeBar bar(MidiVolumeBar);
        SetVolumeBarFromY(values, MidiVolumeBar, 17, bar, nullptr, false, active);
        // Both images use RGB32, so pixel() compares colours without differences in alpha.
        const QImage single = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage twice(2 * VolumeBar::BarWidth, 2 * VolumeBar::BarHeight, QImage::Format_RGB32);
        // Has to be set before render(), which then paints the bar at two device pixels per unit.
        twice.setDevicePixelRatio(2);
        // Magenta is no colour of the bar, so a pixel left unpainted fails the comparison.
        twice.fill(Qt::magenta);
        bar.render(&twice);
        // d runs through the four pixels of a block, d % 2 giving the column and d / 2 the row:
        // pixel 3, 2 of the single image is compared with columns 6..7 and rows 4..5 of the double
        // one.
        for (int y = 0; y < VolumeBar::BarHeight; ++y)
            for (int x = 0; x < VolumeBar::BarWidth; ++x)
                for (int d = 0; d < 4; ++d)
                    QVERIFY2(twice.pixel(2 * x + d % 2, 2 * y + d / 2) == single.pixel(x, y),
                             qPrintable(QString("pixel %1, %2").arg(x).arg(y)));
    }

    // A left drag shows the value in the tip bar and applies it only on release.
    void dragAppliesOnRelease_data() {
        // The value before the drag differs from the value at the end of it in each row, so
        // applying too early shows. Pressing bar 0 at y 10 gives 127 * 33 / 41, or 102, shown as
        // 80%; dragging to y 100 clamps to the bottom and gives 0.
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("pressY");
        QTest::addColumn<QString>("pressTip");
        QTest::addColumn<int>("dragY");
        QTest::addColumn<QString>("dragTip");
        QTest::addColumn<int>("applied");
        QTest::newRow("velocity dragged below the bar")
            << 0 << 64 << 10 << "80%" << 100 << "0%" << 0;
        QTest::newRow("midi volume") << 1 << 12 << 10 << "83%" << 22 << "50%" << 6;
        QTest::newRow("bender into the middle")
            << 2 << 0 << 43 << "Reducing 100%" << 23 << "Base drawing" << 64;
        QTest::newRow("bender above the bar")
            << 2 << 64 << 30 << "Reducing 37%" << -20 << "Overdrawing 100%" << 127;
    }
    void dragAppliesOnRelease() {
        QFETCH(int, index);
        QFETCH(int, before);
        QFETCH(int, pressY);
        QFETCH(QString, pressTip);
        QFETCH(int, dragY);
        QFETCH(QString, dragTip);
        QFETCH(int, applied);
        Window w;
        QVERIFY(w.start());
        // Sets the keyboard only; the bar keeps its start-up value until the press.
        SetKeyboardValue(*w.keyboard, index, std::int16_t(before));
        VolumeBar* bar = w.bars[index];
        w.pointAt(index, pressY);

        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(4, pressY));
        QCOMPARE(w.tip->text(), pressTip);
        QVERIFY(bar->active());
        QCOMPARE(bar->cursor().shape(), Qt::ClosedHandCursor);
        QCOMPARE(w.calls, QStringList{"stop refresh"});
        QVERIFY(w.clip.confined());
        // The pointer is confined to the bar's own rectangle in screen coordinates, while the grab
        // checked next keeps the mouse events coming to the bar.
        QCOMPARE(w.clip.confinedTo(), QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()));
        QCOMPARE(QWidget::mouseGrabber(), bar);

        QTest::mouseMove(bar, QPoint(4, dragY));
        QCOMPARE(w.tip->text(), dragTip);
        // The tip already shows the dragged value, but the keyboard must still hold the old one.
        QCOMPARE(int(KeyboardValue(*w.keyboard, index)), before);

        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(4, dragY));
        QCOMPARE(int(KeyboardValue(*w.keyboard, index)), applied);
        QVERIFY(!bar->active());
        QCOMPARE(bar->cursor().shape(), Qt::OpenHandCursor);
        // The refresh stays stopped for the whole drag, as a tick in between could put the
        // keyboard's value back on the bar. Release has to start it again, once.
        QCOMPARE(w.calls, (QStringList{"stop refresh", "start refresh"}));
        QVERIFY(!w.clip.confined());
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
        // Release leaves the last text in the tip.
        QCOMPARE(w.tip->text(), dragTip);
    }

    void otherButtonsDoNotDrag_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("right opens the main menu")
            << int(Qt::RightButton) << QStringList{"main menu"};
        QTest::newRow("middle does nothing") << int(Qt::MiddleButton) << QStringList{};
    }
    void otherButtonsDoNotDrag() {
        QFETCH(int, button);
        QFETCH(QStringList, calls);
        Window w;
        QVERIFY(w.start());
        VolumeBar* bar = w.bars[PianoVolumeBar];
        // A click is a press and a release, so both handlers run. If y 40 were taken as a drag,
        // the bar would go to 9.
        QTest::mouseClick(bar, Qt::MouseButton(button), {}, QPoint(4, 40));
        QCOMPARE(w.calls, calls);
        QCOMPARE(w.values.PianoVolumeValue, std::int16_t(65));
        // The keyboard keeps its own 64, while the bar shows 65 from start(), so an apply on
        // release would show here.
        QCOMPARE(w.keyboard->Volume(), std::int16_t(64));
        QCOMPARE(w.tip->text(), QString("MELOTRIX"));
        QVERIFY(!w.clip.confined());
        QVERIFY(!bar->active());
    }

    void hoverNamesTheBar_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("tip");
        QTest::newRow("velocity") << 0 << int(Qt::NoButton) << "Piano volume";
        QTest::newRow("midi volume") << 1 << int(Qt::NoButton) << "Midi volume";
        QTest::newRow("bender") << 2 << int(Qt::NoButton) << "Bender";
        QTest::newRow("right button held") << 1 << int(Qt::RightButton) << "MELOTRIX";
    }
    void hoverNamesTheBar() {
        QFETCH(int, index);
        QFETCH(int, buttons);
        QFETCH(QString, tip);
        Window w;
        QVERIFY(w.start());
        VolumeBar* bar = w.bars[index];
        const QPoint at(4, 30);
        // Built by hand so that the held buttons can be chosen; sendEvent() delivers it before
        // returning.
        QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton,
                         Qt::MouseButtons(buttons), Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QCOMPARE(w.tip->text(), tip);
        // Hovering must not set the bar: y 30 would give 40 on bars 0 and 2, and 4 on bar 1.
        QCOMPARE(int(w.values.valueOf(index)), index == MidiVolumeBar ? 12 : 65);
        QVERIFY(!bar->active());
    }

    // The tick moves bar 1 to a MIDI volume set elsewhere, and leaves it be otherwise.
    void refreshTick_data() {
        QTest::addColumn<int>("midiVolume");
        QTest::addColumn<bool>("redrawn");
        QTest::newRow("changed elsewhere") << 3 << true;
        QTest::newRow("unchanged") << 12 << false;
    }
    void refreshTick() {
        QFETCH(int, midiVolume);
        QFETCH(bool, redrawn);
        Window w;
        QVERIFY(w.start());
        // Goes past the bar, which still holds 12 from start(). With 3 the two differ at the tick,
        // with 12 they agree.
        w.keyboard->ChangeMidiVolume(std::int16_t(midiVolume));
        w.volumeBars->DrawVolumeBar(MidiVolumeBar, true); // a look the refresh would clear
        w.volumeBars->tmrMidiVolumeSet_Timer();
        QCOMPARE(int(w.values.MidiVolumeValue), midiVolume);
        QCOMPARE(w.bars[MidiVolumeBar]->thumbRow(),
                 ThumbRow(MidiVolumeBar, std::int16_t(midiVolume)));
        // A redraw clears the active look set above, so a look that survives proves the bar was
        // not redrawn.
        QCOMPARE(w.bars[MidiVolumeBar]->active(), !redrawn);
        // The hover check runs on each tick, whether or not the volume has changed.
        QCOMPARE(w.calls, QStringList{"hover check"});
    }
};

QTEST_MAIN(TestVolumeBar)
#include "tst_volumebar.moc"
