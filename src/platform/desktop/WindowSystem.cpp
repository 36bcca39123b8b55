/*
 * Answers three questions Qt has no call for by talking to the X server over Qt's own xcb
 * connection. Each public function first checks that Qt runs on its xcb platform and otherwise
 * returns the empty or false answer, then hands over to an X11 helper. The helpers look up the xcb
 * functions at run time, send a request and wait for its reply. A missing function or reply ends
 * in that same empty or false answer, never in an error.
 */
#include "WindowSystem.h"

#include <QGuiApplication>
#include <QLibrary>
#include <QScreen>
#include <QSystemTrayIcon>

#include <xcb/xcb.h>
// xkb.h names a field `explicit`, a keyword of C++.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdlib>

namespace platform::WindowSystem {

namespace {

// The few xcb calls that find the tray, resolved from the xcb library that Qt's X11
// platform has already loaded, so the program needs no X library of its own.
struct XcbCalls {
    // The types come from the xcb headers through decltype, which is not evaluated, so naming the
    // functions here creates no link dependency.
    decltype(&xcb_intern_atom) internAtom = nullptr;
    decltype(&xcb_intern_atom_reply) internAtomReply = nullptr;
    decltype(&xcb_get_selection_owner) getSelectionOwner = nullptr;
    decltype(&xcb_get_selection_owner_reply) getSelectionOwnerReply = nullptr;
    decltype(&xcb_get_geometry) getGeometry = nullptr;
    decltype(&xcb_get_geometry_reply) getGeometryReply = nullptr;
    decltype(&xcb_translate_coordinates) translateCoordinates = nullptr;
    decltype(&xcb_translate_coordinates_reply) translateCoordinatesReply = nullptr;

    // False as soon as one function is missing; the ones after it then stay null, so the struct
    // may be used only after a true result.
    bool load() {
        // Version 1 picks libxcb.so.1. QLibrary does not unload when it is destroyed, so the
        // pointers outlive this local object.
        QLibrary xcb(QStringLiteral("xcb"), 1);
        const auto get = [&xcb](auto& f, const char* name) {
            f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(xcb.resolve(name));
            return f != nullptr;
        };
        return get(internAtom, "xcb_intern_atom") &&
               get(internAtomReply, "xcb_intern_atom_reply") &&
               get(getSelectionOwner, "xcb_get_selection_owner") &&
               get(getSelectionOwnerReply, "xcb_get_selection_owner_reply") &&
               get(getGeometry, "xcb_get_geometry") &&
               get(getGeometryReply, "xcb_get_geometry_reply") &&
               get(translateCoordinates, "xcb_translate_coordinates") &&
               get(translateCoordinatesReply, "xcb_translate_coordinates_reply");
    }
};

// The tray is the owner of the _NET_SYSTEM_TRAY_S0 selection: its window's place on the
// screen, from device pixels to Qt's screen pixels, when that window lies on a screen.
std::optional<QRect> X11TrayRectangle() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return std::nullopt;
    XcbCalls xcb;
    if (!xcb.load()) return std::nullopt;
    xcb_connection_t* c = x11->connection();

    const QByteArray name = "_NET_SYSTEM_TRAY_S0";
    // The 1 means only if it exists: an atom no client has made yet comes back as none instead of
    // being created. The reply is allocated by xcb and must be freed here, so the wanted value is
    // copied out first, as with each reply below.
    xcb_intern_atom_reply_t* atom = xcb.internAtomReply(
        c, xcb.internAtom(c, 1, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom) return std::nullopt;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE) return std::nullopt;

    xcb_get_selection_owner_reply_t* owner =
        xcb.getSelectionOwnerReply(c, xcb.getSelectionOwner(c, selection), nullptr);
    if (!owner) return std::nullopt;
    const xcb_window_t tray = owner->owner;
    std::free(owner);
    // The atom can exist while no tray runs, so the selection may have no owner.
    if (tray == XCB_WINDOW_NONE) return std::nullopt;

