// AltGr is a modifier as Ctrl+Alt is: with a note key it plays nothing, on a layout where the
// right Alt is AltGr (de) as on one where it is Alt (us), and its release sends nothing.

#include "Harness.h"
#include "Program.h"

#include <QtTest>
#include <csignal>

namespace {
bool SetLayout(const QString& layout) {
    QProcess setxkbmap;
    setxkbmap.start("setxkbmap", {"-layout", layout});
    return setxkbmap.waitForFinished(5000) && setxkbmap.exitCode() == 0;
}
} // namespace

class TestAltGr : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { SetLayout("us"); } // the display is shared with the other tests

    void modifiedNoteKeySendsNothing_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("modifiers"); // keysyms, pressed in order
        QTest::newRow("AltGr on de") << "de" << QStringList{"ISO_Level3_Shift"};
        QTest::newRow("Ctrl+Alt on us") << "us" << QStringList{"Control_L", "Alt_L"};
        QTest::newRow("right Alt on us") << "us" << QStringList{"Alt_R"};
    }
    void modifiedNoteKeySendsNothing() {
        QFETCH(QString, layout);
        QFETCH(QStringList, modifiers);
        HARNESS_REQUIRE("JACK_DEFAULT_SERVER");
        QVERIFY(SetLayout(layout));
        harness::MidiDump dump;
        harness::Program program;
        QVERIFY2(dump.start(), qPrintable(dump.error()));
        QVERIFY2(program.start({"--midi-mapper", dump.clientName()}), qPrintable(program.error()));
        dump.waitForMessages(4, 3000); // the switch-on messages
        QTest::qWait(300);
        harness::Program::xdotool({"windowfocus", "--sync", program.windowId()});
        dump.clear();

        QStringList released = modifiers;
        std::reverse(released.begin(), released.end());
        harness::Program::xdotool(QStringList{"keydown"} + modifiers);
        harness::Program::xdotool({"keydown", "q"});
        harness::Program::xdotool({"keyup", "q"});
        harness::Program::xdotool(QStringList{"keyup"} + released);
        QTest::qWait(400);
        QStringList sent;
        for (const QByteArray& message : dump.messages())
            sent << message.toHex(' ');

        // The same key alone still plays, so the silence above is the modifier's.
        harness::Program::xdotool({"key", "q"});
        const bool played = !dump.waitForMessages(1).isEmpty();
        // Stopped before the checks, so a failure leaves no client behind on the JACK server.
        QVERIFY(program.stop(SIGTERM));
        QVERIFY2(sent.isEmpty(), qPrintable(sent.join(" | ")));
        QVERIFY(played);
    }
};

QTEST_GUILESS_MAIN(TestAltGr)
#include "tst_altgr.moc"
