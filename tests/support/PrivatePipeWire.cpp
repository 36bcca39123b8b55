/*
 * Starts and stops a private PipeWire through an external script, keeping its files in a temporary
 * folder. The first start also turns the script's env.list into environment overrides, which stay
 * until this object is destroyed, even while the server is stopped.
 */
#include "PrivatePipeWire.h"

#include <QFile>
#include <QProcess>

namespace harness {

PrivatePipeWire::PrivatePipeWire() : dir_(QDir::tempPath() + "/melotrix-pipewire-XXXXXX") {}

PrivatePipeWire::~PrivatePipeWire() {
    stop();
}

bool PrivatePipeWire::run(const QStringList& arguments) {
    const QString script = qEnvironmentVariable("MELOTRIX_PIPEWIRE_SCRIPT");
    if (script.isEmpty() || qEnvironmentVariableIsEmpty("MELOTRIX_PIPEWIRE_ROOT")) {
        error_ = "PipeWire's packages are not unpacked (MELOTRIX_PIPEWIRE_ROOT is empty): run "
                 "the tests through `make test`, whose harness unpacks them";
        return false;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(script, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        error_ = "pipewire.sh " + arguments.join(' ') + ": " +
                 QString::fromLocal8Bit(process.readAll()).trimmed();
        return false;
    }
    return true;
}

bool PrivatePipeWire::start() {
    if (!dir_.isValid()) {
        error_ = "no temporary folder for the server";
        return false;
    }
    if (!run({"start", dir_.path(), qEnvironmentVariable("MELOTRIX_PIPEWIRE_ROOT")})) return false;
    // Set before env.list is read, so the destructor still stops the server if that reading fails.
    started_ = true;
    // A restart keeps the overrides already in place.
    if (!environment_.empty()) return true;
    QFile list(dir_.path() + "/env.list");
    if (!list.open(QIODevice::ReadOnly)) {
        error_ = "pipewire.sh wrote no env.list";
        return false;
    }
    for (const QByteArray& line : list.readAll().split('\n')) {
        // "-NAME" unsets a variable and "NAME=value" sets one. Only the first equals sign splits,
        // so "A=b=c" sets A to "b=c"; blank lines are skipped.
        if (line.startsWith('-')) {
            environment_.push_back(std::make_unique<EnvironmentOverride>(line.mid(1).constData()));
        } else if (const qsizetype equals = line.indexOf('='); equals > 0) {
            const QByteArray name = line.left(equals);
            environment_.push_back(
                std::make_unique<EnvironmentOverride>(name.constData(), line.mid(equals + 1)));
        }
    }
    return true;
}

void PrivatePipeWire::stop() {
    if (!started_) return;
    started_ = false;
    run({"stop", dir_.path()});
}

} // namespace harness
