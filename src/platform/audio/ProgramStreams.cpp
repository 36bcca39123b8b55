#include "ProgramStreams.h"

#include <QByteArray>

#include <pulse/proplist.h>
#include <pulse/xmalloc.h>

namespace platform {

namespace {
constexpr const char* kName = "Melotrix";
constexpr const char* kIcon = "melotrix";
constexpr const char* kRole = "music";
} // namespace

void ProplistFree::operator()(pa_proplist* list) const {
    pa_proplist_free(list);
}

Proplist ProgramProplist() {
    Proplist list(pa_proplist_new());
    pa_proplist_sets(list.get(), PA_PROP_APPLICATION_NAME, kName);
    pa_proplist_sets(list.get(), PA_PROP_APPLICATION_ICON_NAME, kIcon);
    pa_proplist_sets(list.get(), PA_PROP_APPLICATION_ID, kIcon);
    pa_proplist_sets(list.get(), PA_PROP_MEDIA_ROLE, kRole);
    return list;
}

void ExportProgramStreamProperties() {
    // OVERRIDE: Qt names its context after the program's lower-case application name.
    char* text = pa_proplist_to_string_sep(ProgramProplist().get(), " ");
    qputenv("PULSE_PROP_OVERRIDE", QByteArray(text));
    pa_xfree(text);
}

} // namespace platform
