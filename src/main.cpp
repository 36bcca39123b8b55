// Melotrix: a small MIDI keyboard toy in one skinned window.

#include "app/Accessibility.h"
#include "app/CommandLine.h"
#include "app/frmMain.h"
#include "platform/Services.h"
#include "platform/audio/OutputDiagnostics.h"
#include "platform/audio/ProgramStreams.h"
#include "platform/desktop/ProgramIcon.h"
#include "platform/desktop/TermSignals.h"
#include "platform/desktop/TextFonts.h"
#include "platform/desktop/WindowSystem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {
// MELOTRIX_STALL_PROBE=1: for the first second of the event loop, a 1 ms timer measures the
// longest time the window thread did not get to it, printed to stderr (bench/measure-program.sh).
void StartStallProbe(QObject* owner) {
    if (qEnvironmentVariableIntValue("MELOTRIX_STALL_PROBE") != 1) return;
    auto* timer = new QTimer(owner);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(1);
    auto since = std::make_shared<QElapsedTimer>();
    auto last = std::make_shared<qint64>(0);
    auto longest = std::make_shared<qint64>(0);
    QObject::connect(timer, &QTimer::timeout, owner, [=] {
        const qint64 now = since->nsecsElapsed();
        *longest = std::max(*longest, now - *last);
        *last = now;
        if (now < 1'000'000'000) return;
        timer->stop();
        std::fprintf(stderr, "stall probe: longest gap %.1f ms\n", *longest / 1e6);
    });
    since->start();
    timer->start();
}
} // namespace

int main(int argc, char* argv[]) {
    // Parsed before the window system is reached, so --help works without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLineResult parsed = ParseCommandLine(arguments);
    if (!parsed.run) {
        std::fputs(parsed.output.toLocal8Bit().constData(), parsed.exitCode ? stderr : stdout);
        return parsed.exitCode;
    }

    // The sound libraries' own error lines would drown the program's one-line reasons.
    platform::OutputDiagnostics::SilenceLibraryLogs();
    // Before any thread starts: Qt's sound effects stream is named as the program's own are.
    platform::ExportProgramStreamProperties();
    platform::SystemOptions options{.soundFont = parsed.run->soundFont,
                                    .audioDriver = parsed.run->audioDriver,
                                    .midiMapper = parsed.run->midiMapper,
                                    .midiInput = parsed.run->midiInput,
                                    .cdDevice = parsed.run->cdDevice};
    // Opened while the program starts, so that libjack's locking of the server's memory is
    // not what the window's first allocations wait for.
    options.clients = platform::StartSystemClients(options);
    QApplication app(argc, argv);
    // The lower-case name is the window's class (WM_CLASS, the desktop entry's StartupWMClass)
    // and the desktop entry is named by the application's id, so task bars and window lists
    // match the window with io.github.melotrix.melotrix.desktop and its icon.
    QApplication::setApplicationName("melotrix");
    QApplication::setApplicationVersion(MELOTRIX_VERSION);
    QGuiApplication::setDesktopFileName("io.github.melotrix.melotrix");
    QApplication::setWindowIcon(platform::ProgramIcon(platform::WindowIconLargest));
    platform::TextFonts::InstallApplicationFont();
    // A held key's repeats come as presses alone: a third fewer events while a note is held.
    platform::WindowSystem::UseDetectableAutoRepeat();
    Accessibility::Install(); // before any widget asks for its interface

    platform::Services services;
    platform::CreateSystemServices(services, options, QApplication::applicationDirPath());

    frmMain window(services);
    platform::TermSignals termSignals;
    QObject::connect(&termSignals, &platform::TermSignals::terminate, &window, [&window] {
        window.shell().closedBySignal = true;
        window.CloseMainWindow();
    });
    StartStallProbe(&app);
    QTimer::singleShot(0, &window, &frmMain::Form_Load);
    return app.exec();
}
