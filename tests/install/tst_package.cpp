// The Debian package: cpack builds it from the build tree under the name apt expects, its
// control fields name what the program needs, lintian finds nothing wrong with it, it holds
// exactly what `cmake --install` puts in place, and the program it holds runs, built with
// Debian's hardening.

#include "Tools.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using tools::Run;
using tools::RunTool;
using tools::Tool;

namespace {

// The package names of a dependency field, versions dropped: "a (>= 1) | b, c" gives
// {"a | b", "c"}.
QStringList Relations(const QByteArray& field) {
    // Commas separate the relations and bars the alternatives within one, so the field is split by
    // comma first. Order is kept on both levels, and an empty field gives an empty list.
    QStringList relations;
    for (const QString& relation :
         QString::fromUtf8(field).trimmed().split(',', Qt::SkipEmptyParts)) {
        QStringList names;
        // Each alternative is a copy because remove() edits in place. Trimming comes last:
        // "libcdio19 (>= 2.1)" first becomes "libcdio19 " and would not equal the bare name with
        // that space left on.
        for (QString alternative : relation.split('|'))
            names << alternative.remove(QRegularExpression("\\(.*\\)")).trimmed();
        relations << names.join(" | ");
    }
    return relations;
}

} // namespace

// Qt Test calls initTestCase() first, so the package is built and unpacked once and the other
// slots only read deb_ and unpacked_. When that slot fails or skips, Qt Test runs none of the
// others. Everything written lies under work_, which is removed with the object.
class TestPackage : public QObject {
    Q_OBJECT

    QTemporaryDir work_;
    QString deb_;      // the package cpack wrote
    QString unpacked_; // its files unpacked

