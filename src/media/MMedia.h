#pragma once
// MMedia: the jukebox's media player control.

#include <QWidget>

class MMedia : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool Autoplay() const { return autoplay_; }
    void setAutoplay(bool value) { autoplay_ = value; }
    bool Repeat() const { return repeat_; }
    void setRepeat(bool value) { repeat_ = value; }

    void mmClose() {}

private:
    bool autoplay_ = false;
    bool repeat_ = false;
};
