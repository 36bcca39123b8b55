// The installed tree: `cmake --install` into a temporary DESTDIR puts the program, its readme,
// desktop entry, icons, software-centre entry and man page where the desktop looks for them,
// the desktop's own validators accept them, the installed program finds its readme, and it
// keeps its settings in the user's configuration folder, never beside itself.

#include "Tools.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/ProgramIcon.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <filesystem>

using tools::Run;
using tools::RunTool;
using tools::Tool;

namespace {

const QString AppId = QStringLiteral("io.github.melotrix.melotrix");

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An environment of the program's own under root: no display, no audio or MIDI server to
// reach (nor the harness's, so it runs beside the other tests), and the user's and the
// system's configuration folders inside root.
QProcessEnvironment Isolated(const QString& root) {
    const QDir dir(root);
    for (const char* folder : {"home", "run", "music"})
        dir.mkpath(folder);
    QFile::setPermissions(dir.filePath("run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile pulse(dir.filePath("pulse-client.conf"));
    if (pulse.open(QIODevice::WriteOnly)) pulse.write("autospawn = no\n");
    QProcessEnvironment environment;
    environment.insert("PATH", qEnvironmentVariable("PATH"));
    environment.insert("HOME", dir.filePath("home"));
    environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    environment.insert("XDG_CONFIG_DIRS", dir.filePath("no-defaults") + ':' + dir.filePath("xdg"));
    environment.insert("XDG_RUNTIME_DIR", dir.filePath("run"));
    environment.insert("XDG_MUSIC_DIR", dir.filePath("music"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("PULSE_SERVER", "unix:" + dir.filePath("no-server"));
    environment.insert("PULSE_CLIENTCONFIG", pulse.fileName());
    environment.insert("JACK_NO_START_SERVER", "1");
    environment.insert("JACK_DEFAULT_SERVER", "melotrix-install-test-no-server");
    environment.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    return environment;
}

// Runs the program until its start-up has completed the settings file `settings` (the load
// writes every key it did not find), then closes it as a desktop does. Empty when it got there
// and ended well, else why not, with what the program printed.
QString RunUntilSettingsAreWritten(const QString& program, const QProcessEnvironment& environment,
                                   const QString& settings) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {"--midi-input", "none"});
    if (!process.waitForStarted()) return program + " did not start";
    QElapsedTimer clock;
    clock.start();
    bool written = false;
    while (!written && process.state() == QProcess::Running && clock.elapsed() < 30000) {
        process.waitForReadyRead(50);
        written = ReadFile(settings).contains("[Jukebox]");
    }
    if (process.state() == QProcess::Running) ::kill(pid_t(process.processId()), SIGTERM);
    const bool ended = process.waitForFinished(15000) &&
                       process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    const QString printed = QString::fromLocal8Bit(process.readAll());
    if (!written) return settings + " was not written; the program printed:\n" + printed;
    if (!ended) return "the program did not end well on SIGTERM; it printed:\n" + printed;
    return {};
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT

    QTemporaryDir destDir_;
    QString prefix_; // the prefix inside DESTDIR

private slots:
    void initTestCase() {
        QVERIFY(destDir_.isValid());
        // The variable is added to a copy of the current environment, because the process gets
        // just what it is handed and would otherwise lose PATH and the rest.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DESTDIR", destDir_.path());
        // CMake puts DESTDIR in front of the absolute prefix, so files meant for /usr land in the
        // temporary directory's usr folder and the real system stays untouched.
        const Run install = RunTool(
            CMAKE_COMMAND, {"--install", MELOTRIX_BUILD_DIR, "--prefix", "/usr"}, environment);
        QVERIFY2(install.exitCode == 0, install.output.constData());
        prefix_ = destDir_.filePath("usr");
    }

    void filesAreInPlace_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("program") << "bin/melotrix";
        QTest::newRow("readme") << "share/melotrix/Readme.txt";
        QTest::newRow("readme in the doc folder") << "share/doc/melotrix/Readme.txt";
        QTest::newRow("desktop entry") << "share/applications/" + AppId + ".desktop";
        QTest::newRow("metainfo") << "share/metainfo/" + AppId + ".metainfo.xml";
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
        // A missing or unreadable file gives a null image, which then fails the size check. Both
        // pictures are brought to one pixel format because QImage treats images of different
        // formats as unequal.
        const QImage installed =
            QImage(QDir(prefix_).filePath(
                       QString("share/icons/hicolor/%1x%1/apps/melotrix.png").arg(size)))
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(installed.size(), QSize(size, size));
        const QImage window = platform::ProgramIcon()
                                  .pixmap(QSize(size, size))
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // An icon may hand back a pixmap of another size than requested, so the size is compared
        // first to give a clearer failure than the pixel comparison.
        QCOMPARE(window.size(), installed.size());
        QVERIFY(window == installed);
    }

    void desktopEntryValidates() {
        const QString validator = Tool("desktop-file-validate");
        if (validator.isEmpty()) return;
        const Run run = RunTool(
            validator, {QDir(prefix_).filePath("share/applications/" + AppId + ".desktop")});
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
        QFile file(QDir(prefix_).filePath("share/applications/" + AppId + ".desktop"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        QVERIFY2(lines.contains(line), qPrintable(line));
    }

    // The software-centre entry in its tree: its file named by its id, its desktop entry
    // found, not even a pedantic remark ("P: ...").
    void metainfoValidatesInTheTree() {
        const QString validator = Tool("appstreamcli");
        if (validator.isEmpty()) return;
        // What validate-tree looks at; without it the tree would pass empty.
        QVERIFY(
            QFileInfo::exists(QDir(prefix_).filePath("share/metainfo/" + AppId + ".metainfo.xml")));
        const Run run =
            RunTool(validator, {"validate-tree", "--pedantic", "--no-net", destDir_.path()});
        const QRegularExpression issue("^\\s*[EWIP]: ", QRegularExpression::MultilineOption);
        QVERIFY2(run.exitCode == 0 && !issue.match(QString::fromUtf8(run.output)).hasMatch(),
                 run.output.constData());
    }

    // The newest release the software centre shows is this version.
    void metainfoNamesThisRelease() {
        QFile file(QDir(prefix_).filePath("share/metainfo/" + AppId + ".metainfo.xml"));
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

    // The version the page's header names is the one the program says.
    void manPageNamesTheProgramsVersion() {
        const Run page =
            RunTool(Tool("gzip"), {"-dc", QDir(prefix_).filePath("share/man/man1/melotrix.1.gz")});
        QCOMPARE(page.exitCode, 0);
        const QRegularExpressionMatch header =
            QRegularExpression("^\\.TH MELOTRIX 1 \"[^\"]*\" \"Melotrix ([^\"]+)\"")
                .match(QString::fromUtf8(page.output));
        QVERIFY2(header.hasMatch(), page.output.left(80).constData());
        const Run version = RunTool(QDir(prefix_).filePath("bin/melotrix"), {"--version"});
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(header.captured(1), QString::fromUtf8(version.output.trimmed()).section(' ', 1));
    }

    // F1 needs no documentation folder: the readme is in the program's data folder, and the
    // documentation folder's copy only links to it.
    void installedProgramFindsItsReadme() {
        QCOMPARE(platform::Desktop::ReadmePath(QDir(prefix_).filePath("bin")),
                 QDir(prefix_).filePath("share/melotrix/Readme.txt"));
        const QFileInfo doc(QDir(prefix_).filePath("share/doc/melotrix/Readme.txt"));
        QVERIFY(doc.isSymLink());
        // Relative, so that it holds wherever the tree is unpacked.
        QVERIFY(std::filesystem::read_symlink(QFile::encodeName(doc.filePath()).toStdString())
                    .is_relative());
        QCOMPARE(
            doc.canonicalFilePath(),
            QFileInfo(QDir(prefix_).filePath("share/melotrix/Readme.txt")).canonicalFilePath());
    }

    void installedProgramRuns() {
        // The program must print its version and exit by itself; if it stayed open, RunTool would
        // give up after a minute and the code would be -1.
        const Run run = RunTool(QDir(prefix_).filePath("bin/melotrix"), {"--version"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.output.startsWith("melotrix "), run.output.constData());
    }

    // Beside the program wins (a build tree); with none there, the path beside the program.
    void readmePath_data() {
        QTest::addColumn<QString>("readmes"); // where the tree has one: "bin", "data", "doc"
        QTest::addColumn<QString>("expected");
        QTest::newRow("beside only") << "bin"
                                     << "bin/Readme.txt";
        QTest::newRow("data folder only") << "data"
                                          << "share/melotrix/Readme.txt";
        QTest::newRow("both") << "bin data"
                              << "bin/Readme.txt";
        QTest::newRow("doc folder only: not looked for") << "doc"
                                                         << "bin/Readme.txt";
        QTest::newRow("none") << ""
                              << "bin/Readme.txt";
    }
    void readmePath() {
        QFETCH(QString, readmes);
        QFETCH(QString, expected);
        QTemporaryDir tree;
        const QDir root(tree.path());
        const QMap<QString, QString> folders{
            {"bin", "bin"}, {"data", "share/melotrix"}, {"doc", "share/doc/melotrix"}};
        QVERIFY(root.mkpath("bin"));
        for (const QString& place : readmes.split(' ', Qt::SkipEmptyParts)) {
            QVERIFY(root.mkpath(folders[place]));
            QFile file(root.filePath(folders[place] + "/Readme.txt"));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("readme\n") > 0);
        }
        QCOMPARE(platform::Desktop::ReadmePath(root.filePath("bin")), root.filePath(expected));
    }

    // Run by root as any user: an installed program writes nothing beside itself (nor
    // anywhere in its tree) and makes the user's file from the administrator's defaults,
    // which stay as they were; a program unpacked into a folder of its own keeps its file
    // there.
    void keepsItsSettingsWhereTheRuleSays_data() {
        QTest::addColumn<bool>("installed");
        QTest::newRow("installed tree") << true;
        QTest::newRow("unpacked folder") << false;
    }
    void keepsItsSettingsWhereTheRuleSays() {
        QFETCH(bool, installed);
        QTemporaryDir scratch;
        const QDir dir(scratch.path());
        const QProcessEnvironment environment = Isolated(dir.filePath("env"));
        const QString defaults = dir.filePath("env/xdg/melotrix/Melotrix.ini");
        const QByteArray defaultsText = "; the site's first values\n[Melotrix]\nTempo=77\n";
        QVERIFY(QDir().mkpath(QFileInfo(defaults).path()));
        QFile defaultsFile(defaults);
        QVERIFY(defaultsFile.open(QIODevice::WriteOnly) && defaultsFile.write(defaultsText) > 0);
        defaultsFile.close();

        QString tree = destDir_.path(), program = QDir(prefix_).filePath("bin/melotrix");
        if (!installed) {
            tree = dir.filePath("unpacked");
            program = dir.filePath("unpacked/melotrix");
            QVERIFY(dir.mkpath("unpacked") && QFile::copy(MELOTRIX_BINARY, program));
        }
        const QString userFile = dir.filePath("env/config/melotrix/Melotrix.ini");
        const QString beside = QDir(QFileInfo(program).path()).filePath("Melotrix.ini");
        const QString settings = installed ? userFile : beside;
        const QStringList treeBefore = tools::FilesUnder(tree);

        const QString failure = RunUntilSettingsAreWritten(program, environment, settings);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        const QByteArray written = ReadFile(settings);
        QVERIFY2(written.contains("[Channel_Musical]"), written.constData()); // the close's write
        QStringList treeAfter = treeBefore;
        if (!installed) {
            treeAfter << "Melotrix.ini";
            QVERIFY(!QFileInfo::exists(userFile));
        } else {
            QVERIFY2(written.startsWith(defaultsText), written.constData());
        }
        treeAfter.sort();
        QCOMPARE(tools::FilesUnder(tree), treeAfter);
        QCOMPARE(ReadFile(defaults), defaultsText);
    }
};

// The GUI application created here is needed for drawing the window icon to a pixmap.
QTEST_MAIN(TestInstall)
#include "tst_install.moc"
