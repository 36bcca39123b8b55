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
    QStringList lines{"[Melotrix]",
                      "OnTop=False",
                      QString("Left=%1").arg(at.x()),
                      QString("Top=%1").arg(at.y()),
                      "KeyUse=False",
                      "Tempo=120",
                      "Time=4",
                      "Channel=" + channel,
                      "[Jukebox]",
                      "Autoplay=False",
                      "Repeat=False",
                      "Random=False",
                      "[Channel_Musical]"};
    for (int n = 1; n <= 16; ++n)
        lines << QString("%1=%2").arg(n).arg(musicals[n - 1]);
    return lines;
}

// The display's size in its own pixels.
QRect DisplayRect() {
    const QByteArray size = harness::Program::xdotool({"getdisplaygeometry"});
    const QList<QByteArray> wh = size.split(' ');
    return wh.size() == 2 ? QRect(0, 0, wh[0].toInt(), wh[1].toInt()) : QRect();
}

QString Text(const QRect& r) {
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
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
        for (int n = 1; n <= 16; ++n)
            stored += QByteArray::number(n) + (n == 3 ? "=129\n" : "=1\n");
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
        QVERIFY2(at.x() >= 0 && at.y() >= 0 && at.y() < 2000,
                 qPrintable(QString("%1,%2").arg(at.x()).arg(at.y())));
        QVERIFY(program.stop(SIGTERM));
        const QStringList lines = Lines(program.readSettings());
        QVERIFY(lines.contains(QString("Left=%1").arg(at.x())));
    }

    // A place stored at scale 1 lies half off the screen at scale 2, where the same screen
    // has half as many pixels: it comes back whole, moved the least.
    void positionStoredAtScaleOneComesBackWholeAtScaleTwo() {
        harness::Program first;
        first.writeSettings("[Melotrix]\nLeft=400\nTop=300\n");
        QVERIFY2(first.start(), qPrintable(first.error()));
        QCOMPARE(first.windowPosition(), QPoint(400, 300));
        QVERIFY(first.stop(SIGTERM));

        harness::Program second;
        second.writeSettings(first.readSettings());
        QProcessEnvironment scaled = QProcessEnvironment::systemEnvironment();
        scaled.insert("QT_SCALE_FACTOR", "2");
        second.process().setProcessEnvironment(scaled);
        QVERIFY2(second.start(), qPrintable(second.error()));
        const QRect screen = DisplayRect();
        QVERIFY(!screen.isEmpty());
        const QRect window = second.windowGeometry();
        QVERIFY2(screen.contains(window), qPrintable(Text(window) + " on " + Text(screen)));
        QCOMPARE(window.topLeft(), QPoint(2 * 160, 2 * 300)); // sideways only
        QVERIFY(second.stop(SIGTERM));
        QVERIFY(Lines(second.readSettings()).contains("Left=160"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
