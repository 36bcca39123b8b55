// The installed tree: `cmake --install` into a temporary DESTDIR puts the program, its readme,
// desktop entry, icons, software-centre entry and man page where the desktop looks for them,
// the desktop's own validators accept them, and the installed program finds its readme.

#include "platform/desktop/Desktop.h"
#include "platform/desktop/ProgramIcon.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray output;
};

Run RunTool(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) return {-1, program.toUtf8() + " did not finish"};
    if (process.exitStatus() != QProcess::NormalExit) return {-1, program.toUtf8() + " crashed"};
    return {process.exitCode(), process.readAll()};
}

QString Tool(const char* name) {
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        QTest::qFail(qPrintable(QString("%1 is not installed").arg(name)), __FILE__, __LINE__);
    return path;
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT

    QTemporaryDir destDir_;
    QString prefix_; // the prefix inside DESTDIR

private slots:
    void initTestCase() {
        QVERIFY(destDir_.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DESTDIR", destDir_.path());
        const Run install = RunTool(
            CMAKE_COMMAND, {"--install", MELOTRIX_BUILD_DIR, "--prefix", "/usr"}, environment);
        QVERIFY2(install.exitCode == 0, install.output.constData());
        prefix_ = destDir_.filePath("usr");
    }

    void filesAreInPlace_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("program") << "bin/melotrix";
        QTest::newRow("readme") << "share/doc/melotrix/Readme.txt";
        QTest::newRow("desktop entry") << "share/applications/melotrix.desktop";
        QTest::newRow("metainfo") << "share/metainfo/melotrix.metainfo.xml";
        QTest::newRow("man page") << "share/man/man1/melotrix.1";
        QTest::newRow("scalable icon") << "share/icons/hicolor/scalable/apps/melotrix.svg";
        for (const int size : platform::ProgramIconSizes())
            QTest::newRow(qPrintable(QString("icon %1").arg(size)))
                << QString("share/icons/hicolor/%1x%1/apps/melotrix.png").arg(size);
    }
    void filesAreInPlace() {
        QFETCH(QString, path);
        const QFileInfo file(QDir(prefix_).filePath(path));
        QVERIFY2(file.isFile(), qPrintable(file.filePath()));
        QVERIFY(file.size() > 0);
        if (path.startsWith("bin/")) QVERIFY(file.isExecutable());
    }

    // Each theme icon is the size its folder says, and the window's icon is the same picture.
    void themeIconsAreTheWindowIcon_data() {
        QTest::addColumn<int>("size");
        for (const int size : platform::ProgramIconSizes())
            QTest::newRow(qPrintable(QString::number(size))) << size;
    }
    void themeIconsAreTheWindowIcon() {
        QFETCH(int, size);
        const QImage installed =
            QImage(QDir(prefix_).filePath(
                       QString("share/icons/hicolor/%1x%1/apps/melotrix.png").arg(size)))
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(installed.size(), QSize(size, size));
        const QImage window = platform::ProgramIcon()
                                  .pixmap(QSize(size, size))
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(window.size(), installed.size());
        QVERIFY(window == installed);
    }

    void desktopEntryValidates() {
        const QString validator = Tool("desktop-file-validate");
        if (validator.isEmpty()) return;
        const Run run =
            RunTool(validator, {QDir(prefix_).filePath("share/applications/melotrix.desktop")});
        QVERIFY2(run.exitCode == 0 && run.output.trimmed().isEmpty(), run.output.constData());
    }

    // What the desktop matches the window and the menu entry by.
    void desktopEntryNamesTheIconAndTheWindowClass_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("icon") << "Icon=melotrix";
        QTest::newRow("window class") << "StartupWMClass=melotrix";
        QTest::newRow("command") << "Exec=melotrix";
        QTest::newRow("categories") << "Categories=AudioVideo;Audio;Midi;Music;";
    }
    void desktopEntryNamesTheIconAndTheWindowClass() {
        QFETCH(QString, line);
        QFile file(QDir(prefix_).filePath("share/applications/melotrix.desktop"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        QVERIFY2(lines.contains(line), qPrintable(line));
    }

    void metainfoValidates() {
        const QString validator = Tool("appstreamcli");
        if (validator.isEmpty()) return;
        const Run run =
            RunTool(validator, {"validate", "--no-net",
                                QDir(prefix_).filePath("share/metainfo/melotrix.metainfo.xml")});
        QVERIFY2(run.exitCode == 0, run.output.constData());
    }

    // groff reads the page with every warning on and says nothing.
    void manPageFormatsCleanly() {
        const QString groff = Tool("groff");
        if (groff.isEmpty()) return;
        const Run run = RunTool(
            groff, {"-man", "-ww", "-z", QDir(prefix_).filePath("share/man/man1/melotrix.1")});
        QVERIFY2(run.exitCode == 0 && run.output.trimmed().isEmpty(), run.output.constData());
    }

    void installedProgramFindsItsReadme() {
        QCOMPARE(platform::Desktop::ReadmePath(QDir(prefix_).filePath("bin")),
                 QDir(prefix_).filePath("share/doc/melotrix/Readme.txt"));
    }

    void installedProgramRuns() {
        const Run run = RunTool(QDir(prefix_).filePath("bin/melotrix"), {"--version"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.output.startsWith("melotrix "), run.output.constData());
    }

    // Beside the program wins (a build tree); with none there, the path beside the program.
    void readmePath_data() {
        QTest::addColumn<bool>("beside");
        QTest::addColumn<bool>("inDocFolder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("beside only") << true << false << "bin/Readme.txt";
        QTest::newRow("doc folder only") << false << true << "share/doc/melotrix/Readme.txt";
        QTest::newRow("both") << true << true << "bin/Readme.txt";
        QTest::newRow("none") << false << false << "bin/Readme.txt";
    }
    void readmePath() {
        QFETCH(bool, beside);
        QFETCH(bool, inDocFolder);
        QFETCH(QString, expected);
        QTemporaryDir tree;
        const QDir root(tree.path());
        QVERIFY(root.mkpath("bin") && root.mkpath("share/doc/melotrix"));
        const auto touch = [&root](const QString& path) {
            QFile file(root.filePath(path));
            return file.open(QIODevice::WriteOnly) && file.write("readme\n") > 0;
        };
        if (beside) QVERIFY(touch("bin/Readme.txt"));
        if (inDocFolder) QVERIFY(touch("share/doc/melotrix/Readme.txt"));
        QCOMPARE(platform::Desktop::ReadmePath(root.filePath("bin")), root.filePath(expected));
    }
};

QTEST_MAIN(TestInstall)
#include "tst_install.moc"
