#include "QtMediaDevice.h"

#include "GStreamerElements.h"
#include "TransportDevice.h"
#include "platform/audio/OutputLevels.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoWidget>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// A local file loads in tens of milliseconds; a decoder that takes longer has met a file
// it cannot read.
constexpr int LoadTimeoutMs = 5000;
constexpr int DurationGraceMs = 300; // a loaded file's duration comes this soon, if at all
constexpr QSize VideoWindow{320, 240};

class QtMediaDevice final : public TransportDevice {
public:
    explicit QtMediaDevice(const MediaConfig& config) : levels_(config.waveLevels) {}

    ~QtMediaDevice() override { close(); }

    bool open(const QString& file) override {
        close();
        error_.clear();
        const QFileInfo info(file);
        if (!info.exists()) return fail(QStringLiteral("the file does not exist"));
        if (!info.isFile()) return fail(QStringLiteral("the name is not a file"));
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return fail(QStringLiteral("the file cannot be read"));
        const RiffInfo riff = ReadRiffHeader(f.read(64 * 1024), info.size(), "AVI ");
        f.close();
        if (!riff.error.isEmpty()) return fail(riff.error);
        if (const QString missing = MissingVideoElements(); !missing.isEmpty())
            return fail(missing);
        frameMs_ = riff.frameMs;

        player_ = std::make_unique<QMediaPlayer>();
        audio_ = std::make_unique<QAudioOutput>();
        player_->setAudioOutput(audio_.get());
        window_ = std::make_unique<QVideoWidget>();
        window_->setWindowTitle(info.fileName());
        window_->resize(VideoWindow);
        player_->setVideoOutput(window_.get());
        QObject::connect(player_.get(), &QMediaPlayer::mediaStatusChanged, player_.get(),
                         [this](QMediaPlayer::MediaStatus status) {
                             if (status == QMediaPlayer::EndOfMedia) ended_ = true;
                         });
        if (!load(file)) {
            close();
            return false;
        }
        const double length = riff.totalFrames > 0 ? static_cast<double>(riff.totalFrames)
                                                   : toUnits(player_->duration());
        if (length <= 0) {
            close();
            return fail(QStringLiteral("the file holds no sound or pictures"));
        }
        opened(length);
        window_->show();
        return true;
    }

    void close() override {
        if (player_) player_->stop();
        if (window_) window_->hide();
        player_.reset(); // before the outputs it holds
        window_.reset();
        audio_.reset();
        closed();
        ended_ = false;
    }

    QString errorText() const override { return error_; }

private:
    bool loaded() const override { return bool(player_); }

    bool startEngine(double from) override {
        renewAudioOutput();
        applyLevel();
        player_->setPosition(toMs(from));
        player_->play();
        return true;
    }

    double haltEngine() override {
        const double at = toUnits(player_->position());
        player_->pause();
        return at;
    }

    double enginePosition() override {
        applyLevel();
        return toUnits(player_->position());
    }

    // The end of the media is where the decoder said it ended.
    bool engineEnded() override { return ended_; }
    void finishEngine() override { ended_ = false; }
    void engineMoved(double position) override { player_->setPosition(toMs(position)); }

    bool fail(const QString& reason) {
        error_ = reason;
        return false;
    }

