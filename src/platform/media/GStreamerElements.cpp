#include "GStreamerElements.h"

#include <QStringList>

#include <dlfcn.h>

#include <mutex>

namespace platform {

namespace {

// The elements of the player Qt builds (decodebin with its selectors and queues, the video
// output's conversion and scaling, the audio output's conversion, resampling and volume) and
// AVI's demuxer, with the package that brings each.
struct Element {
    const char* name;
    const char* package;
};
constexpr Element Needed[] = {
    {"queue", "libgstreamer1.0-0"},
    {"input-selector", "libgstreamer1.0-0"},
    {"decodebin", "gstreamer1.0-plugins-base"},
    {"videoconvert", "gstreamer1.0-plugins-base"},
    {"videoscale", "gstreamer1.0-plugins-base"},
    {"audioconvert", "gstreamer1.0-plugins-base"},
    {"audioresample", "gstreamer1.0-plugins-base"},
    {"volume", "gstreamer1.0-plugins-base"},
    {"avidemux", "gstreamer1.0-plugins-good"},
};

QString LookUp() {
    // The library Qt's GStreamer backend links; its calls are taken by name, so the program
    // builds without GStreamer's headers.
    void* gst = ::dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!gst) return QStringLiteral("GStreamer is not installed (libgstreamer1.0-0)");
    using Init = int (*)(int*, char***, void**);
    using Find = void* (*)(const char*);
    using Unref = void (*)(void*);
    const auto init = reinterpret_cast<Init>(::dlsym(gst, "gst_init_check"));
    const auto find = reinterpret_cast<Find>(::dlsym(gst, "gst_element_factory_find"));
    const auto unref = reinterpret_cast<Unref>(::dlsym(gst, "gst_object_unref"));
    if (!init || !find || !unref || !init(nullptr, nullptr, nullptr))
        return QStringLiteral("GStreamer does not start");
    QStringList missing, packages;
    for (const Element& e : Needed) {
        if (void* factory = find(e.name)) {
            unref(factory);
            continue;
        }
        missing << QString::fromLatin1(e.name);
        if (!packages.contains(e.package)) packages << QString::fromLatin1(e.package);
    }
    // The library stays loaded: Qt's backend uses the same one.
    if (missing.isEmpty()) return {};
    return QStringLiteral("GStreamer has no %1 (%2)").arg(missing.join(", "), packages.join(", "));
}

} // namespace

QString MissingVideoElements() {
    static std::once_flag once;
    static QString missing;
    std::call_once(once, [] { missing = LookUp(); });
    return missing;
}

} // namespace platform
