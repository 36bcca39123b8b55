// The installed tree: `cmake --install` into a temporary DESTDIR puts the program, its readme,
// desktop entry, icons, software-centre entry and man page where the desktop looks for them,
// the desktop's own validators accept them, and the installed program finds its readme.

#include "Tools.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/ProgramIcon.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using tools::Run;
using tools::RunTool;
using tools::Tool;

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
        QTest::newRow("licence") << "share/doc/melotrix/copyright";
        QTest::newRow("changelog") << "share/doc/melotrix/changelog.gz";
        QTest::newRow("man page") << "share/man/man1/melotrix.1.gz";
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
            RunTool(validator, {"validate", "--pedantic", "--no-net",
                                QDir(prefix_).filePath("share/metainfo/melotrix.metainfo.xml")});
        // Not even a pedantic remark ("P: ...").
        const QRegularExpression issue("^[EWIP]: ", QRegularExpression::MultilineOption);
        QVERIFY2(run.exitCode == 0 && !issue.match(QString::fromUtf8(run.output)).hasMatch(),
                 run.output.constData());
    }

    // The newest release the software centre shows is this version.
    void metainfoNamesThisRelease() {
        QFile file(QDir(prefix_).filePath("share/metainfo/melotrix.metainfo.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const qsizetype first = text.indexOf("<release ");
        QVERIFY(first >= 0);
        QVERIFY2(
            text.mid(first).startsWith(QString("<release version=\"%1\"").arg(MELOTRIX_VERSION)),
            qPrintable(text.mid(first, 60)));
    }

    // The compressed page unpacks, and groff reads it with every warning on and says nothing.
    void manPageFormatsCleanly() {
        const QString gzip = Tool("gzip");
        const QString groff = Tool("groff");
        if (gzip.isEmpty() || groff.isEmpty()) return;
        const Run page =
            RunTool(gzip, {"-dc", QDir(prefix_).filePath("share/man/man1/melotrix.1.gz")});
        QCOMPARE(page.exitCode, 0);
        QVERIFY(page.output.startsWith(".TH MELOTRIX 1"));
        const Run run = RunTool(groff, {"-man", "-ww", "-z"},
                                QProcessEnvironment::systemEnvironment(), page.output);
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