    // Asked for a single field, dpkg-deb prints its value without the name. A failed run gives an
    // empty array, so a test that looks for the absence of something must first check that the
    // result is not empty.
    QByteArray field(const QString& name) const {
        const Run run = RunTool("dpkg-deb", {"--field", deb_, name});
        return run.exitCode == 0 ? run.output.trimmed() : QByteArray();
    }

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable("dpkg-deb").isEmpty())
            QSKIP("dpkg-deb is not installed: the Debian package is neither built nor checked");
        QVERIFY(work_.isValid());
        // The architecture is part of the package's file name, and dpkg gives it in Debian's
        // spelling, such as amd64.
        const Run arch = RunTool("dpkg", {"--print-architecture"});
        QCOMPARE(arch.exitCode, 0);
        const QString out = work_.filePath("out");
        // -B sends the package to the temporary directory, so a package left in the build tree by
        // an earlier run cannot be taken for this one.
        const Run pack =
            RunTool(CPACK_COMMAND, {"--config", MELOTRIX_BUILD_DIR "/CPackConfig.cmake", "-B", out},
                    QProcessEnvironment::systemEnvironment(), {}, 180000);
        QVERIFY2(pack.exitCode == 0, pack.output.constData());
        // Version 1.4.0 on amd64 gives melotrix_1.4.0_amd64.deb. Without trimmed() the newline
        // dpkg prints would end up inside the name.
        deb_ = QDir(out).filePath(
            QString("melotrix_%1_%2.deb")
                .arg(MELOTRIX_VERSION, QString::fromUtf8(arch.output.trimmed())));
        // A cpack run can succeed and still write its package under another name. This check
        // catches that and shows what cpack printed.
        QVERIFY2(QFileInfo(deb_).isFile(), qPrintable(deb_ + " is missing:\n" + pack.output));
        unpacked_ = work_.filePath("unpacked");
        // --extract unpacks only the file tree, without the control files and without running
        // maintainer scripts, so unpacked_ can be compared directly with an installed tree.
        const Run unpack = RunTool("dpkg-deb", {"--extract", deb_, unpacked_});
        QVERIFY2(unpack.exitCode == 0, unpack.output.constData());
    }

    void controlFields_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("package") << "Package"
                                 << "melotrix";
        // The whole field must equal the program's version, so a Debian revision such as "-1" at
        // its end would fail this row.
        QTest::newRow("version") << "Version" << MELOTRIX_VERSION;
        QTest::newRow("section") << "Section"
                                 << "sound";
        QTest::newRow("priority") << "Priority"
                                  << "optional";
        QTest::newRow("maintainer") << "Maintainer"
                                    << "The Melotrix developers <melotrix@example.org>";
        QTest::newRow("homepage") << "Homepage"
                                  << "https://github.com/melotrix/melotrix";
    }
    void controlFields() {
        QFETCH(QString, name);
        QFETCH(QString, value);
        // The comparison is exact. A field that could not be read arrives as an empty string and
        // fails too.
        QCOMPARE(QString::fromUtf8(field(name)), value);
    }

    // A synopsis line, then a long description.
    void description() {
        const QStringList lines = QString::fromUtf8(field("Description")).split('\n');
        // More than three lines means the synopsis and at least three lines of long description.
        QVERIFY2(lines.size() > 3, qPrintable(lines.join('\n')));
        QVERIFY(lines.first().contains("MIDI keyboard"));
    }

    // The libraries come from the linked program, the rest from what it needs at run time.
    void relations_data() {
        // Each relation is written as Relations() returns it: no versions, and alternatives joined
        // by " | " in the package's order. The same alternatives in another order do not match.
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("relation");
        QTest::newRow("General MIDI SoundFont") << "Depends"
                                                << "timgm6mb-soundfont | sf2-soundfont-gm";
        QTest::newRow("Latin face") << "Depends"
                                    << "fonts-liberation2";
        QTest::newRow("synthesizer library") << "Depends"
                                             << "libfluidsynth3";
        QTest::newRow("Qt Widgets") << "Depends"
                                    << "libqt6widgets6";
        QTest::newRow("Qt Multimedia") << "Depends"
                                       << "libqt6multimedia6";
        QTest::newRow("CD library") << "Depends"
                                    << "libcdio19";
        QTest::newRow("PulseAudio client") << "Depends"
                                           << "libpulse0";
        QTest::newRow("JACK client") << "Depends"
                                     << "libjack-jackd2-0 | libjack-0.125";
        QTest::newRow("video player's elements") << "Depends"
                                                 << "gstreamer1.0-plugins-base";
        QTest::newRow("audio server") << "Recommends"
                                      << "pulseaudio | pipewire-pulse";
        QTest::newRow("AVI demuxer") << "Recommends"
                                     << "gstreamer1.0-plugins-good";
        QTest::newRow("AVI decoders") << "Recommends"
                                      << "gstreamer1.0-libav";
        QTest::newRow("Hangul face") << "Recommends"
                                     << "fonts-nanum | fonts-lexi-gulim";
        QTest::newRow("JACK server") << "Suggests"
                                     << "jackd2 | pipewire-jack";
    }
    void relations() {
        QFETCH(QString, fieldName);
        QFETCH(QString, relation);
        const QStringList relations = Relations(field(fieldName));
        // contains() compares whole entries, so a longer package name that merely starts the same
        // does not count. Relations beyond those in the table are allowed.
        QVERIFY2(relations.contains(relation), qPrintable(relations.join(", ")));
    }

    // Only the chord tips' Korean words need a Hangul face: none is a dependency.
    void noHangulFaceIsNeeded() {
        const QByteArray depends = field("Depends");
        // field() returns nothing on failure, and an empty text would pass the check below without
        // proving anything.
        QVERIFY(!depends.isEmpty());
        // The raw field is searched, so a Hangul face fails the test even as one alternative among
        // several.
        QVERIFY2(!depends.contains("fonts-nanum") && !depends.contains("fonts-lexi-gulim"),
                 depends.constData());
    }

    // The libraries' relations carry the versions dpkg-shlibdeps found.
    void libraryVersions() {
        // This reads the raw field because Relations() drops the versions. Any minimum version
        // satisfies it.
        QVERIFY2(field("Depends").contains("libfluidsynth3 (>= "), field("Depends").constData());
    }

    void lintianFindsNothing() {
        const QString lintian = Tool("lintian");
        if (lintian.isEmpty()) return;
        // Left to its default, lintian exits with a failure for errors only. Naming warnings makes
        // them count as well, while its milder remarks still pass.
        const Run run = RunTool(lintian, {"--fail-on", "error,warning", deb_},
                                QProcessEnvironment::systemEnvironment(), {}, 180000);
        QVERIFY2(run.exitCode == 0, run.output.constData());
    }

    // The package's files are those `cmake --install` puts under the same prefix.
    void holdsWhatInstallInstalls() {
        QTemporaryDir destDir;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // CMake puts DESTDIR in front of the prefix, so the program lands in <destDir>/usr/bin and
        // the system's own /usr is not touched.
        environment.insert("DESTDIR", destDir.path());
        const Run install = RunTool(
            CMAKE_COMMAND, {"--install", MELOTRIX_BUILD_DIR, "--prefix", "/usr"}, environment);
        QVERIFY2(install.exitCode == 0, install.output.constData());
        const QStringList installed = tools::FilesUnder(destDir.path());
        // Two empty lists would compare equal, so one file that must be there is checked first.
        QVERIFY(installed.contains("usr/bin/melotrix"));
        // Both lists hold paths relative to their root. A file missing from either side or an
        // extra one fails; the files' contents are not compared.
        QCOMPARE(tools::FilesUnder(unpacked_), installed);
    }

    // What dpkg-buildflags' hardening leaves in a program: the stack protector's failure
    // call, the relocations made read-only and bound at start (full RELRO), and a
    // position-independent executable.
    void programIsHardened_data() {
        // -W keeps readelf from breaking or shortening long lines, so each pattern can rely on
        // finding its whole entry on one line.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("pattern"); // a line of readelf's
        QTest::newRow("stack protector")
            << QStringList{"--dyn-syms", "-W"} << "\\bUND __stack_chk_fail\\b";
        // This header alone shows only partial RELRO. The relocations are all resolved and
        // protected at start only together with BIND_NOW, which the next row checks.
        QTest::newRow("read-only relocations")
            << QStringList{"--program-headers", "-W"} << "^\\s*GNU_RELRO\\s";
        QTest::newRow("bound at start")
            << QStringList{"--dynamic", "-W"} << "\\(FLAGS\\)\\s+BIND_NOW\\b";
        // Other flags may stand before PIE, as in "Flags: NOW PIE", hence the ".*". The flag is
        // needed besides the type below because shared libraries are of type DYN too.
        QTest::newRow("position-independent")
            << QStringList{"--dynamic", "-W"} << "\\(FLAGS_1\\)\\s+Flags:.* PIE\\b";
        QTest::newRow("position-independent type")
            << QStringList{"--file-header", "-W"} << "^\\s*Type:\\s+DYN\\b";
    }
    void programIsHardened() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, pattern);
        const QString readelf = Tool("readelf");
        if (readelf.isEmpty()) return;
        // The path is appended to this run's own copy of the arguments. The program read is the
        // packaged one, not the one in the build tree, since packaging may still change it.
        const Run run = RunTool(readelf, arguments << QDir(unpacked_).filePath("usr/bin/melotrix"));
        QCOMPARE(run.exitCode, 0);
        // Several patterns begin with "^", which matches at the start of every line only with this
        // option. Otherwise it would match just at the start of the whole output.
        const QRegularExpression line(pattern, QRegularExpression::MultilineOption);
        QVERIFY2(line.match(QString::fromUtf8(run.output)).hasMatch(), qPrintable(pattern));
    }

    void unpackedProgramRuns() {
        const Run run = RunTool(QDir(unpacked_).filePath("usr/bin/melotrix"), {"--version"});
        QCOMPARE(run.exitCode, 0);
        // The output must be the name, one space and the version, with nothing else but
        // surrounding white space. A missing shared library would already have failed the exit
        // code check.
        QCOMPARE(run.output.trimmed(), QByteArray("melotrix " MELOTRIX_VERSION));
    }
};

QTEST_MAIN(TestPackage)
#include "tst_package.moc"
