#pragma once
// MMedia: the media player control. It plays one media file at a time on a device of the
// media layer, chosen by the file name's ending, and polls the position every 500 ms. Its
// public members are the control's interface; the jukebox uses some of them (Command and Wait,
// for one, have no caller in the program).

#include "platform/PropertyBag.h"
#include "platform/media/MediaDevice.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

namespace platform {
class Alerts;
}

class MMedia : public QObject {
    Q_OBJECT
public:
    // Without devices every open fails with its message; without alerts it fails silently.
    explicit MMedia(QObject* parent = nullptr);
    MMedia(platform::MediaDevices* devices, platform::Alerts* alerts, QObject* parent = nullptr);
    ~MMedia() override; // closes the device

    bool fPlay() const { return fPlay_; }
    QString MediaType() const { return mediaType_; }
    void setCommand(const QString& sCommand);
    QString FileName() const { return fileName_; }
    void setFileName(const QString& sTheFile);
    float Length();
    float Position();
    void setPosition(float nPosition);
    bool Wait() const { return wait_; }
    void setWait(bool bWaitValue);
    QString Status();
    bool Repeat() const { return repeat_; }
    void setRepeat(bool value);
    bool Autoplay() const { return autoplay_; }
    void setAutoplay(bool value);

    void mmOpen(const QString& sTheFile);
    void mmClose();
    void mmPause();
    void mmPlay();
    void mmStop();
    void mmSeek(float nPosition);

    // The host form's property bag: "Filename", "Position", "Wait", "Repeat", "Autoplay".
    void ReadProperties(const platform::PropertyBag& bag);
    void WriteProperties(platform::PropertyBag& bag) const;

    QString Alias() const { return sAlias_; } // empty while nothing is open
    float StoredPosition() const { return storedPosition_; }
    float LastPosition() const { return nLastPosition_; }

    // One tick of the position timer; the timer calls it every 500 ms.
    void tmrPosition_Timer();

signals:
    void PositionChange(float nPosition);
    void PropertyChanged(const QString& key);

private:
    void openFile(const QString& sTheFile, bool keepFileName);
    void closeDevice();
    void waitWhilePlaying();

    platform::MediaDevices* devices_ = nullptr;
    platform::Alerts* alerts_ = nullptr;
    std::unique_ptr<platform::MediaDevice> device_; // null while closed or after a failed open
    QTimer tmrPosition_;

    QString fileName_;
    QString mediaType_;
    QString sAlias_;
    bool wait_ = false;
    bool repeat_ = false;
    bool autoplay_ = false;
    bool fPlay_ = false;
    float storedPosition_ = 0;
    float nLastPosition_ = 0;
};
