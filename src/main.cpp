// Melotrix: a small MIDI keyboard toy in one skinned window.

#include "app/CommandLine.h"
#include "app/frmMain.h"
#include "platform/Alerts.h"
#include "platform/AudioVolume.h"
#include "platform/MidiOutput.h"
#include "platform/ProfileFile.h"
#include "platform/ProgramIcon.h"
#include "platform/Services.h"
#include "platform/TermSignals.h"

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

    QApplication app(argc, argv);
    // The lower-case name is the window's class (WM_CLASS) and the desktop entry's name, so
    // task bars and window lists match the window with melotrix.desktop and its icon.
    QApplication::setApplicationName("melotrix");
    QApplication::setApplicationVersion(MELOTRIX_VERSION);
    QGuiApplication::setDesktopFileName("melotrix");
    QApplication::setWindowIcon(platform::ProgramIcon());

    platform::Services services;
    services.alerts = std::make_unique<platform::DesktopAlerts>();
    auto volumes = std::make_unique<platform::OutputVolumes>();
    platform::MidiConfig midi;
    midi.soundFont = parsed.run->soundFont;
    midi.audioDriver = parsed.run->audioDriver;
    midi.mapperPort = parsed.run->midiMapper;
    midi.synthLevels = volumes->levels(2);
    platform::MediaConfig media{midi, volumes->levels(1)};
    services.cd = platform::createSystemCdDrive({parsed.run->cdDevice, volumes->levels(3)});
    services.instance = std::make_unique<platform::InstanceLock>();
    services.volume = std::move(volumes);
    services.midi = platform::createSystemMidiOutput(midi);
    services.sound = std::make_unique<platform::AudioSinkWaveSound>();
    services.media = platform::createSystemMediaDevices(media);
    services.settingsFile =
        platform::ProfileFile::locate(QApplication::applicationDirPath(), "Melotrix.ini");

    frmMain window(services);
    platform::TermSignals termSignals;
    QObject::connect(&termSignals, &platform::TermSignals::terminate, &window,
                     &frmMain::CloseMainWindow);
    QTimer::singleShot(0, &window, &frmMain::Form_Load);
    return app.exec();
}
