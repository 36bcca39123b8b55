#pragma once
// Whether GStreamer has the elements Qt Multimedia's backend builds a video player from: Qt
// 6.4 does not check them and crashes on a pipeline without videoconvert (a system without
// gstreamer1.0-plugins-base). Asked of GStreamer's registry through the library Qt loads.

#include <QString>

namespace platform {

// Empty when every element is there; else why not, for the user: "GStreamer has no
// videoconvert, audioconvert (gstreamer1.0-plugins-base)". Elements are looked up once.
QString MissingVideoElements();

} // namespace platform
