// Held keys on the real program with the machine busy, where X now and then sends a repeat's
// release without its flag: a held note sounds once, a held Shift+digit changes the program
// once, on release; and a note key held while the popup menu opens never reaches the menu.

#include "Harness.h"
#include "Program.h"

#include <QtTest>
#include <csignal>
#include <memory>
#include <vector>

namespace {
// Busy loops on some of the machine's cores for the length of a test.
class Load {
public:
    explicit Load(int loops) {
        for (int i = 0; i < loops; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start("sh", {"-c", "while :; do :; done"});
            p->waitForStarted();
            loops_.push_back(std::move(p));
        }
    }
    ~Load() {
        for (auto& p : loops_) {
            p->kill();
            p->waitForFinished();
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> loops_;
};

void Hold(const QStringList& keys, int ms) {
    QStringList down{"keydown"}, up{"keyup"};
    down << keys;
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        up << *it;
    harness::Program::xdotool(down);
    QTest::qWait(ms);
    harness::Program::xdotool(up);
    QTest::qWait(150);
}

// The harness's start, and a moment for the window's focus to settle before the load.
bool StartPlayingSettled(harness::Program& program, harness::MidiDump& dump) {
    if (!harness::StartPlaying(program, dump)) return false;
    QTest::qWait(200);
    dump.clear();
    return true;
}
} // namespace

class TestHeldKeys : public QObject {
    Q_OBJECT
private slots:
    void heldKeysActOncePerHoldUnderLoad() {
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        harness::MidiDump dump;
        harness::Program program;
        QVERIFY2(StartPlayingSettled(program, dump), qPrintable(dump.error() + program.error()));
        const Load load(4);
        for (int round = 0; round < 20; ++round) {
            dump.clear();
            Hold({"z"}, 2000);
            QStringList got = harness::HexMessages(dump.messages());
            QVERIFY2(got.count("90 30 40") == 1 && got.count("80 30 00") == 1,
                     qPrintable(QString("round %1, z: %2").arg(round).arg(got.join(" | "))));
            QCOMPARE(got.last(), QString("80 30 00"));

            dump.clear();
            Hold({"shift", "3"}, 2000);
            got = harness::HexMessages(dump.messages());
            const auto programChanges = std::count_if(
                got.begin(), got.end(), [](const QString& m) { return m.startsWith("c0"); });
            QVERIFY2(programChanges == 1,
                     qPrintable(QString("round %1, Shift+3: %2").arg(round).arg(got.join(" | "))));
            QVERIFY2(!got.contains("90 44 40"), "Shift+3 played its note");

            Hold({"KP_6"}, 2000); // steps the instrument with its repeats; must not stick
        }
        QCOMPARE(program.process().state(), QProcess::Running);
        QVERIFY(program.stop(SIGTERM, 2000));
    }

    void noteKeyHeldWhileThePopupMenuOpens() {
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        harness::MidiDump dump;
        harness::Program program;
        QVERIFY2(StartPlayingSettled(program, dump), qPrintable(dump.error() + program.error()));
        const Load load(4);
        harness::Program::xdotool({"keydown", "c"});
        QTest::qWait(300);
        const QPoint skin = program.windowPosition() + QPoint(60, 50);
        harness::Program::xdotool(
            {"mousemove", QString::number(skin.x()), QString::number(skin.y()), "click", "3"});
        QTest::qWait(1500); // the held key repeats all this while
        harness::Program::xdotool({"keyup", "c"});
        QTest::qWait(300);
        QCOMPARE(program.process().state(), QProcess::Running); // "&Close" was not chosen
        const QStringList got = harness::HexMessages(dump.messages());
        QCOMPARE(got.count("90 34 40"), 1);
        QCOMPARE(got.count("80 34 00"), 1); // let go when the menu opened
        // The menu still has the keys: Esc closes it, not the program (as Esc on the window
        // would), and the keyboard plays again afterwards.
        harness::Program::xdotool({"key", "Escape"});
        QTest::qWait(500);
        QCOMPARE(program.process().state(), QProcess::Running);
        harness::Program::xdotool({"windowfocus", "--sync", program.windowId()});
        dump.clear();
        harness::Program::xdotool({"key", "z"});
        QCOMPARE(harness::HexMessages(dump.waitForMessages(3)),
                 (QStringList{"90 30 40", "a0 60 40", "80 30 00"}));
        QVERIFY(program.stop(SIGTERM, 2000));
    }
};

QTEST_MAIN(TestHeldKeys)
#include "tst_heldkeys.moc"
