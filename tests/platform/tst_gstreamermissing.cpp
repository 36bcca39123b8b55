// The AVI device on a system whose GStreamer lacks its base plugins (installed without the
// recommended packages): the file is refused with the reason before any pipeline is built.
// GStreamer reads its plugin folders once, so this runs in a process of its own.

#include "MediaDoubles.h"
#include "platform/media/QtMediaDevice.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_GStreamerMissing : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString avi_;

private slots:
    void initTestCase() {
        avi_ = doubles::WriteAvi(dir_.path(), "bars.avi", 10); // by GStreamer's own tools
        QVERIFY(!avi_.isEmpty());
        // Only the core elements and the AVI demuxer: what plugins-base brings is missing.
        const QString plugins = dir_.filePath("plugins");
        QVERIFY(QDir().mkpath(plugins));
        const QString system = "/usr/lib/x86_64-linux-gnu/gstreamer-1.0/";
        if (!QFile::exists(system + "libgstcoreelements.so"))
            QSKIP("GStreamer's plugins are not in Debian's amd64 folder here");
        for (const char* plugin : {"libgstcoreelements.so", "libgstavi.so"})
            QVERIFY(QFile::link(system + plugin, plugins + "/" + plugin));
        qputenv("GST_PLUGIN_SYSTEM_PATH_1_0", QFile::encodeName(plugins));
        qputenv("GST_PLUGIN_PATH_1_0", "");
        qputenv("GST_REGISTRY_1_0", QFile::encodeName(dir_.filePath("registry.bin")));
    }

    void aVideoIsRefusedWithTheMissingElements() {
        const auto device = platform::CreateQtVideoDevice({}, nullptr);
        QVERIFY(!device->open(avi_));
        QCOMPARE(device->errorText(),
                 QString("GStreamer has no decodebin, videoconvert, videoscale, audioconvert, "
                         "audioresample, volume (gstreamer1.0-plugins-base)"));
        QCOMPARE(device->length(), 0.0);
    }
};

QTEST_MAIN(tst_GStreamerMissing)
#include "tst_gstreamermissing.moc"
