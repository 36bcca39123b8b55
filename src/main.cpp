// Melotrix: a small MIDI keyboard toy in one skinned window.

#include "app/CommandLine.h"
#include "app/frmMain.h"
#include "platform/OutputDiagnostics.h"
#include "platform/ProgramIcon.h"
#include "platform/Services.h"
#include "platform/TermSignals.h"
#include "platform/TextFonts.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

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
    QApplication app(argc, argv);
    // The lower-case name is the window's class (WM_CLASS) and the desktop entry's name, so
    // task bars and window lists match the window with melotrix.desktop and its icon.
    QApplication::setApplicationName("melotrix");
    QApplication::setApplicationVersion(MELOTRIX_VERSION);
    QGuiApplication::setDesktopFileName("melotrix");
    QApplication::setWindowIcon(platform::ProgramIcon());
    platform::TextFonts::InstallApplicationFont();

    platform::Services services;
    platform::CreateSystemServices(
        services, {parsed.run->soundFont, parsed.run->audioDriver, parsed.run->midiMapper,
                   parsed.run->cdDevice},
        QApplication::applicationDirPath());

    frmMain window(services);
    platform::TermSignals termSignals;
    QObject::connect(&termSignals, &platform::TermSignals::terminate, &window,
                     &frmMain::CloseMainWindow);
    QTimer::singleShot(0, &window, &frmMain::Form_Load);
    return app.exec();
}
