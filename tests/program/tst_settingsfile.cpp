// The real program under Xvfb: the settings file it creates, reads and writes back.

#include "Program.h"

#include <QtTest>
#include <csignal>

namespace {
// The file's lines without blank ones, so the comparison is about keys, values and order.
QStringList Lines(const QByteArray& text) {
    QStringList lines;
    for (const QByteArray& line : text.split('\n'))
        if (!line.trimmed().isEmpty()) lines << QString::fromLatin1(line.trimmed());
    return lines;
}

QStringList ExampleFile(QPoint at, const QString& channel = "0",
                        const QStringList& musicals = QStringList(16, "1")) {
    QStringList lines{"[Melotrix]", "OnTop=False", QString("Left=%1").arg(at.x()),
                      QString("Top=%1").arg(at.y()), "KeyUse=False", "Tempo=120", "Time=4",
                      "Channel=" + channel, "[Jukebox]", "Autoplay=False", "Repeat=False",
                      "Random=False", "[Channel_Musical]"};
    for (int n = 1; n <= 16; ++n) lines << QString("%1=%2").arg(n).arg(musicals[n - 1]);
    return lines;
}
} // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT
private slots:
    void firstStartCreatesTheFileAndCloseWritesItWhole_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void firstStartCreatesTheFileAndCloseWritesItWhole() {
        QFETCH(int, signal);
        harness::Program program;
        QVERIFY2(program.start(), qPrintable(program.error()));
        const QStringList atStart = Lines(program.readSettings());
        QVERIFY2(atStart.contains("Tempo=0") && atStart.contains("Time=0"),
                 qPrintable(atStart.join('|')));
        const QPoint at = program.windowPosition();
        QVERIFY(program.stop(signal));
        QCOMPARE(program.process().exitCode(), 0);
        QCOMPARE(Lines(program.readSettings()), ExampleFile(at));
    }

    void outOfRangeChannelAndInstrumentStartAtOne() {
        harness::Program program;
        QByteArray stored = "[Melotrix]\nOnTop=False\nLeft=40\nTop=50\nKeyUse=False\n"
                            "Tempo=120\nTime=4\nChannel=16\n[Jukebox]\nAutoplay=False\n"
                            "Repeat=False\nRandom=False\n[Channel_Musical]\n";
        for (int n = 1; n <= 16; ++n) stored += QByteArray::number(n) + (n == 3 ? "=129\n" : "=1\n");
        program.writeSettings(stored);
        QVERIFY2(program.start(), qPrintable(program.error()));
        QCOMPARE(program.windowPosition(), QPoint(40, 50));
        QVERIFY(program.stop(SIGTERM));
        QCOMPARE(Lines(program.readSettings()), ExampleFile(QPoint(40, 50)));
    }

    void positionOffEveryScreenIsNotUsed() {
        harness::Program program;
        program.writeSettings("[Melotrix]\nLeft=-5000\nTop=9000\n");
        QVERIFY2(program.start(), qPrintable(program.error()));
        const QPoint at = program.windowPosition();
        QVERIFY2(at.x() >= 0 && at.y() >= 0 && at.y() < 2000, qPrintable(QString("%1,%2").arg(at.x()).arg(at.y())));
        QVERIFY(program.stop(SIGTERM));
        const QStringList lines = Lines(program.readSettings());
        QVERIFY(lines.contains(QString("Left=%1").arg(at.x())));
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
