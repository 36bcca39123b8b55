// The real program ended by each signal that closes a program (a kill, Ctrl+C, a closed
// terminal or a logout, Ctrl+\) while the demo or a jukebox MIDI file plays: it ends through its
// close as with SIGTERM, its settings saved and no note left sounding at the MIDI monitor.

#include "Harness.h"
#include "MediaDoubles.h"
#include "Program.h"

#include <QMap>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

namespace {
void Focus(const QString& window) {
    harness::Program::xdotool({"windowfocus", "--sync", window});
    QTest::qWait(150);
}

// A right click on the skin opens the popup menu: its A key is "&About Melotrix...", which
// plays the demo; its second item, 32 pixels below the pointer, is "Jukebox".
void OpenMenu(harness::Program& program) {
    program.clickSkin({60, 50}, "3");
    QTest::qWait(400);
}
void ChooseAbout(harness::Program& program) {
    OpenMenu(program);
    harness::Program::xdotool({"key", "a"});
}
void ChooseJukebox(harness::Program& program) {
    OpenMenu(program);
    const QPoint item = program.windowPosition() + QPoint(100, 82);
    harness::Program::xdotool(
        {"mousemove", QString::number(item.x()), QString::number(item.y()), "click", "1"});
    QTest::qWait(400);
}

// The notes still sounding after the messages, as "channel:key": a note on counts up, a note
// off (or one at velocity 0) down, and all-notes-off or all-sound-off ends a channel's.
QStringList Sounding(const QList<QByteArray>& messages) {
    QMap<QString, int> sounding;
    for (const QByteArray& m : messages) {
        if (m.size() != 3) continue;
        const int kind = quint8(m[0]) & 0xF0, channel = quint8(m[0]) & 0x0F;
        const QString note = QString("%1:%2").arg(channel).arg(int(m[1]));
        if (kind == 0x90 && m[2] != 0) ++sounding[note];
        if (kind == 0x80 || (kind == 0x90 && m[2] == 0)) --sounding[note];
        if (kind == 0xB0 && (m[1] == 0x7B || m[1] == 0x78))
            for (auto it = sounding.begin(); it != sounding.end(); ++it)
                if (it.key().startsWith(QString::number(channel) + ':')) it.value() = 0;
    }
    QStringList left;
    for (auto [note, count] : sounding.asKeyValueRange())
        if (count > 0) left << note;
    return left;
}
} // namespace

class TestClosingSignals : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void everyClosingSignalClosesAsSigterm_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("jukebox"); // else the demo
        for (const auto& [name, number] :
             {std::pair{"SIGTERM", SIGTERM}, std::pair{"SIGINT", SIGINT},
              std::pair{"SIGHUP", SIGHUP}, std::pair{"SIGQUIT", SIGQUIT}}) {
            QTest::addRow("%s during the demo", name) << number << false;
            QTest::addRow("%s during a jukebox file", name) << number << true;
        }
    }
    void everyClosingSignalClosesAsSigterm() {
        QFETCH(int, signal);
        QFETCH(bool, jukebox);
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        harness::MidiDump dump;
        QVERIFY2(dump.start(), qPrintable(dump.error()));
        harness::Program program;
        program.writeSettings("[Melotrix]\nLeft=40\nTop=40\n[Jukebox]\nAutoplay=True\n");
        // A closed terminal's SIGHUP reaches the program even when the test runs under nohup.
        program.process().setChildProcessModifier([] { ::signal(SIGHUP, SIG_DFL); });
        QVERIFY2(program.start({"--midi-mapper", dump.clientName()}), qPrintable(program.error()));
        dump.waitForMessages(4, 3000); // the switch-on
        QTest::qWait(300);
        Focus(program.windowId());
        harness::Program::xdotool({"windowmove", program.windowId(), "200", "210"}); // to be saved
        QTest::qWait(300);
        dump.clear();
        if (jukebox) {
            // Chords held for seconds: notes sound whenever the signal comes.
            const QString tune = doubles::WriteFile(
                dir.path(), "chords.mid",
                doubles::MidiFileBytes({{60, 0, 1920}, {64, 0, 1920}, {67, 0, 1920}}));
            ChooseJukebox(program);
            program.clickSkin({20, 135});
            QVERIFY2(program.typeIntoOpenDialog(tune, 5000), "no open dialog");
        } else {
            ChooseAbout(program);
        }
        QVERIFY2(!dump.waitForMessages(3, 5000).isEmpty(), "nothing played");
        QTest::qWait(800);
        QVERIFY2(!Sounding(dump.messages()).isEmpty(), "no note sounds before the signal");

        QVERIFY(program.stop(signal));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 0);
        // The monitor prints what came in its own time: the last messages are waited for.
        QList<QByteArray> messages = dump.messages();
        for (int i = 0; i < 30 && !Sounding(messages).isEmpty(); ++i)
            messages = dump.waitForMessages(messages.size() + 1, 100);
        QVERIFY2(Sounding(messages).isEmpty(),
                 qPrintable(Sounding(messages).join(' ') + " left sounding after " +
                            harness::HexMessages(messages.mid(messages.size() - 40)).join(" | ")));
        QVERIFY2(program.readSettings().contains("Left=200"), program.readSettings().constData());
    }
};

QTEST_GUILESS_MAIN(TestClosingSignals)
#include "tst_closingsignals.moc"
