// Whole-program figures of one run: exec to the first mapped window (the first pixels) and
// to the main window, the program's own report of its longest window-thread stall, resident
// and private memory after start-up, CPU while idle and with one key held, and the time from
// a key press to its note on at a JACK MIDI client.
//
//   measure_program [OPTIONS] PROGRAM [ARGS...]
//     --idle SECONDS      idle CPU over this long (default 10)
//     --main WxH          the main window's size (default 480x153; "any": the first window)
//     --class NAME        the window class focused for the key presses (default "melotrix")
//     --key NAME          the key held for the note figures (an X keysym name, default "c")
//     --jack-midi CLIENT  register this JACK client with a MIDI input "in" and time key
//                         presses to the note ons that reach it (the program must be told
//                         to send there)
//     --trials N          key presses timed (default 20)
//     --midi-thru 1       a second JACK client CLIENT-source with a MIDI output "out" plays
//                         notes there, timed to their arrival at "in" in JACK frames stamped
//                         on both sides (the program must take "out" as its MIDI input and
//                         send to "in"; two clients, so the graph has no loop to break)
//
// Runs on the X display in $DISPLAY (and the JACK server in $JACK_DEFAULT_SERVER). Prints
// one "name value" line per figure. Keys are pressed through the XTest extension (libXtst,
// loaded at run time), the window focused with xdotool.

#include <jack/jack.h>
#include <jack/midiport.h>

#include <random>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double sinceMs(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

long statusKiB(pid_t pid, const char* file, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    const std::size_t n = std::strlen(field);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, n, field) == 0) return std::strtol(line.c_str() + n, nullptr, 10);
    return -1;
}

// Resident KiB of the JACK server's shared segments: libjack locks them into every client,
// so a JACK client's resident size counts the server's graph memory (one copy machine-wide).
long jackSharedKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
    long total = 0;
    bool jack = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find('-') < line.find(' '))
            jack = line.find(" /dev/shm/jack") != std::string::npos;
        else if (jack && line.compare(0, 4, "Rss:") == 0)
            total += std::strtol(line.c_str() + 4, nullptr, 10);
    }
    return total;
}

// CPU time of all live threads of the process, in nanoseconds (the scheduler's own count:
// exact where clock ticks would round an idle program to zero).
double cpuNs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    if (DIR* dir = opendir(tasks.c_str())) {
        while (dirent* e = readdir(dir)) {
            if (e->d_name[0] == '.') continue;
            std::ifstream in(tasks + "/" + e->d_name + "/schedstat");
            double ns = 0;
            if (in >> ns) total += ns;
        }
        closedir(dir);
    }
    return total;
}

double cpuPercentOver(pid_t pid, double seconds) {
    const double before = cpuNs(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return 100.0 * (cpuNs(pid) - before) / (sinceMs(start) * 1e6);
}

// Key presses through XTest, without its development headers.
struct XTest {
    void* display = nullptr;
    int (*fakeKey)(void*, unsigned, int, unsigned long) = nullptr;
    int (*flush)(void*) = nullptr;
    unsigned keycode = 0;
    bool open(const char* keyName) {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst) return false;
        auto openDisplay = reinterpret_cast<void* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
        auto stringToKeysym =
            reinterpret_cast<unsigned long (*)(const char*)>(dlsym(x11, "XStringToKeysym"));
        auto keysymToKeycode = reinterpret_cast<unsigned char (*)(void*, unsigned long)>(
            dlsym(x11, "XKeysymToKeycode"));
        flush = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XFlush"));
        fakeKey = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(
            dlsym(xtst, "XTestFakeKeyEvent"));
        if (!openDisplay || !stringToKeysym || !keysymToKeycode || !flush || !fakeKey) return false;
        display = openDisplay(nullptr);
        if (!display) return false;
        keycode = keysymToKeycode(display, stringToKeysym(keyName));
        return keycode != 0;
    }
    void key(bool down) {
        fakeKey(display, keycode, down, 0);
        flush(display);
    }
};

