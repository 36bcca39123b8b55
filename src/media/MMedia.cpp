#include "MMedia.h"

#include "platform/Clock.h"
#include "platform/desktop/Alerts.h"

#include <QEventLoop>

namespace {

constexpr int PositionIntervalMs = 500;
constexpr int WaitPollMs = 20;

constexpr const char* FilenameKey = "Filename";
constexpr const char* PositionKey = "Position";
constexpr const char* WaitKey = "Wait";
constexpr const char* RepeatKey = "Repeat";
constexpr const char* AutoplayKey = "Autoplay";

// The device type of a file name's last three characters; empty for any other ending.
QString TypeOfEnding(const QString& name) {
    const QString ending = name.right(3).toUpper();
    if (ending == QLatin1String("WAV")) return QStringLiteral("WaveAudio");
    if (ending == QLatin1String("AVI")) return QStringLiteral("AviVideo");
    if (ending == QLatin1String("MID")) return QStringLiteral("Sequencer");
    return {};
}

// Bag keys match without regard to case.
QVariant ReadKey(const platform::PropertyBag& bag, const char* key, const QVariant& fallback) {
    const QVariantMap& values = bag.values();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.key().compare(QLatin1String(key), Qt::CaseInsensitive) == 0) return it.value();
    return fallback;
}

} // namespace

MMedia::MMedia(QObject* parent) : MMedia(nullptr, nullptr, parent) {}

MMedia::MMedia(platform::MediaDevices* devices, platform::Alerts* alerts, QObject* parent)
    : QObject(parent), devices_(devices), alerts_(alerts) {
    tmrPosition_.setInterval(PositionIntervalMs);
    connect(&tmrPosition_, &QTimer::timeout, this, &MMedia::tmrPosition_Timer);
}

MMedia::~MMedia() {
    mmClose();
}

void MMedia::setCommand(const QString& sCommand) {
    if (sAlias_.isEmpty()) return;
    const auto command =
        platform::ParseMediaCommand(sCommand + ' ' + sAlias_ + (wait_ ? " wait" : ""));
    // A device refuses what it does not understand, and a command for another alias.
    if (!command || !device_ || command->alias.compare(sAlias_, Qt::CaseInsensitive) != 0) return;
    const bool ran = platform::RunMediaCommand(*device_, *command);
    if (command->verb == platform::MediaCommand::Verb::Close) {
        device_.reset(); // the alias stays, naming nothing, as after a failed open
    } else if (ran && command->wait && command->verb == platform::MediaCommand::Verb::Play) {
        waitWhilePlaying();
    }
}

void MMedia::setFileName(const QString& sTheFile) {
    fileName_ = sTheFile;
    emit PropertyChanged(FilenameKey);
    openFile(sTheFile, true);
}

float MMedia::Length() {
    if (sAlias_.isEmpty() || !device_) return 0;
    return static_cast<float>(device_->length());
}

float MMedia::Position() {
    if (sAlias_.isEmpty() || !device_) return 0;
    return static_cast<float>(device_->position());
}

void MMedia::setPosition(float nPosition) {
    mmSeek(nPosition);
    if (fPlay_) mmPlay(); // a seek stops a playing device; play on from the new place
}

void MMedia::setWait(bool bWaitValue) {
    wait_ = bWaitValue;
    emit PropertyChanged(WaitKey);
}

QString MMedia::Status() {
    if (sAlias_.isEmpty() || !device_) return {};
    return device_->mode();
}

void MMedia::setRepeat(bool value) {
    repeat_ = value;
    emit PropertyChanged(RepeatKey);
}

void MMedia::setAutoplay(bool value) {
    autoplay_ = value;
    emit PropertyChanged(AutoplayKey);
}

void MMedia::mmOpen(const QString& sTheFile) {
    openFile(sTheFile, false);
}

void MMedia::openFile(const QString& sTheFile, bool keepFileName) {
    const QString name = sTheFile;
    if (!sAlias_.isEmpty()) {
        const QString assigned = fileName_;
        mmClose();
        if (keepFileName) fileName_ = assigned;
    }
    const QString type = TypeOfEnding(name);
    if (type.isEmpty()) return;
    mediaType_ = type;
    sAlias_ = name.right(3) + QString::number(platform::Clock::minute());
    tmrPosition_.start(); // runs while an alias names something: an idle program sleeps

    // The name goes to the device as it is, never through a command text, so spaces and
    // quotes in it need no quoting.
    std::unique_ptr<platform::MediaDevice> device = devices_ ? devices_->create(type) : nullptr;
    QString error = QStringLiteral("no device plays this kind of file");
    if (device && device->open(name)) {
        device_ = std::move(device);
    } else {
        if (device) error = device->errorText();
        if (alerts_)
            alerts_->message("Error opening file: " + error, "Melotrix", platform::AlertIcon::None);
    }
    if (autoplay_) {
        fPlay_ = true;
        mmPlay();
    }
}

void MMedia::mmClose() {
    if (sAlias_.isEmpty()) return;
    closeDevice();
    sAlias_.clear();
    tmrPosition_.stop();
    fileName_.clear();
    fPlay_ = false;
}

void MMedia::closeDevice() {
    if (!device_) return;
    device_->close();
    device_.reset();
}

void MMedia::mmPause() {
    if (sAlias_.isEmpty()) return;
    fPlay_ = false;
    if (device_) device_->pause();
}

void MMedia::mmPlay() {
    if (sAlias_.isEmpty()) return;
    fPlay_ = true;
    if (!device_) return;
    device_->play();
    if (wait_) waitWhilePlaying();
}

void MMedia::mmStop() {
    if (sAlias_.isEmpty()) return;
    fPlay_ = false;
    if (device_) device_->stop();
    mmSeek(0);
}

void MMedia::mmSeek(float nPosition) {
    // With nothing open the device addressed does not exist and refuses.
    if (device_) device_->seek(nPosition);
}

// A waiting play returns when the device has finished; window events other than input go
// on meanwhile, so the window keeps painting.
void MMedia::waitWhilePlaying() {
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
        if (!device_ || device_->mode() != QLatin1String("playing")) loop.quit();
    });
    poll.start(WaitPollMs);
    if (device_ && device_->mode() == QLatin1String("playing"))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void MMedia::tmrPosition_Timer() {
    if (sAlias_.isEmpty()) return;
    const float position = Position();
    // The handler runs before the repeat test: at the end it stops the media, which seeks
    // to 0, so the play below starts from the beginning.
    if (position != nLastPosition_) emit PositionChange(position);
    if (position == Length() && repeat_) mmPlay();
    nLastPosition_ = position;
}

void MMedia::ReadProperties(const platform::PropertyBag& bag) {
    // Loading names the file but does not open it.
    fileName_ = ReadKey(bag, FilenameKey, QString()).toString();
    storedPosition_ = ReadKey(bag, PositionKey, 0.0f).toFloat();
    wait_ = ReadKey(bag, WaitKey, false).toBool();
    repeat_ = ReadKey(bag, RepeatKey, false).toBool();
    autoplay_ = ReadKey(bag, AutoplayKey, false).toBool();
}

void MMedia::WriteProperties(platform::PropertyBag& bag) const {
    bag.writeProperty(FilenameKey, fileName_, QString());
    bag.writeProperty(PositionKey, storedPosition_, 0.0f);
    bag.writeProperty(WaitKey, wait_, false);
    bag.writeProperty(RepeatKey, repeat_, false);
    bag.writeProperty(AutoplayKey, autoplay_, false);
}
