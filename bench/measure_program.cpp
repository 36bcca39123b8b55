// Whole-program figures: time from exec to the main window being mapped, resident memory
// after start-up, and CPU use while the program sits idle.
//
//   measure_program PROGRAM [SECONDS] [ARGS...]
//
// Runs on the X display in $DISPLAY; the program's settings file is written beside it.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// utime + stime of the process, in clock ticks.
long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) fields >> skip; // state .. cmajflt
    long utime = 0, stime = 0;
    fields >> utime >> stime;
    return utime + stime;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: measure_program PROGRAM [IDLE_SECONDS] [ARGS...]\n");
        return 2;
    }
    const int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 10;
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "measure_program: cannot open the X display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    std::vector<char*> args{argv[1]};
    for (int i = 3; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);

    const auto started = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[1], args.data());
        _exit(127);
    }

    // The first window mapped is the opening animation; the main window is the 480 x 153 one.
    double firstMs = -1, shownMs = -1;
    while (xcb_generic_event_t* event = xcb_wait_for_event(x)) {
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - started).count();
            if (firstMs < 0) firstMs = ms;
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            xcb_get_geometry_reply_t* g =
                xcb_get_geometry_reply(x, xcb_get_geometry(x, map->window), nullptr);
            const bool main = g && g->width == 480 && g->height == 153;
            free(g);
            if (main) shownMs = ms;
        }
        free(event);
        if (shownMs >= 0) break;
    }
    xcb_disconnect(x);

    // Start-up settles: the synthesizer lets its audio stream go after 3 s of silence.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const long rss = ResidentKiB(pid);
    const long before = CpuTicks(pid);
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    const long after = CpuTicks(pid);
    const double cpuPercent =
        100.0 * double(after - before) / double(sysconf(_SC_CLK_TCK)) / idleSeconds;

    const auto closing = Clock::now();
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    const double closeMs =
        std::chrono::duration<double, std::milli>(Clock::now() - closing).count();

    std::printf("first frame of the opening animation after exec: %.1f ms\n", firstMs);
    std::printf("main window shown after exec: %.1f ms\n", shownMs);
    std::printf("close (animation and shutdown) after SIGTERM: %.1f ms\n", closeMs);
    std::printf("resident memory after start-up: %.1f MiB\n", rss / 1024.0);
    std::printf("CPU while idle for %d s: %.2f %% of one core\n", idleSeconds, cpuPercent);
    return shownMs < 0 || rss < 0 ? 1 : 0;
}
