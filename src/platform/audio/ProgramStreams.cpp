/*
 * Builds one property list that identifies the program to PulseAudio, and opens and tears down the
 * context that carries it. The list goes out two ways: attached to a context here, or as
 * environment text for streams opened elsewhere. A caller connects, makes its stream under the
 * loop's lock, then takes that lock again to release everything.
 */
#include "ProgramStreams.h"

#include <QByteArray>

#include <pulse/context.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/xmalloc.h>

namespace platform {

namespace {
constexpr const char* Name = "Melotrix";
constexpr const char* Icon = "melotrix";
constexpr const char* Role = "music";
} // namespace

void ProplistFree::operator()(pa_proplist* list) const {
    pa_proplist_free(list);
}

Proplist ProgramProplist() {
    Proplist list(pa_proplist_new());
    pa_proplist_sets(list.get(), PA_PROP_APPLICATION_NAME, Name);
    pa_proplist_sets(list.get(), PA_PROP_APPLICATION_ICON_NAME, Icon);
    pa_proplist_sets(list.get(), PA_PROP_APPLICATION_ID, Icon);
    pa_proplist_sets(list.get(), PA_PROP_MEDIA_ROLE, Role);
    return list;
}

void ExportProgramStreamProperties() {
    // OVERRIDE: Qt names its context after the program's lower-case application name.
    char* text = pa_proplist_to_string_sep(ProgramProplist().get(), " ");
    qputenv("PULSE_PROP_OVERRIDE", QByteArray(text));
    pa_xfree(text);
}

bool ConnectProgramContext(pa_threaded_mainloop*& loop, pa_context*& context,
                           void (*onState)(pa_context*, void*), void* data) {
    loop = pa_threaded_mainloop_new();
    if (!loop) return false;
    const Proplist props = ProgramProplist();
    context =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop), nullptr, props.get());
    if (!context) return false;
    pa_context_set_state_callback(context, onState, data);
    // The callback is set before the loop's thread starts, so no lock is needed up to here; from
    // here on the context is touched only under it.
    if (pa_threaded_mainloop_start(loop) < 0) return false;
    pa_threaded_mainloop_lock(loop);
    bool ok = pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
    // The wait gives up the lock while it sleeps, so onState can run; onState has to signal the
    // loop, or this never wakes. A failed or terminated state ends the loop with false.
    while (ok && pa_context_get_state(context) != PA_CONTEXT_READY) {
        ok = PA_CONTEXT_IS_GOOD(pa_context_get_state(context));
        if (ok) pa_threaded_mainloop_wait(loop);
    }
    pa_threaded_mainloop_unlock(loop);
    return ok;
}

void ReleaseProgramContext(pa_threaded_mainloop*& loop, pa_context*& context, pa_stream*& stream) {
    if (stream) {
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_set_latency_update_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
    }
    if (context) {
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    // Stopping joins the loop's thread, which needs the lock to finish, so holding it here would
    // deadlock.
    pa_threaded_mainloop_unlock(loop);
    pa_threaded_mainloop_stop(loop);
    pa_threaded_mainloop_free(loop);
    loop = nullptr;
    context = nullptr;
    stream = nullptr;
}

} // namespace platform
