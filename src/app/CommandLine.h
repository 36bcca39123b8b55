#pragma once
// The program's command line.

#include <QString>
#include <QStringList>
#include <optional>

struct CommandLine {
    QString soundFont;
    QString audioDriver;
    QString midiMapper;
    QString midiInput;
    QString cdDevice;
};

// What the command line asks for: run with options, or exit with a status after printing.
struct CommandLineResult {
    std::optional<CommandLine> run;
    int exitCode = 0;
    QString output; // printed to stdout (exit 0) or stderr (exit 2)
};

CommandLineResult ParseCommandLine(const QStringList& arguments);