    xcb_get_geometry_reply_t* geometry = xcb.getGeometryReply(c, xcb.getGeometry(c, tray), nullptr);
    if (!geometry) return std::nullopt;
    const xcb_window_t root = geometry->root;
    const QSize size(geometry->width, geometry->height);
    std::free(geometry);
    // A window's geometry is relative to its parent, which need not be the root. Translating the
    // window's own corner (0, 0) to the root gives its place on the whole X screen.
    xcb_translate_coordinates_reply_t* at =
        xcb.translateCoordinatesReply(c, xcb.translateCoordinates(c, tray, root, 0, 0), nullptr);
    if (!at) return std::nullopt;
    const QPoint topLeft(at->dst_x, at->dst_y);
    std::free(at);
    if (size.isEmpty()) return std::nullopt;
    const qreal scale = qApp->devicePixelRatio();
    // At a scale of 2, a 240 by 48 window at (3600, 0) becomes 120 by 24 at (1800, 0).
    const QRect area((QPointF(topLeft) / scale).toPoint(), (QSizeF(size) / scale).toSize());
    // Many trays own the selection with a hidden window off the screen: its place says
    // nothing about where the tray is.
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().contains(area)) return area;
    return std::nullopt;
}

using QueryKeymap = decltype(&xcb_query_keymap);
using QueryKeymapReply = decltype(&xcb_query_keymap_reply);

std::optional<bool> X11KeyIsDown(unsigned keycode) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // X keycodes fit in 8 bits; the upper bound also keeps the index into the 32-byte key map at
    // 31 or below.
    if (!x11 || !x11->connection() || keycode == 0 || keycode > 255) return std::nullopt;
    // Looked up once, on the first call that gets this far, and kept for the run, a failed lookup
    // included.
    static const auto calls = [] {
        QLibrary xcb(QStringLiteral("xcb"), 1);
        return std::pair(reinterpret_cast<QueryKeymap>(xcb.resolve("xcb_query_keymap")),
                         reinterpret_cast<QueryKeymapReply>(xcb.resolve("xcb_query_keymap_reply")));
    }();
    if (!calls.first || !calls.second) return std::nullopt;
    xcb_connection_t* c = x11->connection();
    // Waits for a round trip to the server, so the answer is the key's state there, not what the
    // events still queued in Qt say.
    xcb_query_keymap_reply_t* keymap = calls.second(c, calls.first(c), nullptr);
    if (!keymap) return std::nullopt;
    // One bit per keycode, lowest bit first: keycode 38 is bit 6 of byte 4.
    const bool down = keymap->keys[keycode / 8] & (1u << (keycode % 8));
    std::free(keymap);
    return down;
}

// Qt's X11 platform has set up XKB on its connection already; the per-client flag lasts
// as long as that connection.
bool X11UseDetectableAutoRepeat() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return false;
    // The XKB calls live in a library apart from the core xcb one, and it may be absent.
    QLibrary xkb(QStringLiteral("xcb-xkb"), 1);
    const auto flags = reinterpret_cast<decltype(&xcb_xkb_per_client_flags)>(
        xkb.resolve("xcb_xkb_per_client_flags"));
    const auto reply = reinterpret_cast<decltype(&xcb_xkb_per_client_flags_reply)>(
        xkb.resolve("xcb_xkb_per_client_flags_reply"));
    if (!flags || !reply) return false;
    xcb_connection_t* c = x11->connection();
    const std::uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    // The first flag argument selects what to change and the second gives its new value, so the
    // client's other flags stay as they are. The three zeros leave the automatic reset of keyboard
    // controls alone.
    xcb_xkb_per_client_flags_reply_t* answer =
        reply(c, flags(c, XCB_XKB_ID_USE_CORE_KBD, detectable, detectable, 0, 0, 0), nullptr);
    if (!answer) return false;
    // A reply alone is not agreement: the server must both support the flag and report it as set.
    const bool on = (answer->supported & detectable) && (answer->value & detectable);
    std::free(answer);
    return on;
}

} // namespace

bool UseDetectableAutoRepeat() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    return X11UseDetectableAutoRepeat();
}

std::optional<bool> KeyIsDown(unsigned nativeScanCode) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
    return X11KeyIsDown(nativeScanCode);
}

std::optional<QRect> TrayArea() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
    // Qt is asked first, which spares the round trips below when there is no tray.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return std::nullopt;
    return X11TrayRectangle();
}

} // namespace platform::WindowSystem
