// The AVI device's sound at the audio server: a video opened and played at once, or after
// standing open for a while, is heard while its picture plays (a stream that stood paused
// used to be heard the whole wait late, a short file not at all).

#include "Harness.h"
#include "platform/media/QtMediaDevice.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int FileMs = 3000;

// A video of FileMs with a 440 Hz tone, by GStreamer's own tools.
QString WriteToneVideo(const QString& path) {
    QProcess tool;
    tool.start("gst-launch-1.0", {"-q",
                                  "avimux",
                                  "name=mux",
                                  "!",
                                  "filesink",
                                  "location=" + path,
                                  "videotestsrc",
                                  QString("num-buffers=%1").arg(FileMs / 40),
                                  "!",
                                  "video/x-raw,width=160,height=120,framerate=25/1",
                                  "!",
                                  "jpegenc",
                                  "!",
                                  "mux.",
                                  "audiotestsrc",
                                  "freq=440",
                                  "samplesperbuffer=441",
                                  QString("num-buffers=%1").arg(FileMs / 10),
                                  "!",
                                  "audio/x-raw,rate=44100,channels=2",
                                  "!",
                                  "mux."});
    return tool.waitForFinished(30000) && tool.exitCode() == 0 ? path : QString();
}

} // namespace

class tst_VideoSound : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString video_;

private slots:
    void initTestCase() {
        HARNESS_REQUIRE("MELOTRIX_TEST_SINK");
        video_ = WriteToneVideo(dir_.filePath("tone.avi"));
        QVERIFY(!video_.isEmpty());
    }

    void theSoundPlaysWithThePicture_data() {
        QTest::addColumn<int>("waitMs"); // between the open and the play
        QTest::newRow("played at once") << 0;
        QTest::newRow("played after 4 s") << 4000;
    }
    void theSoundPlaysWithThePicture() {
        QFETCH(int, waitMs);
        const auto device = platform::CreateQtVideoDevice({}, nullptr);
        QVERIFY2(device->open(video_), qPrintable(device->errorText()));
        QTest::qWait(waitMs);
        harness::Recorder recorder;
        QVERIFY2(recorder.start(), qPrintable(recorder.error()));
        device->play();
        for (int ms = 0; ms < FileMs; ms += 100) {
            QTest::qWait(100); // the player's events, and parec read meanwhile
            recorder.recordFor(1);
        }
        const harness::Level level = recorder.stop();
        QVERIFY2(level.peak > 0.1, qPrintable(QString("peak %1").arg(level.peak)));
        QVERIFY2(std::abs(harness::Recorder::frequency(recorder.samples()) - 440) < 10,
                 qPrintable(QString::number(harness::Recorder::frequency(recorder.samples()))));
    }
};

QTEST_MAIN(tst_VideoSound)
#include "tst_videosound.moc"
