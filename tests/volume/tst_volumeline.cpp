// The volume bars' values, tip-bar texts and thumb rows, and what they read from and apply
// to the keyboard control.

#include "Doubles.h"
#include "Keys.h"
#include "keyboard/KeyboardInstrument.h"
#include "keyboard/Klavora.h"
#include "keyboard/KlavoraVolume.h"
#include "volume/VolumeBar.h"
#include "volume/modVolumeLine.h"

#include <QLabel>
#include <QSet>
#include <QtTest>

using keys::KeyboardValue;
using namespace modVolumeLine;

namespace {
// The three draws of the window's start-up: nothing applied, no text.
void StartUpDraws(VolumeLineState& values, VolumeBar& b0, VolumeBar& b1, VolumeBar& b2) {
    // No text is shown, so no label is needed and the null is fine. For the bender it also means
    // no snapping, which leaves 65 and not 64.
    SetVolumeBarFromY(values, PianoVolumeBar, 22, b0, nullptr, false, false);
    SetVolumeBarFromY(values, MidiVolumeBar, 2, b1, nullptr, false, false);
    SetVolumeBarFromY(values, BenderBar, 22, b2, nullptr, false, false);
}
} // namespace

// Follows a value along its whole path: SetVolumeBarFromY turns a pointer position into a value, a
// caption and a thumb row, ApplyVolumeBar hands the value to the keyboard, and RefreshVolumeBar
// reads it back. The bars' values live in a VolumeLineState that each test creates for itself,
// apart from the VolumeBar widgets, which hold the thumb row and the look.
class TestVolumeLine : public QObject {
    Q_OBJECT
private slots:
    // The expected values follow from rounding y, clamping it to 2..43 and scaling the distance
    // from the bottom: y 22 is 21 of 41 rows up, so velocity is 127 * 21 / 41, or 65, and MIDI
    // volume is 12 * 21 / 41, or 6.
    void valueAndCaptionFromY_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<float>("y");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("caption");
        const float ys[] = {0, 2, 22, 43, 60};
        // One row for each bar and one column for each entry of ys. The outer entries 0 and 60
        // must match the ends 2 and 43, and the bender's 65 in the middle is snapped to 64.
        const int values[3][5] = {{127, 127, 65, 0, 0}, {12, 12, 6, 0, 0}, {127, 127, 64, 0, 0}};
        const char* const captions[3][5] = {{"100%", "100%", "51%", "0%", "0%"},
                                            {"100%", "100%", "50%", "0%", "0%"},
                                            {"Overdrawing 100%", "Overdrawing 100%", "Base drawing",
                                             "Reducing 100%", "Reducing 100%"}};
        for (int index = 0; index < 3; ++index)
            for (int i = 0; i < 5; ++i)
                QTest::addRow("bar %d, y %g", index, ys[i])
                    << index << ys[i] << values[index][i] << QString(captions[index][i]);
        // Across the bender's snap window: positions 21..24 give 68, 65, 62 and 59.
        QTest::newRow("bender, y 20.5 rounds to 20") << 2 << 20.5f << 71 << "Overdrawing 12%";
        // The value 68 is just past the snap window, which ends at 66, so it stays as it is.
        QTest::newRow("bender, y 21 above the window") << 2 << 21.0f << 68 << "Overdrawing 7%";
        // Halves go to the even row, so 21.5 and 22.5 both land on 22 and snap.
        QTest::newRow("bender, y 21.5 rounds to 22") << 2 << 21.5f << 64 << "Base drawing";
        QTest::newRow("bender, y 22.5 rounds to 22") << 2 << 22.5f << 64 << "Base drawing";
        QTest::newRow("bender, y 23 in the window") << 2 << 23.0f << 64 << "Base drawing";
        // Row 24 gives 58.85, rounded to 59, which lies below the window.
        QTest::newRow("bender, y 23.5 rounds to 24") << 2 << 23.5f << 59 << "Reducing 7%";
        QTest::newRow("bender, y -7 clamps") << 2 << -7.0f << 127 << "Overdrawing 100%";
    }
    void valueAndCaptionFromY() {
        QFETCH(int, index);
        QFETCH(float, y);
        QFETCH(int, value);
        QFETCH(QString, caption);
        VolumeLineState values;
        VolumeBar bar(index);
        QLabel label("MELOTRIX");
        SetVolumeBarFromY(values, index, y, bar, &label, true, true);
        QCOMPARE(int(values.valueOf(index)), value);
        QCOMPARE(label.text(), caption);
        // The thumb is placed from the stored value, after any snap, and not from the raw pointer
        // position.
        QCOMPARE(bar.thumbRow(), ThumbRow(index, values.valueOf(index)));
        QVERIFY(bar.active());
    }

    // The same y 22 that gives 64 with text keeps 65 here, and neither the label nor the active
    // look is touched.
    void benderSnapsOnlyWithText() {
        VolumeLineState values;
        VolumeBar bar(BenderBar);
        QLabel label("MELOTRIX");
        SetVolumeBarFromY(values, BenderBar, 22, bar, &label, false, false);
        QCOMPARE(values.BenderValue, std::int16_t(65));
        QCOMPARE(label.text(), QString("MELOTRIX"));
        QVERIFY(!bar.active());
    }

    // Values 61..66 count as the middle. The percentages outside it drop their fraction: 60 is 4
    // of 64 below the middle, 6.25%, shown as 6, while 67 is counted from 63 and also gives 4 of
    // 64.
    void benderCaptionAtTheWindowEdges_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("snapped");
        QTest::addColumn<QString>("caption");
        QTest::newRow("60") << 60 << 60 << "Reducing 6%";
        QTest::newRow("61") << 61 << 64 << "Base drawing";
        QTest::newRow("66") << 66 << 64 << "Base drawing";
        QTest::newRow("67") << 67 << 67 << "Overdrawing 6%";
        QTest::newRow("0") << 0 << 0 << "Reducing 100%";
        QTest::newRow("127") << 127 << 127 << "Overdrawing 100%";
    }
    void benderCaptionAtTheWindowEdges() {
        QFETCH(int, value);
        QFETCH(int, snapped);
        QFETCH(QString, caption);
        QCOMPARE(int(SnapBender(std::int16_t(value))), snapped);
        // The caption gets the unsnapped value, so CaptionText has to recognise the window by
        // itself.
        QCOMPARE(CaptionText(BenderBar, std::int16_t(value)), caption);
    }

    // Every position from above the top to below the bottom: the thumb never moves up as the
    // pointer goes down, stays inside the bar, and takes as many rows as the bar has values.
    void thumbRows_data() {
        // The 42 rows come from the positions 2..43, each of which gives its own value on the
        // 0..127 bars. The MIDI bar has only the values 0..12, so several positions share a row.
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("rows");
        QTest::newRow("velocity") << 0 << 42;
        QTest::newRow("midi volume") << 1 << 13;
        QTest::newRow("bender") << 2 << 42;
    }
    void thumbRows() {
        QFETCH(int, index);
        QFETCH(int, rows);
        VolumeLineState values;
        VolumeBar bar(index);
        QSet<int> seen;
        // Below any valid row, so that the first position passes the order check.
        int last = -1;
        // A quarter is exact in a float, so the loop really hits the halves where the rounding
        // switches rows.
        for (float y = -4; y <= 50; y += 0.25f) {
            // Without text the bender does not snap; snapping would merge rows and lower the
            // count.
            SetVolumeBarFromY(values, index, y, bar, nullptr, false, false);
            const int r = bar.thumbRow();
            QVERIFY2(r >= last, qPrintable(QString("y %1 moved the thumb up").arg(y)));
            // The thumb is painted on the three rows below r, and the last of them must still be
            // inside the bar.
            QVERIFY(r >= 0 && r + 3 < VolumeBar::BarHeight);
            last = r;
            seen.insert(r);
        }
        QCOMPARE(int(seen.size()), rows);
    }

    void startUpPositions() {
        VolumeLineState values;
        VolumeBar b0(0), b1(1), b2(2);
        StartUpDraws(values, b0, b1, b2);
        QCOMPARE(values.PianoVolumeValue, std::int16_t(65));
        QCOMPARE(values.MidiVolumeValue, std::int16_t(12));
        QCOMPARE(values.BenderValue, std::int16_t(65));
        QVERIFY(!b0.active() && !b1.active() && !b2.active());
        QCOMPARE(b1.thumbRow(), 0);
    }

    void applyReachesTheKeyboard_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<float>("y");
        QTest::addColumn<bool>("showText");
        QTest::addColumn<int>("applied");
        QTest::newRow("velocity top") << 0 << 2.0f << true << 127;
        QTest::newRow("velocity middle") << 0 << 22.0f << true << 65;
        QTest::newRow("midi volume bottom") << 1 << 43.0f << true << 0;
        QTest::newRow("midi volume middle") << 1 << 22.0f << true << 6;
        // This row and the next differ only in showText, which decides whether 65 is snapped
        // before it is applied.
        QTest::newRow("bender snapped") << 2 << 22.0f << true << 64;
        QTest::newRow("bender unsnapped without text") << 2 << 22.0f << false << 65;
        QTest::newRow("bender bottom") << 2 << 43.0f << true << 0;
    }
    void applyReachesTheKeyboard() {
        QFETCH(int, index);
        QFETCH(float, y);
        QFETCH(bool, showText);
        QFETCH(int, applied);
        doubles::TestServices t;
        Klavora k(t.services);
        KlavoraVolume target(k);
        // The keyboard has to be open before a value is applied to it.
        QVERIFY(k.instrument().OnPiano());
        VolumeLineState values;
        VolumeBar bar(index);
        QLabel label;
        SetVolumeBarFromY(values, index, y, bar, &label, showText, true);
        // Applying sends the stored value, not the position, and also ends the active look.
        ApplyVolumeBar(values, index, bar, target);
        QCOMPARE(int(KeyboardValue(k, index)), applied);
        QVERIFY(!bar.active());
        QVERIFY(t.alerts->messages.isEmpty());
    }

    void appliedBenderSendsExactlyNoBend() {
        doubles::TestServices t;
        Klavora k(t.services);
        KlavoraVolume target(k);
        QVERIFY(k.instrument().OnPiano());
        VolumeLineState values;
        VolumeBar bar(BenderBar);
        QLabel label;
        // Position 23 gives 62, which the snap window turns into 64 before it is applied.
        SetVolumeBarFromY(values, BenderBar, 23, bar, &label, true, true);
        ApplyVolumeBar(values, BenderBar, bar, target);
        QCOMPARE(doubles::MessageText(t.midi->sent.last()), QString("e0 40 40"));
    }

    // Right after start-up bar 0 was never touched: releasing bar 1 sets velocity 65.
    void midiVolumeAlsoAppliesTheVelocityBar() {
        doubles::TestServices t;
        Klavora k(t.services);
        KlavoraVolume target(k);
        QVERIFY(k.instrument().OnPiano());
        // The keyboard opens with 64, so the 65 at the end can only come from bar 0's stored
        // value.
        QCOMPARE(k.Volume(), std::int16_t(64));
        VolumeLineState values;
        VolumeBar b0(0), b1(1), b2(2);
        StartUpDraws(values, b0, b1, b2);
        QLabel label;
        // Position 32 is 11 of 41 rows up: 12 * 11 / 41 is 3.2, so the MIDI volume becomes 3.
        SetVolumeBarFromY(values, MidiVolumeBar, 32, b1, &label, true, true);
        ApplyVolumeBar(values, MidiVolumeBar, b1, target);
        QCOMPARE(k.MidiVolume(), std::int16_t(3));
        QCOMPARE(k.Volume(), std::int16_t(65));
    }

    void refreshReadsTheKeyboard_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("set");
        QTest::newRow("velocity") << 0 << 100;
        QTest::newRow("midi volume") << 1 << 3;
        QTest::newRow("bender") << 2 << 10;
    }
    void refreshReadsTheKeyboard() {
        QFETCH(int, index);
        QFETCH(int, set);
        doubles::TestServices t;
        Klavora k(t.services);
        KlavoraVolume target(k);
        QVERIFY(k.instrument().OnPiano());
        // The value is set on the instrument directly, so the bar knows nothing of it until the
        // refresh.
        if (index == PianoVolumeBar) k.instrument().ChangeVolume(std::int16_t(set));
        if (index == MidiVolumeBar) k.instrument().ChangeMidiVolume(std::int16_t(set));
        if (index == BenderBar) k.instrument().ChangeBender(std::int16_t(set));
        VolumeLineState values;
        VolumeBar bar(index);
        // Puts the bar at its top with the active look, so the value, the thumb row and the look
        // all have to change in the refresh.
        SetVolumeBarFromY(values, index, 2, bar, nullptr, false, true);
        RefreshVolumeBar(values, index, bar, target);
        QCOMPARE(int(values.valueOf(index)), set);
        QCOMPARE(bar.thumbRow(), ThumbRow(index, std::int16_t(set)));
        QVERIFY(!bar.active());
    }
};

QTEST_MAIN(TestVolumeLine)
#include "tst_volumeline.moc"
