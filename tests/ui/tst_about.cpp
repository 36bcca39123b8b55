// The About box: its layout and texts, its keys and what closing it gives back, System Info.
#include "Doubles.h"
#include "platform/desktop/ProgramIcon.h"
#include "platform/desktop/SystemInfo.h"
#include "ui/ActvLabel.h"
#include "ui/Label3D.h"
#include "ui/frmAbout.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Plays the main window for the box: the hooks append to log in the order they are called, and
// jukebox and demo are read only when the box asks, so a test may set them after construction too.
struct Main {
    QStringList log;
    bool jukebox = false, demo = false;
    // The lambdas fill AboutHooks by position, so their order matters. They capture this; each
    // test therefore declares its Main before the box, which is then destroyed first.
    AboutHooks Hooks() {
        return {[this](QWidget*) { log << "top"; },
                [this](bool paused) { log << (paused ? "pause" : "resume"); },
                [this] { return jukebox; },
                [this] { return demo; },
                [this] { log << "off demo"; },
                [this] { log << "selector"; }};
    }
};

// A stand-in system-information program that leaves a mark when it runs.
QString WriteStandIn(const QString& folder, const QString& name, const QString& mark) {
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    // The shell is named by its full path and echo is built into it, so the script runs even when
    // PATH holds nothing but the test's folder.
    file.write(QString("#!/bin/sh\necho ran > '%1'\n").arg(mark).toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Puts PATH back when the test function is left, also when a failed check returns from it early.
class PathGuard {
public:
    PathGuard() : saved_(qgetenv("PATH")) {}
    ~PathGuard() { qputenv("PATH", saved_); }

private:
    QByteArray saved_;
};

} // namespace

class tst_about : public QObject {
    Q_OBJECT
private slots:
    void layoutAndTexts() {
        doubles::AlertRecorder alerts;
        Main main;
        frmAbout about(alerts, main.Hooks(), MELOTRIX_VERSION_MAJOR, MELOTRIX_VERSION_MINOR);
        // The constructor alone calls these two hooks; the box has not been shown yet.
        QCOMPARE(main.log, (QStringList{"top", "pause"}));
        // At 15 twips a pixel, 3900 / 15 = 260 and 2805 / 15 = 187.
        QCOMPARE(about.size(), QSize(260, 187)); // 3900 x 2805 twips
        QCOMPARE(about.picIcon->geometry(), QRect(12, 12, 32, 32));
        QCOMPARE(about.lblTitle->geometry(), QRect(56, 8, 201, 17));
        QCOMPARE(about.lblVersion->geometry(), QRect(56, 24, 201, 17));
        QCOMPARE(about.lblCopyRight->geometry(), QRect(56, 40, 201, 17));
        QCOMPARE(about.lblEmail->geometry(), QRect(56, 72, 177, 17));
        QCOMPARE(about.Picture1->geometry(), QRect(8, 96, 245, 57));
        QCOMPARE(about.lblDescription->geometry(), QRect(8, 7, 225, 41));
        QCOMPARE(about.cmdOK->geometry(), QRect(36, 160, 85, 21));
        QCOMPARE(about.cmdSysInfo->geometry(), QRect(140, 160, 85, 21));
        QCOMPARE(about.lblTitle->Caption(), QString("Program: Melotrix"));
        QCOMPARE(about.lblVersion->Caption(), QString("Version: 2.0"));
        QVERIFY(about.lblCopyRight->Caption().startsWith("Copyright"));
        QVERIFY(about.lblEmail->Caption().startsWith("E-mail: "));
        QVERIFY(about.lblDescription->text().count('\n') <= 2);
        const QRect label = about.lblDescription->rect();
        // Measures the text wrapped to the label's width with the label's own font, so a longer
        // notice or a wider font fails here rather than being cut off on the screen.
        const QRect text = about.lblDescription->fontMetrics().boundingRect(
            label, Qt::TextWordWrap, about.lblDescription->text());
        QVERIFY2(text.height() <= label.height(), "the usage notice does not fit");
        QCOMPARE(about.cmdOK->Caption(), QString("&OK"));
        QCOMPARE(about.cmdSysInfo->Caption(), QString("&System Info..."));
        QCOMPARE(about.lblTitle->ForeColor1(), 0xFFFFFFu);
        QCOMPARE(about.lblTitle->ForeColor2(), 0u);
        QCOMPARE(about.lblEmail->Alignment(), 1);
        QCOMPARE(about.lblEmail->HighlightBackcolor(), 0xFF0000u);
        QCOMPARE(about.cmdOK->BorderStyle(), 1);
        for (const QFont& f : {about.lblTitle->Font(), about.lblEmail->Font(),
                               about.cmdSysInfo->Font(), about.cmdOK->HighlightFont()})
            QCOMPARE(f.family(), QString("Liberation Sans"));
        // The window's own icon, at 32 pixels.
        QCOMPARE(about.picIcon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
                 platform::ProgramIcon().pixmap(32, 32).toImage().convertToFormat(
                     QImage::Format_ARGB32));
    }

    // O, Enter and S close the box; closing resumes the metronome, stops a playing demo and
    // gives the selector back; in jukebox mode it only resumes the metronome.
    void keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("jukebox");
        QTest::addColumn<bool>("demo");
        // The expected hook calls, joined by commas. An empty text means that the key is ignored
        // and the box stays open.
        QTest::addColumn<QString>("unload");
        QTest::newRow("O, demo playing")
            << int(Qt::Key_O) << false << true << "resume,off demo,selector";
        QTest::newRow("Enter, demo over")
            << int(Qt::Key_Return) << false << false << "resume,selector";
        QTest::newRow("keypad Enter")
            << int(Qt::Key_Enter) << false << true << "resume,off demo,selector";
        QTest::newRow("S") << int(Qt::Key_S) << false << true << "resume,off demo,selector";
        QTest::newRow("O in jukebox mode") << int(Qt::Key_O) << true << true << "resume";
        QTest::newRow("Escape does nothing") << int(Qt::Key_Escape) << false << true << "";
        QTest::newRow("X does nothing") << int(Qt::Key_X) << false << true << "";
    }
    void keys() {
        QFETCH(int, key);
        QFETCH(bool, jukebox);
        QFETCH(bool, demo);
        QFETCH(QString, unload);
        PathGuard path;
        // With no folder to search, the S row cannot start a real system information program of
        // the machine.
        qputenv("PATH", "");
        doubles::AlertRecorder alerts;
        Main main;
        main.jukebox = jukebox;
        main.demo = demo;
        frmAbout about(alerts, main.Hooks(), 2, 0);
        about.show();
        // Drops the constructor's "top" and "pause", so the log holds only what the key causes.
        main.log.clear();
        QTest::keyClick(&about, Qt::Key(key));
        QCOMPARE(main.log.join(','), unload);
        QCOMPARE(about.isVisible(), unload.isEmpty());
        about.close(); // a later close gives nothing back twice
        // After an ignored key the close above is the first one and does call hooks, so the log is
        // compared only when the key had already closed the box.
        if (!unload.isEmpty()) QCOMPARE(main.log.join(','), unload);
    }

    void okButtonClicks() {
        doubles::AlertRecorder alerts;
        Main main;
        frmAbout about(alerts, main.Hooks(), 2, 0);
        about.show();
        QTest::mouseClick(about.cmdOK, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(QDialog::Accepted));
        QVERIFY(alerts.messages.isEmpty());
    }

    // The first well-known name found on PATH starts, detached; nothing is reported.
    void systemInfoStarts() {
        QTemporaryDir dir;
        const QString mark = dir.filePath("mark");
        // The last name gets a script with another mark: a search that did not prefer the first
        // name would leave "wrong" behind.
        const QString later = WriteStandIn(dir.path(), platform::SystemInfo::ProgramNames().last(),
                                           dir.filePath("wrong"));
        const QString first =
            WriteStandIn(dir.path(), platform::SystemInfo::ProgramNames().first(), mark);
        QVERIFY(!later.isEmpty() && !first.isEmpty());
        QCOMPARE(platform::SystemInfo::FindProgram("/nonexistent:" + dir.path()), first);
        PathGuard path;
        qputenv("PATH", QFile::encodeName("/nonexistent:" + dir.path()));
        doubles::AlertRecorder alerts;
        Main main;
        frmAbout about(alerts, main.Hooks(), 2, 0);
        about.show();
        QTest::keyClick(&about, Qt::Key_S);
        QVERIFY(!about.isVisible());
        // The program runs detached, so its mark can appear some time after the box has closed;
        // this polls for it.
        QTRY_VERIFY(QFile::exists(mark));
        QVERIFY(!QFile::exists(dir.filePath("wrong")));
        QVERIFY(alerts.messages.isEmpty());
    }

    // None found (an empty PATH, or one only in a relative folder): the message, and the box
    // closes all the same.
    void systemInfoUnavailable_data() {
        QTest::addColumn<bool>("relative");
        QTest::newRow("empty PATH") << false;
        QTest::newRow("relative folder only") << true;
    }
    void systemInfoUnavailable() {
        QFETCH(bool, relative);
        QTemporaryDir dir;
        const QString mark = dir.filePath("mark");
        WriteStandIn(dir.path(), platform::SystemInfo::ProgramNames().first(), mark);
        const QString saved = QDir::currentPath();
        QDir::setCurrent(dir.path());
        PathGuard path;
        qputenv("PATH", relative ? ".:bin" : "");
        doubles::AlertRecorder alerts;
        Main main;
        frmAbout about(alerts, main.Hooks(), 2, 0);
        about.show();
        about.cmdSysInfo_Click();
        // Restored before the checks, because a failing one returns at once and would leave the
        // later tests in a folder that is deleted.
        QDir::setCurrent(saved);
        QVERIFY(!about.isVisible());
        QCOMPARE(alerts.messages.size(), 1);
        QCOMPARE(alerts.messages[0].text, QString("지금은 시스템 정보를 사용할 수 없습니다."));
        QCOMPARE(alerts.messages[0].title, QString("Melotrix"));
        QCOMPARE(alerts.messages[0].icon, platform::AlertIcon::None);
        // The first two entries are the constructor's "top" and "pause". No demo is playing here,
        // so "off demo" is absent.
        QCOMPARE(main.log.mid(2), (QStringList{"resume", "selector"}));
        // A program started in spite of the message would need a moment to leave its mark, so its
        // absence is checked only after a pause.
        QTest::qWait(50);
        QVERIFY(!QFile::exists(mark));
    }
};

QTEST_MAIN(tst_about)
#include "tst_about.moc"