    // Waits for the decoder to know the media: its length is asked for at once after the
    // open, and a seek before the load would be lost. Input events wait meanwhile, so the
    // wait ends as soon as the decoder has answered: an error, a file it cannot read, or
    // loaded (with its duration, which follows the load within moments or not at all). Only
    // a decoder that says nothing is waited for up to the limit.
    bool load(const QString& file) {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(player_.get(), &QMediaPlayer::mediaStatusChanged, &loop,
                         &QEventLoop::quit);
        QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, &loop, &QEventLoop::quit);
        QObject::connect(player_.get(), &QMediaPlayer::durationChanged, &loop, &QEventLoop::quit);
        player_->setSource(QUrl::fromLocalFile(file));
        limit.start(LoadTimeoutMs);
        bool graceStarted = false;
        auto answered = [&] {
            const QMediaPlayer::MediaStatus status = player_->mediaStatus();
            if (player_->error() != QMediaPlayer::NoError) return true;
            if (status == QMediaPlayer::NoMedia || status == QMediaPlayer::LoadingMedia)
                return false;
            if (status != QMediaPlayer::LoadedMedia || player_->duration() > 0) return true;
            if (!graceStarted) limit.start(DurationGraceMs);
            graceStarted = true;
            return false;
        };
        while (!answered() && limit.isActive())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (player_->error() != QMediaPlayer::NoError)
            return fail(
                QStringLiteral("the file does not decode (%1)").arg(player_->errorString()));
        switch (player_->mediaStatus()) {
        case QMediaPlayer::LoadedMedia:
        case QMediaPlayer::BufferingMedia:
        case QMediaPlayer::BufferedMedia:
            return true;
        case QMediaPlayer::InvalidMedia:
            return fail(QStringLiteral("the file does not decode"));
        case QMediaPlayer::NoMedia:
        case QMediaPlayer::LoadingMedia:
            return fail(QStringLiteral("the file did not load in time"));
        default:
            return fail(QStringLiteral("the file does not decode"));
        }
    }

    // The audio server's stream of a pipeline that stood paused has grown its latency by the
    // whole wait (PulseAudio through GStreamer's sink): a play on it would be heard that much
    // after its picture. A new output is a new stream, heard at once. (A video without sound
    // keeps its output: a new one would hold back its start.)
    void renewAudioOutput() {
        if (!player_->hasAudio()) return;
        player_->setAudioOutput(nullptr);
        audio_ = std::make_unique<QAudioOutput>();
        player_->setAudioOutput(audio_.get());
    }

    void applyLevel() {
        if (!levels_ || !audio_) return;
        audio_->setVolume((levels_->leftGain() + levels_->rightGain()) / 2);
    }

    double toUnits(qint64 ms) const { return std::round(ms / frameMs_); }
    qint64 toMs(double units) const { return std::llround(units * frameMs_); }

    OutputLevels* levels_;
    std::unique_ptr<QMediaPlayer> player_;
    std::unique_ptr<QAudioOutput> audio_;
    std::unique_ptr<QVideoWidget> window_;
    double frameMs_ = 0;
    bool ended_ = false;
    QString error_;
};

} // namespace

RiffInfo ReadRiffHeader(const QByteArray& head, qint64 fileSize, const char* kind) {
    RiffInfo info;
    const bool wave = std::strcmp(kind, "WAVE") == 0;
    const QString what = wave ? QStringLiteral("a wave sound") : QStringLiteral("an AVI video");
    if (fileSize == 0) return info.error = QStringLiteral("the file is empty"), info;
    if (head.size() < 12) return info.error = QStringLiteral("the file is truncated"), info;
    if (!head.startsWith("RIFF") || head.mid(8, 4) != kind)
        return info.error = QStringLiteral("the file is not %1").arg(what), info;
    if (!wave &&
        static_cast<qint64>(qFromLittleEndian<quint32>(head.constData() + 4)) + 8 > fileSize)
        return info.error = QStringLiteral("the file is truncated"), info;
    if (!wave) {
        // RIFF 'AVI ' LIST size 'hdrl' 'avih' size, then the main header.
        const qsizetype avih = head.indexOf("avih");
        if (avih < 0 || head.size() < avih + 8 + 24)
            return info.error = QStringLiteral("the file is not %1").arg(what), info;
        const quint32 usPerFrame = qFromLittleEndian<quint32>(head.constData() + avih + 8);
        info.totalFrames = qFromLittleEndian<quint32>(head.constData() + avih + 8 + 16);
        if (usPerFrame == 0)
            return info.error = QStringLiteral("the video has no frame rate"), info;
        info.frameMs = usPerFrame / 1000.0;
    }
    return info;
}

bool QtMediaAvailable() {
    return true;
}

std::unique_ptr<MediaDevice> CreateQtVideoDevice(const MediaConfig& config, MidiOutput*) {
    return std::make_unique<QtMediaDevice>(config);
}

} // namespace platform
