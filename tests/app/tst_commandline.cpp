// The command line: help, version, the options, and one-line errors with status 2.

#include "app/CommandLine.h"

#include <QProcess>
#include <QtTest>

// Checks how the command line is judged, first through ParseCommandLine and then through the built
// program. The parser's result holds either a run with the chosen options, or an exit code and a
// text to print. Status 0 goes with help and version, status 2 with an error. Because the parser
// hands these back to its caller, the parse tests need no process; programExitsWithTheStatus
// starts the binary to see that status and text really come out.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    // An exitCode of -1 is the table's own mark for "the program goes on to run"; it is not
    // compared with the result's exit code. The output column is the start of the expected text,
    // so a row may leave out the rest.
    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        // The path of this source file serves as a file that exists, so that the soundfont check
        // in the last row can pass.
        const QString here = QFINDTESTDATA("tst_commandline.cpp");
        QTest::newRow("no options") << QStringList{} << -1 << "";
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: melotrix [OPTION]...";
        QTest::newRow("help, short") << QStringList{"-h"} << 0 << "Usage: melotrix [OPTION]...";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "melotrix " MELOTRIX_VERSION;
        QTest::newRow("version, short")
            << QStringList{"-v"} << 0 << "melotrix " MELOTRIX_VERSION "\n";
        // The letters after a single dash are read as one name, so -hv is an unknown option "hv"
        // and not -h followed by -v.
        QTest::newRow("short options do not bundle")
            << QStringList{"-hv"} << 2 << "melotrix: Unknown option 'hv'.";
        QTest::newRow("unknown option")
            << QStringList{"--loud"} << 2 << "melotrix: Unknown option 'loud'.";
        QTest::newRow("missing value")
            << QStringList{"--soundfont"} << 2 << "melotrix: Missing value after '--soundfont'.";
        QTest::newRow("missing soundfont") << QStringList{"--soundfont", "/no/such.sf2"} << 2
                                           << "melotrix: SoundFont '/no/such.sf2' not found";
        QTest::newRow("missing cd image") << QStringList{"--cd-device", "/no/disc.cue"} << 2
                                          << "melotrix: CD device '/no/disc.cue' not found";
        QTest::newRow("bad driver")
            << QStringList{"--audio-driver", "oss"} << 2 << "melotrix: unknown audio driver 'oss'";
        QTest::newRow("stray argument")
            << QStringList{"song.mid"} << 2 << "melotrix: unexpected argument 'song.mid'";
        // Three options with acceptable values give a run. With -1 the output column is ignored.
        QTest::newRow("all options")
            << QStringList{"--soundfont", here, "--audio-driver", "alsa", "--midi-mapper", "FLUID"}
            << -1 << "";
    }
    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        const CommandLineResult result = ParseCommandLine(QStringList{"melotrix"} + arguments);
        // A run must be there exactly when the row expects one, so an error that still returned a
        // run would fail here.
        QCOMPARE(result.run.has_value(), exitCode == -1);
        if (exitCode >= 0) {
            QCOMPARE(result.exitCode, exitCode);
            QVERIFY2(result.output.startsWith(output), qPrintable(result.output));
        }
        if (exitCode == 2) QCOMPARE(result.output.count('\n'), 1); // one line
    }

    // The help is the user's map: every option, where the settings live, where the keys are.
    void helpNamesOptionsSettingsAndKeys_data() {
        // The text is looked for anywhere in the help, so the lines around it can be reworded, but
        // these phrases must stay as they are.
        QTest::addColumn<QString>("text");
        for (const char* option : {"--soundfont FILE", "--audio-driver NAME", "--midi-mapper NAME",
                                   "--cd-device PATH", "-h, --help", "-v, --version"})
            QTest::newRow(option) << option;
        QTest::newRow("settings beside the program") << "Melotrix.ini beside the program";
        QTest::newRow("settings in the config folder") << "~/.config/melotrix/Melotrix.ini";
        QTest::newRow("manual page") << "man melotrix";
        QTest::newRow("readme") << "Readme.txt, which F1 opens";
        QTest::newRow("recording") << "Ctrl+R records";
        QTest::newRow("recordings folder") << "$XDG_MUSIC_DIR/Melotrix";
    }
    void helpNamesOptionsSettingsAndKeys() {
        QFETCH(QString, text);
        const CommandLineResult result = ParseCommandLine({"melotrix", "--help"});
        QVERIFY2(result.output.contains(text), qPrintable(result.output));
    }

    // Options that were given arrive unchanged in the run, and one that was left out arrives as an
    // empty string.
    void optionsReachTheRun() {
        // The first entry is the program's name, as in argv, and is not read as an argument.
        const CommandLineResult result =
            ParseCommandLine({"melotrix", "--audio-driver", "jack", "--midi-mapper", "dump"});
        QVERIFY(result.run);
        QCOMPARE(result.run->audioDriver, QString("jack"));
        QCOMPARE(result.run->midiMapper, QString("dump"));
        QVERIFY(result.run->soundFont.isEmpty());
    }

    // Only command lines that end with a status are listed, since the test waits for the process
    // to finish.
    void programExitsWithTheStatus_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("help") << QStringList{"--help"} << 0;
        QTest::newRow("-h") << QStringList{"-h"} << 0;
        QTest::newRow("-v") << QStringList{"-v"} << 0;
        QTest::newRow("unknown") << QStringList{"--nope"} << 2;
    }
    void programExitsWithTheStatus() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QProcess p;
        p.start(MELOTRIX_BINARY, arguments);
        // Fails too if the binary cannot be started or is still running after ten seconds.
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), exitCode);
        // An error has to write to standard error, and help and version to standard output, so
        // that their text can be piped.
        QVERIFY(!(exitCode ? p.readAllStandardError() : p.readAllStandardOutput()).isEmpty());
    }
};

// A core application is enough for QProcess, so this test itself needs no display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