// A JACK MIDI input that notes the arrival time of every note on, in JACK's clock; with an
// output it also plays marked notes and stamps the frame each left at and arrived at.
struct MidiProbe {
    static constexpr unsigned char Mark = 0x51; // the velocity of the probe's own notes
    jack_client_t* client = nullptr;
    jack_client_t* source = nullptr;
    jack_port_t* port = nullptr;
    jack_port_t* out = nullptr;
    std::atomic<jack_time_t> lastNoteOn{0};
    std::atomic<int> toSend{0}; // 1 note on, 2 note off
    std::atomic<int64_t> sentFrame{-1};
    std::atomic<int64_t> arrivedFrame{-1};
    bool open(const char* name, bool withOut) {
        client = jack_client_open(name, JackNoStartServer, nullptr);
        if (!client) return false;
        port = jack_port_register(client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(client, &MidiProbe::process, this);
        if (jack_activate(client) != 0 || !port) return false;
        if (!withOut) return true;
        source =
            jack_client_open((std::string(name) + "-source").c_str(), JackNoStartServer, nullptr);
        if (!source) return false;
        out = jack_port_register(source, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(source, &MidiProbe::play, this);
        return out && jack_activate(source) == 0;
    }
    static int play(jack_nframes_t frames, void* data) {
        auto* self = static_cast<MidiProbe*>(data);
        void* o = jack_port_get_buffer(self->out, frames);
        jack_midi_clear_buffer(o);
        if (const int what = self->toSend.exchange(0)) {
            const unsigned char on[3] = {0x90, 0x3C, Mark}, off[3] = {0x80, 0x3C, 0};
            jack_midi_event_write(o, 0, what == 1 ? on : off, 3);
            if (what == 1) self->sentFrame.store(int64_t(jack_last_frame_time(self->source)));
        }
        return 0;
    }
    static int process(jack_nframes_t frames, void* data) {
        auto* self = static_cast<MidiProbe*>(data);
        void* buffer = jack_port_get_buffer(self->port, frames);
        const jack_nframes_t cycle = jack_last_frame_time(self->client);
        for (uint32_t i = 0, n = jack_midi_get_event_count(buffer); i < n; ++i) {
            jack_midi_event_t e;
            if (jack_midi_event_get(&e, buffer, i) != 0 || e.size < 3) continue;
            if ((e.buffer[0] & 0xF0) != 0x90 || e.buffer[2] == 0) continue;
            self->lastNoteOn.store(jack_frames_to_time(self->client, cycle + e.time));
            if (e.buffer[2] == Mark) self->arrivedFrame.store(int64_t(cycle) + e.time);
        }
        return 0;
    }
};

// JACK's clock is CLOCK_MONOTONIC_RAW, in microseconds.
jack_time_t rawMicros() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &t);
    return jack_time_t(t.tv_sec) * 1000000 + jack_time_t(t.tv_nsec / 1000);
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv) {
    double idleSeconds = 10;
    int mainWidth = 480, mainHeight = 153, trials = 20;
    const char* keyName = "c";
    const char* windowClass = "melotrix";
    const char* jackMidi = nullptr;
    bool midiThru = false;
    int arg = 1;
    for (; arg + 1 < argc && std::strncmp(argv[arg], "--", 2) == 0; arg += 2) {
        const std::string option = argv[arg];
        const char* value = argv[arg + 1];
        if (option == "--idle")
            idleSeconds = std::atof(value);
        else if (option == "--main" && std::strcmp(value, "any") == 0)
            mainWidth = mainHeight = 0;
        else if (option == "--main")
            std::sscanf(value, "%dx%d", &mainWidth, &mainHeight);
        else if (option == "--key")
            keyName = value;
        else if (option == "--class")
            windowClass = value;
        else if (option == "--jack-midi")
            jackMidi = value;
        else if (option == "--midi-thru")
            midiThru = std::atoi(value) != 0;
        else if (option == "--trials")
            trials = std::atoi(value);
        else
            break;
    }
    if (arg >= argc) {
        std::fprintf(stderr, "usage: measure_program [OPTIONS] PROGRAM [ARGS...]\n");
        return 2;
    }
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "measure_program: cannot open the X display\n");
        return 1;
    }
    XTest xtest;
    if (!xtest.open(keyName)) {
        std::fprintf(stderr, "measure_program: no XTest (libXtst.so.6) or no key %s\n", keyName);
        return 1;
    }
    MidiProbe probe;
    if (jackMidi && !probe.open(jackMidi, midiThru)) {
        std::fprintf(stderr, "measure_program: cannot open the JACK client %s\n", jackMidi);
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    int errPipe[2];
    if (pipe(errPipe) != 0) return 1;
    const auto started = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(errPipe[1], STDERR_FILENO);
        close(errPipe[0]);
        setenv("MELOTRIX_STALL_PROBE", "1", 1);
        execv(argv[arg], argv + arg);
        _exit(127);
    }
    close(errPipe[1]);
    // The program's stderr, read on the side: its stall report among whatever else it says.
    std::atomic<double> stallMs{-1};
    std::thread errors([&] {
        FILE* in = fdopen(errPipe[0], "r");
        char line[512];
        while (in && std::fgets(line, sizeof line, in)) {
            double ms = 0;
            if (std::sscanf(line, "stall probe: longest gap %lf ms", &ms) == 1) stallMs = ms;
        }
        if (in) fclose(in);
    });

    // The first window mapped is the first pixels; the main window is the one of its size.
    double firstMs = -1, shownMs = -1;
    while (xcb_generic_event_t* event = xcb_wait_for_event(x)) {
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
            const double ms = sinceMs(started);
            if (firstMs < 0) firstMs = ms;
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            xcb_get_geometry_reply_t* g =
                xcb_get_geometry_reply(x, xcb_get_geometry(x, map->window), nullptr);
            const bool main =
                g && (mainWidth == 0 || (g->width == mainWidth && g->height == mainHeight));
            if (g) std::fprintf(stderr, "mapped %ux%u at %.1f ms\n", g->width, g->height, ms);
            free(g);
            if (main) shownMs = ms;
        }
        free(event);
        if (shownMs >= 0) break;
    }
    xcb_disconnect(x);

    // Start-up settles: the synthesizer lets its audio stream go after 3 s of silence.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const long rss = statusKiB(pid, "status", "VmRSS:");
    const long jackShared = jackSharedKiB(pid);
    const long privateKiB = statusKiB(pid, "smaps_rollup", "Private_Clean:") +
                            statusKiB(pid, "smaps_rollup", "Private_Dirty:");
    const double idleCpu = cpuPercentOver(pid, idleSeconds);

    // The program's visible window (the one mapped may have been a frame or an overlay).
    const std::string focus = std::string("xdotool search --onlyvisible --class ") + windowClass +
                              " windowfocus --sync >/dev/null 2>&1";
    if (std::system(focus.c_str()) != 0) std::fprintf(stderr, "measure_program: no focus\n");
    xtest.key(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double noteCpu = cpuPercentOver(pid, 3);
    xtest.key(false);

    std::vector<double> keyToMidi;
    std::minstd_rand random(std::random_device{}());
    std::uniform_int_distribution<int> spread(0, 5000); // microseconds
    if (jackMidi) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        for (int i = 0; i < trials; ++i) {
            probe.lastNoteOn.store(0);
            const jack_time_t pressed = rawMicros();
            xtest.key(true);
            const auto deadline = Clock::now() + std::chrono::milliseconds(500);
            while (!probe.lastNoteOn.load() && Clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (const jack_time_t at = probe.lastNoteOn.load())
                keyToMidi.push_back((double(at) - double(pressed)) / 1000.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            xtest.key(false);
            // 200 ms is a whole number of 64-frame periods: without the spread every press
            // would meet the JACK cycle at the same phase, and a run's median would be that
            // phase's, anywhere from 0 to one period.
            std::this_thread::sleep_for(std::chrono::microseconds(140000 + spread(random)));
        }
    }

    // A note played into the program's MIDI input, to its arrival from the program's output.
    std::vector<double> thruFrames;
    if (jackMidi && midiThru) {
        for (int i = 0; i < trials; ++i) {
            probe.arrivedFrame.store(-1);
            probe.toSend.store(1);
            const auto deadline = Clock::now() + std::chrono::milliseconds(500);
            while (probe.arrivedFrame.load() < 0 && Clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (probe.arrivedFrame.load() >= 0)
                thruFrames.push_back(double(probe.arrivedFrame.load() - probe.sentFrame.load()));
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            probe.toSend.store(2);
            std::this_thread::sleep_for(std::chrono::microseconds(140000 + spread(random)));
        }
    }

    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    errors.join();
    double rate = 0, period = 0;
    if (probe.client) {
        rate = jack_get_sample_rate(probe.client);
        period = jack_get_buffer_size(probe.client);
        jack_client_close(probe.client);
        if (probe.source) jack_client_close(probe.source);
    }

    std::printf("first_pixels_ms %.1f\n", firstMs);
    std::printf("main_window_ms %.1f\n", shownMs);
    if (stallMs >= 0) std::printf("stall_ms %.1f\n", stallMs.load());
    std::printf("rss_mib %.1f\n", rss / 1024.0);
    std::printf("rss_less_jack_mib %.1f\n", (rss - jackShared) / 1024.0);
    std::printf("private_mib %.1f\n", privateKiB / 1024.0);
    std::printf("idle_cpu_pct %.3f\n", idleCpu);
    std::printf("note_cpu_pct %.2f\n", noteCpu);
    if (jackMidi)
        std::printf("key_to_midi_ms %.2f (%zu of %d)\n", median(keyToMidi), keyToMidi.size(),
                    trials);
    if (jackMidi && midiThru && rate > 0) {
        const double frames = median(thruFrames);
        std::printf("midi_thru_ms %.2f (%zu of %d)\n", frames / rate * 1000.0, thruFrames.size(),
                    trials);
        std::printf("midi_thru_periods %.2f\n", frames / period);
    }
    return shownMs < 0 || rss < 0 ? 1 : 0;
}
