// The window-system layer against the harness's X server (the xcb platform on its display):
// a held key's repeats come as release and press pairs until the program asks for detectable
// auto-repeat, and as presses alone after; the server says whether the key is down.

#include "Harness.h"
#include "Program.h"
#include "platform/desktop/WindowSystem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QtTest>

namespace {

// A window that counts the presses and releases of Z it is sent.
class KeyCounter : public QWidget {
public:
    int presses = 0;
    int releases = 0;
    unsigned scanCode = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Z) return;
        ++presses;
        scanCode = event->nativeScanCode();
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Z) ++releases;
    }
};

} // namespace

class TestWindowSystem : public QObject {
    Q_OBJECT

    KeyCounter window_;

    // Holds Z for 1.5 s (X's auto-repeat starts after 660 ms, 25 a second); whether the
    // server called it down while held and up after.
    std::pair<std::optional<bool>, std::optional<bool>> holdZ() {
        window_.presses = window_.releases = 0;
        harness::Program::xdotool({"keydown", "z"});
        QTest::qWait(1500);
        const std::optional<bool> down = platform::WindowSystem::KeyIsDown(window_.scanCode);
        harness::Program::xdotool({"keyup", "z"});
        QTest::qWait(300);
        return {down, platform::WindowSystem::KeyIsDown(window_.scanCode)};
    }

private slots:
    void initTestCase() {
        HARNESS_REQUIRE("DISPLAY");
        QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        window_.resize(200, 100);
        window_.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window_));
        harness::Program::xdotool({"windowfocus", "--sync", QString::number(window_.winId())});
        QTRY_VERIFY(window_.isActiveWindow());
    }

    // What every X client gets unless it asks: a release before each repeated press.
    void repeatsComeInPairsByDefault() {
        const auto [down, up] = holdZ();
        QVERIFY2(window_.presses >= 10, qPrintable(QString::number(window_.presses)));
        QCOMPARE(window_.releases, window_.presses);
        QCOMPARE(down, std::optional<bool>(true));
        QCOMPARE(up, std::optional<bool>(false));
    }

    void detectableAutoRepeatSendsPressesAlone() {
        QVERIFY(platform::WindowSystem::UseDetectableAutoRepeat());
        const auto [down, up] = holdZ();
        QVERIFY2(window_.presses >= 10, qPrintable(QString::number(window_.presses)));
        QCOMPARE(window_.releases, 1);
        QCOMPARE(down, std::optional<bool>(true));
        QCOMPARE(up, std::optional<bool>(false));
    }
};

int main(int argc, char** argv) {
    // The real X server when the harness gave one; without it the test fails with the reason.
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestWindowSystem test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowsystem.moc"
